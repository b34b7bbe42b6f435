#!/usr/bin/env bash
# The engine against the floor: a 10-column framed grid from a CSV data set on A4, rendered to PDF by
# report-render and drawn directly by bench_pdf_floor (one rectangle and one text per cell, the same
# fonts, geometry and page breaks). Runs alternate (engine, floor, engine, floor ...) so that load
# from other processes falls on both alike. Prints medians of wall time, peak memory and PDF size,
# the ratios engine / floor, and how peak memory grows per page from the small to the large grid.
# Usage: grid_floor_bench.sh [BIN_DIR]   (RUNS=9 by default)
set -euo pipefail
bin=${1:-$(cd "$(dirname "$0")/../.." && pwd)/build/bin}
runs=${RUNS:-9}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

cell() { printf 'Liberation Sans'; }
{
  echo '<?xml version="1.0" encoding="utf-8"?><TfrxReport>'
  echo '<TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">'
  echo '<TfrxHeader Name="Head" Top="20" Height="18" Width="700" ReprintOnNewPage="True">'
  for c in $(seq 0 9); do
    echo "<TfrxMemoView Name=\"H$c\" Left=\"$((c * 70))\" Width=\"70\" Height=\"18\" Text=\"C$((c + 1))\" Frame.Typ=\"15\" Font.Name=\"$(cell)\" Font.Height=\"-12\" ParentFont=\"False\"/>"
  done
  echo '</TfrxHeader><TfrxMasterData Name="Data" Top="60" Height="18" Width="700" DataSetName="Rows">'
  for c in $(seq 0 9); do
    echo "<TfrxMemoView Name=\"V$c\" Left=\"$((c * 70))\" Width=\"70\" Height=\"18\" Text=\"[Rows.&quot;C$((c + 1))&quot;]\" Frame.Typ=\"15\" Font.Name=\"$(cell)\" Font.Height=\"-12\" ParentFont=\"False\"/>"
  done
  echo '</TfrxMasterData></TfrxReportPage></TfrxReport>'
} > "$work/grid.fr3"
for rows in 1000 5000; do
  awk -v n="$rows" 'BEGIN { print "C1,C2,C3,C4,C5,C6,C7,C8,C9,C10";
    for (r = 0; r < n; ++r) { line = ""; for (c = 0; c < 10; ++c) line = line (c ? "," : "") sprintf("%.2f", r * 1.25 + c + 0.01); print line } }' \
    > "$work/grid$rows.csv"
done

measure() { # name rows command...: appends "seconds kB bytes" to $work/name-rows
  local name=$1 rows=$2 out=$work/$1-$2.pdf start end
  shift 2
  # Wall time from the shell's microsecond clock (time's own figure has 10 ms steps, too coarse
  # for runs of a tenth of a second); peak memory from time.
  start=$EPOCHREALTIME
  /usr/bin/time -f '%M' -o "$work/time" "$@" "$out" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; exit 1; }
  end=$EPOCHREALTIME
  echo "$(echo "$end - $start" | bc -l) $(cat "$work/time") $(stat -c %s "$out")" >> "$work/$name-$rows"
}
for i in $(seq "$runs"); do
  for rows in 1000 5000; do
    measure engine "$rows" "$bin/report-render" "$work/grid.fr3" --quiet --data "Rows=$work/grid$rows.csv" -o
    measure floor "$rows" "$bin/bench_pdf_floor" "$work/grid$rows.csv"
  done
done

median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
col() { awk -v c="$1" '{print $c}' "$work/$2" | median; }
echo "10-column framed grid, A4, to PDF; medians of $runs interleaved runs (engine, floor, engine, floor ...)"
printf '%-7s %-6s %6s %9s %9s %11s\n' rows who pages seconds peak_MiB pdf_bytes
for rows in 1000 5000; do
  for who in engine floor; do
    pages=$(pdfinfo "$work/$who-$rows.pdf" | awk '/^Pages:/ {print $2}')
    printf '%-7s %-6s %6s %9.3f %9.1f %11s\n' "$rows" "$who" "$pages" "$(col 1 "$who-$rows")" \
      "$(echo "$(col 2 "$who-$rows") / 1024" | bc -l)" "$(col 3 "$who-$rows")"
  done
done
for rows in 1000 5000; do
  t=$(echo "$(col 1 "engine-$rows") / $(col 1 "floor-$rows")" | bc -l)
  m=$(echo "$(col 2 "engine-$rows") / $(col 2 "floor-$rows")" | bc -l)
  s=$(echo "$(col 3 "engine-$rows") / $(col 3 "floor-$rows")" | bc -l)
  printf 'ratio engine/floor at %s rows: time %.2f  memory %.2f  size %.2f\n' "$rows" "$t" "$m" "$s"
done
p1=$(pdfinfo "$work/engine-1000.pdf" | awk '/^Pages:/ {print $2}')
p2=$(pdfinfo "$work/engine-5000.pdf" | awk '/^Pages:/ {print $2}')
printf 'engine peak memory growth from %s to %s pages: %.3f MiB per page\n' "$p1" "$p2" \
  "$(echo "($(col 2 engine-5000) - $(col 2 engine-1000)) / 1024 / ($p2 - $p1)" | bc -l)"
# Same text on both sides: the grids must not differ in what they print.
if ! cmp -s <(pdftotext -layout "$work/engine-5000.pdf" - | tr -s ' \n') <(pdftotext -layout "$work/floor-5000.pdf" - | tr -s ' \n'); then
  echo "note: the engine's and the floor's text differ (pdftotext)"
fi
