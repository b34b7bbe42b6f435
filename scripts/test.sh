#!/usr/bin/env bash
# The tests: installs what is missing, builds with warnings as errors and runs every test, then
# runs them again in a build with the address and undefined-behaviour sanitizers.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/check-format.sh"

echo "== build and test ($root/build)"
"$root/scripts/build.sh" -DTARVEX_WERROR=ON -DTARVEX_TESTS=ON -DTARVEX_BENCHMARKS=ON
"$root/scripts/print-queue.sh"
(cd "$root/build" && ctest --output-on-failure -j "$(nproc)" --timeout 600)

if [ "${TARVEX_SKIP_SANITIZERS:-0}" != 1 ]; then
  # Every test again, the end-to-end ones included: the programs they start are built with the
  # sanitizers here, so the whole path from shared memory to the written report runs instrumented.
  echo "== sanitizer build and tests ($root/build-asan)"
  BUILD_DIR="$root/build-asan" BUILD_TYPE=Debug "$root/scripts/build.sh" \
    -DTARVEX_WERROR=ON -DTARVEX_TESTS=ON -DTARVEX_SANITIZE=ON -DTARVEX_BENCHMARKS=OFF
  (cd "$root/build-asan" && UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS=suppressions=$root/tests/lsan.supp \
    ctest --output-on-failure -j "$(nproc)" --timeout 900)
fi
