#!/usr/bin/env bash
# Fails when a C++ file of src, tools or tests differs from what the committed .clang-format makes of it.
# With --fix it rewrites those files instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
mapfile -t files < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'tools/*.cpp' 'tools/*.h' 'tests/*.cpp' 'tests/*.h')
if [ "${1:-}" = --fix ]; then
  clang-format -i --style=file "${files[@]}"
  exit 0
fi
if ! clang-format --dry-run --Werror --style=file "${files[@]}" 2>/tmp/tarvex-format.$$; then
  grep -m 20 'error:' /tmp/tarvex-format.$$ >&2 || true
  rm -f /tmp/tarvex-format.$$
  echo "check-format: the files above differ from .clang-format; run scripts/check-format.sh --fix" >&2
  exit 1
fi
rm -f /tmp/tarvex-format.$$
echo "check-format: ${#files[@]} files match .clang-format"
