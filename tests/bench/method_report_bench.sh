#!/usr/bin/env bash
# The method report of a capacity-size method (1000 components and 600 groups, each with 100
# calibration points and a calibration graph) exported to PDF by tarvexprint: wall time and
# peak memory of each run, and the page count.
set -euo pipefail
bin=${1:-$(cd "$(dirname "$0")/../.." && pwd)/build/bin}
runs=${RUNS:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"; "$bin/tarvex-host" clear >/dev/null 2>&1 || true' EXIT
export TARVEX_SHM_PREFIX=mbench$$_ XDG_CONFIG_HOME=$work/config TARVEX_CONFIRM=yes QT_QPA_PLATFORM=offscreen

"$bin/tarvex-host" synth --components 1000 --groups 600 --calib-points 100 "$work/job.json" >/dev/null
sets=()
for s in bPrintMethComps bPrintCompPassport bPrintCompProps bPrintCompGrad bPrintGradCoefs bPrintGradGraph \
         bPrintGradPoints bPrintMethGroups bPrintGroupPassport bPrintGroupProps bPrintGroupGrad; do
  sets+=(--set "printSettings.$s=1")
done
walls=() ; rss=()
for i in $(seq "$runs"); do
  "$bin/tarvex-host" publish "$work/job.json" "${sets[@]}" --set calibGraphs.width=160 --set calibGraphs.height=100 \
    --set printSettings.bExport_Format=6 --set "printSettings.szExport_File=$work/method.pdf" >/dev/null
  /usr/bin/time -f '%e %M' -o "$work/time" "$bin/tarvexprint" 8194 2>"$work/stderr"
  if grep -q 'error' "$work/stderr"; then cat "$work/stderr" >&2; exit 1; fi
  read -r wall kb < "$work/time"
  walls+=("$wall"); rss+=("$kb")
done
pages=$(pdfinfo "$work/method.pdf" | awk '/^Pages:/ {print $2}')
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
echo "tarvexprint, capacity method report to PDF ($pages pages), $runs runs:"
echo "  wall time median $(median "${walls[@]}") s   (all: ${walls[*]})"
echo "  peak memory median $(( $(median "${rss[@]}") / 1024 )) MB"
