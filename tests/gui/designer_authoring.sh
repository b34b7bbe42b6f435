#!/usr/bin/env bash
# The designer driven on a virtual display with real mouse and keys, as a template author works:
# double click a text on the sheet, type, Ctrl+Enter, save, and the saved file holds the new text;
# right click an object and a menu opens.
#
#   tests/gui/designer_authoring.sh PATH/TO/tarvex-designer
#
# Needs xvfb-run and xdotool. Exits 0 when every step did what it should.
set -euo pipefail
designer=$(realpath "${1:?usage: designer_authoring.sh PATH/TO/tarvex-designer}")
root=$(cd "$(dirname "$0")/../.." && pwd)

if [ "${TARVEX_GUI_INSIDE:-}" != 1 ]; then
  for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null || { echo "designer_authoring: $tool is missing" >&2; exit 1; }
  done
  TARVEX_GUI_INSIDE=1 exec xvfb-run -a -s "-screen 0 1440x900x24" bash "$0" "$designer"
fi

work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp "$root/src/templates/CommonReport.fr3" "$work/Common.fr3"
chmod u+w "$work/Common.fr3"
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"

fail() {
  echo "designer_authoring: $*" >&2
  exit 1
}

# Waits up to 20 s for a line matching $2 in file $1.
wait_for() {
  for _ in $(seq 200); do
    grep -q "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

"$designer" --lang en --locate PassOperatorLabel "$work/Common.fr3" >"$work/out" 2>"$work/err" &
pid=$!
wait_for "$work/out" "PassOperatorLabel" || fail "the designer did not show the text: $(cat "$work/out" "$work/err")"
read -r _ x y <"$work/out"
[[ "$x" =~ ^[0-9]+$ && "$y" =~ ^[0-9]+$ ]] || fail "no place for the text: $(cat "$work/out")"
window=$(xdotool search --sync --onlyvisible --pid "$pid" --name "Template designer" | head -1)
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"

# Edit on the sheet: the editor opens with the text selected; typing replaces it.
xdotool mousemove --sync "$x" "$y" click --repeat 2 --delay 90 1
sleep 0.6
xdotool type --delay 30 "Operator on duty"
xdotool key ctrl+Return
sleep 0.3
xdotool key ctrl+s
sleep 1

grep -q 'Name="PassOperatorLabel"[^>]*Text="Operator on duty"\|Text="Operator on duty"[^>]*Name="PassOperatorLabel"' \
  "$work/Common.fr3" || fail "the saved file does not hold the new text"
if grep -q 'Text="Оператор"' "$work/Common.fr3"; then fail "the old text is still saved"; fi
echo "designer_authoring: the text edited on the sheet was saved"

# A right click on the object opens a menu: one more visible window of the designer.
before=$(xdotool search --onlyvisible --pid "$pid" "" 2>/dev/null | wc -l)
xdotool mousemove --sync "$x" "$y" click 3
sleep 0.6
after=$(xdotool search --onlyvisible --pid "$pid" "" 2>/dev/null | wc -l)
[ "$after" -gt "$before" ] || fail "no menu opened on a right click ($before windows before, $after after)"
xdotool key Escape
echo "designer_authoring: a right click opened the object's menu"

xdotool key ctrl+w
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then fail "the designer did not close"; fi
pid=
echo "designer_authoring: 2 passed, 0 failed"
