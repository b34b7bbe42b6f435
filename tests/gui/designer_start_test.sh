#!/usr/bin/env bash
# tarvex-designer started without a display: --help and --version answer, a start that needs a
# window says why and exits 2; none of them aborts.
#
# usage: designer_start_test.sh BUILD_DIR
set -uo pipefail
designer=${1:?build dir}/bin/tarvex-designer
out=$(mktemp)
trap 'rm -f "$out"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR=/tmp "$designer" "$@" >"$out" 2>&1; }

run --help
rc=$?
[ "$rc" -eq 0 ] || fail "--help exited $rc: $(cat "$out")"
grep -q -- '--builtin' "$out" || fail "--help does not list the options: $(cat "$out")"

run --version
rc=$?
[ "$rc" -eq 0 ] || fail "--version exited $rc"

run --lang en
rc=$?
[ "$rc" -eq 2 ] || fail "a start without a display exited $rc, not 2: $(cat "$out")"
grep -q 'needs a display' "$out" || fail "no reason given: $(cat "$out")"
echo "PASS"
