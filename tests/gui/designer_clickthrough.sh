#!/usr/bin/env bash
# Drives the template designer on a virtual X display as a user does, with real mouse clicks and
# keys: opens the built-in CommonReport, clicks through ten texts of PageChromTitle and five of
# another page, selects all, inserts a text, undoes everything and saves. The saved template's
# texts must be exactly those of the built-in one: selecting, inserting and undoing change none.
#
# usage: designer_clickthrough.sh BUILD_DIR SOURCE_DIR
# Skips (exit 77) where xvfb-run or xdotool is missing.
set -euo pipefail
build=${1:?build dir}
source=${2:?source dir}
designer=$build/bin/tarvex-designer
builtin=$source/src/templates/CommonReport.fr3

for tool in xvfb-run xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed" >&2
    exit 77
  fi
done
[ -x "$designer" ] || { echo "FAIL: $designer is not built" >&2; exit 1; }

if [ -z "${TARVEX_GUI_INNER:-}" ]; then
  export TARVEX_GUI_INNER=1
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$@"
fi

work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
saved=$work/Clicked.fr3
positions=$work/positions.txt

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Waits until the positions list has a block for page $1 (after the tab was shown).
wait_page() {
  for _ in $(seq 100); do
    grep -q "^shown $1\$" "$positions" && return 0
    sleep 0.1
  done
  fail "the page $1 was not shown"
}
at() { grep -m1 "^$1 " "$positions" | awk '{print $(NF-1), $NF}'; }
click() {
  xdotool mousemove --sync "$1" "$2" click 1
  sleep 0.15
}

"$designer" --builtin CommonReport --lang en --positions >"$positions" 2>"$work/stderr.txt" &
pid=$!
wait_page Page1
window=$(xdotool search --sync --onlyvisible --name "Template designer" | head -1)
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"

pages=(PageChromTitle PageUpravl)
counts=(10 5)
clicked=0
for i in "${!pages[@]}"; do
  page=${pages[$i]}
  read -r x y < <(at "tab $page") || fail "no tab $page"
  click "$x" "$y"
  wait_page "$page"
  mapfile -t texts < <(grep "^text $page " "$positions" | awk '!seen[$3]++' | head -"${counts[$i]}")
  [ "${#texts[@]}" -ge "${counts[$i]}" ] || fail "only ${#texts[@]} texts of $page in view"
  for t in "${texts[@]:0:${counts[$i]}}"; do
    read -r _ _ _ x y <<<"$t"
    click "$x" "$y"
    clicked=$((clicked + 1))
  done
done
echo "clicked $clicked texts" >&2

xdotool key --clearmodifiers ctrl+a
sleep 0.3
read -r x y < <(at "action actionInsertMemo") || fail "no Insert Text button"
click "$x" "$y"
for _ in $(seq 8); do
  xdotool key --clearmodifiers ctrl+z
  sleep 0.15
done

# Save: a built-in template goes to a new file; the file dialog takes the path typed.
xdotool key --clearmodifiers ctrl+s
sleep 1.5
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 5 "$saved"
xdotool key Return
for _ in $(seq 50); do
  [ -s "$saved" ] && break
  sleep 0.1
done
[ -s "$saved" ] || fail "nothing was saved to $saved"
sleep 0.5
# Without a window manager nothing gives the focus back to the window after the file dialog.
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers ctrl+w
sleep 1
kill -0 "$pid" 2>/dev/null && xdotool key --clearmodifiers ctrl+F4
for _ in $(seq 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the designer did not close after saving"

# Name and text of every text object, in file order.
texts_of() { grep -o '<TfrxMemoView Name="[^"]*"[^>]*' "$1" | sed -E 's/^<TfrxMemoView Name="([^"]*)".* Text="([^"]*)".*$/\1 \2/; t; s/^<TfrxMemoView Name="([^"]*)".*$/\1/'; }
if ! diff <(texts_of "$builtin") <(texts_of "$saved") >"$work/diff.txt"; then
  head -20 "$work/diff.txt" >&2
  fail "the saved texts differ from the built-in template's"
fi
count=$(texts_of "$saved" | wc -l)
[ "$count" -gt 300 ] || fail "only $count texts in the saved template"
echo "PASS: $clicked texts clicked, select all, insert, undo, save: $count texts as built in" >&2
