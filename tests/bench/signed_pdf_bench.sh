#!/usr/bin/env bash
# The sample chromatogram report exported to PDF by tarvexprint: plain, archival, and archival and
# signed (a throw-away RSA-2048 certificate), the three kinds interleaved run by run. Prints the
# median wall time of each and its ratio to the plain export.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=${1:-$root/build/bin}
runs=${RUNS:-9}
work=$(mktemp -d)
trap 'rm -rf "$work"; "$bin/tarvex-host" clear >/dev/null 2>&1 || true' EXIT
export TARVEX_SHM_PREFIX=signbench$$_ TARVEX_CONFIRM=yes QT_QPA_PLATFORM=offscreen

openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/key.pem" -out "$work/cert.pem" -days 30 \
  -subj "/CN=Bench Analyst" 2>/dev/null
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -out "$work/id.p12" -passout pass:bench
(umask 077 && echo bench > "$work/password")
for kind in plain archival signed; do
  mkdir -p "$work/$kind/Orlend"
  case $kind in
    plain) : > "$work/$kind/Orlend/TarvexPrint.conf" ;;
    archival) printf '[Pdf]\nArchival=true\n' > "$work/$kind/Orlend/TarvexPrint.conf" ;;
    signed) printf '[Pdf]\nArchival=true\n[Signature]\nCertificate=%s\nPasswordFile=%s\n' \
      "$work/id.p12" "$work/password" > "$work/$kind/Orlend/TarvexPrint.conf" ;;
  esac
done

declare -A times
for i in $(seq "$runs"); do
  for kind in plain archival signed; do
    "$bin/tarvex-host" publish "$root/examples/natural-gas.json" --set printSettings.bExport_Format=6 \
      --set "printSettings.szExport_File=$work/$kind.pdf" >/dev/null
    start=$(date +%s.%N)
    XDG_CONFIG_HOME=$work/$kind "$bin/tarvexprint" 8193 2>/dev/null
    end=$(date +%s.%N)
    times[$kind]+="$(echo "$end - $start" | bc) "
  done
done
"$bin/tarvex-host" verify "$work/signed.pdf" >/dev/null || { echo "the signed export does not verify" >&2; exit 1; }
median() { printf '%s\n' $1 | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
base=$(median "${times[plain]}")
echo "sample report to PDF, $runs runs each, interleaved (median wall time, ratio to plain):"
for kind in plain archival signed; do
  m=$(median "${times[$kind]}")
  printf '  %-9s %.3f s  x%.2f   (all: %s)\n' "$kind" "$m" "$(echo "$m / $base" | bc -l)" "${times[$kind]}"
done
