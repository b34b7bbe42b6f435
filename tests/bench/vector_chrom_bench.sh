#!/usr/bin/env bash
# The chromatogram report of the capacity job (10 channels, 1000 peaks, 100 000 points a
# channel) exported to PDF by tarvexprint with the host's picture and with the picture drawn from
# the signal ([Picture] Vector=true), the two runs alternating: medians of wall time, processor
# time (user + system) and PDF size, and their ratios (vector / host picture). On a machine shared
# with other work the wall time mostly measures the wait for a core; the processor time does not.
set -euo pipefail
bin=${1:-$(cd "$(dirname "$0")/../.." && pwd)/build/bin}
runs=${RUNS:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"; "$bin/tarvex-host" clear >/dev/null 2>&1 || true' EXIT
export TARVEX_SHM_PREFIX=vbench$$_ XDG_CONFIG_HOME=$work/config TARVEX_CONFIRM=yes QT_QPA_PLATFORM=offscreen
mkdir -p "$work/config/Orlend"

"$bin/tarvex-host" synth --channels 10 --peaks 1000 --points 100000 "$work/job.json" >/dev/null
TIMEFORMAT='%R %U %S'
one() { # $1: true or false; prints wall and processor seconds
  printf '[Picture]\nVector=%s\n' "$1" > "$work/config/Orlend/TarvexPrint.conf"
  "$bin/tarvex-host" publish "$work/job.json" --set printSettings.bExport_Format=6 \
    --set "printSettings.szExport_File=$work/$1.pdf" >/dev/null
  local t
  t=$({ time "$bin/tarvexprint" 8193 >/dev/null 2>"$work/$1.err"; } 2>&1)
  set -- $t
  echo "$1 $(echo "$2 + $3" | bc)"
}
host_t=(); vector_t=(); host_c=(); vector_c=(); host_s=(); vector_s=()
for i in $(seq "$runs"); do
  read -r wall cpu < <(one false); host_t+=("$wall"); host_c+=("$cpu"); host_s+=("$(stat -c %s "$work/false.pdf")")
  read -r wall cpu < <(one true); vector_t+=("$wall"); vector_c+=("$cpu"); vector_s+=("$(stat -c %s "$work/true.pdf")")
done
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
ht=$(median "${host_t[@]}"); vt=$(median "${vector_t[@]}")
hc=$(median "${host_c[@]}"); vc=$(median "${vector_c[@]}")
hs=$(median "${host_s[@]}"); vs=$(median "${vector_s[@]}")
pages=$(pdfinfo "$work/true.pdf" | awk '/^Pages:/ {print $2}')
echo "capacity job to PDF ($pages pages), $runs alternating runs each:"
printf '  host picture:  wall %.3f s  processor %.3f s  size %d bytes\n' "$ht" "$hc" "$hs"
printf '  vector:        wall %.3f s  processor %.3f s  size %d bytes\n' "$vt" "$vc" "$vs"
printf '  vector / host: wall %.2f  processor %.2f  size %.2f\n' "$(echo "$vt / $ht" | bc -l)" \
  "$(echo "$vc / $hc" | bc -l)" "$(echo "$vs / $hs" | bc -l)"
echo "  wall times, host: ${host_t[*]}"
echo "  wall times, vector: ${vector_t[*]}"
if [ -s "$work/true.err" ]; then
  echo "  notes of the vector run:"; sed 's/^/    /' "$work/true.err"
fi
