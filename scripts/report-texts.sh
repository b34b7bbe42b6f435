#!/usr/bin/env bash
# Prints every sample report to PDF headless and writes its text (pdftotext, times and dates
# masked) into OUTDIR, one file per report. Run it before and after a change that must not alter
# what the reports say, then `diff -r BEFORE AFTER`.
#   scripts/report-texts.sh OUTDIR [BINDIR]
set -euo pipefail
root=${ROOT:-$(cd "$(dirname "$0")/.." && pwd)}
out=${1:?usage: report-texts.sh OUTDIR [BINDIR]}
bin=${2:-$root/build/bin}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TARVEX_SHM_PREFIX=texts$$_
export TARVEX_CONFIRM=yes
export QT_QPA_PLATFORM=offscreen
export XDG_CONFIG_HOME=$work/config
# A report that has no result file (the protocol, the packet) goes to the printer; with none
# installed it is kept as a PDF in ~/Documents, which is taken instead.
export HOME=$work/home
# No printer, whatever the machine has installed: the same path every run.
export CUPS_SERVER=127.0.0.1:1
mkdir -p "$XDG_CONFIG_HOME" "$HOME"

# name, job, mask bit
jobs=(
  "chromatogram natural-gas 1"
  "method natural-gas 2"
  "statistics statistics 4"
  "noise noise 8"
  "rtl rtl 16"
  "graduation graduation 32"
  "gasoline-protocol gasoline-protocol 64"
  "packet packet 128"
  "repeatability repeatability 256"
  "peak-properties peak-properties 512"
)
status=0
for entry in "${jobs[@]}"; do
  read -r name job bit <<<"$entry"
  pdf=$work/$name.pdf
  "$bin/tarvex-host" clear >/dev/null 2>&1 || true
  "$bin/tarvex-host" publish "$root/examples/$job.json" --set printSettings.bExport_Format=6 \
    --set "printSettings.szExport_File=$pdf" >/dev/null
  timeout 300 "$bin/tarvex-host" run $((8192 + bit)) >"$work/$name.log" 2>&1 || true
  if [ ! -f "$pdf" ]; then
    kept=$(ls -t "$HOME"/Documents/*.pdf 2>/dev/null | head -1 || true)
    [ -n "$kept" ] && mv "$kept" "$pdf"
  fi
  if [ -f "$pdf" ]; then
    pdftotext -layout "$pdf" - |
      sed -E 's/[0-9]{1,2}:[0-9]{2}(:[0-9]{2})?/HH:MM/g; s/[0-9]{2}\.[0-9]{2}\.[0-9]{4}/DD.MM.YYYY/g' \
        >"$out/$name.txt"
  else
    echo "no PDF for $name:" >&2
    cat "$work/$name.log" >&2
    echo "(no PDF)" >"$out/$name.txt"
    status=1
  fi
done
"$bin/tarvex-host" clear >/dev/null 2>&1 || true
exit $status
