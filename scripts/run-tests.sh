#!/usr/bin/env bash
# run-tests.sh BUILD [CTEST OPTIONS...]: runs the tests of a build with CTest,
# the tests of each test program only when the program, or a program its tests
# start, differs from the one whose tests last all passed here (the build's
# test-inputs/*.files list them). ISP_ALL_TESTS=1 runs every test. The
# computing tests take two of CTest's slots and those that wait in real time
# one (tests/CMakeLists.txt), so twice as many slots as cores are used.
set -euo pipefail
cd "$(dirname "$0")/.."
build="$1"
shift
stamps="$build/test-stamps"
mkdir -p "$stamps"

fingerprint() {
  # The listed programs and files (test-inputs), and the data the tests read
  # from the tree.
  { grep -v '^$' "$1" | xargs -d '\n' -r sha256sum; git ls-files -s data; } | sha256sum | cut -d' ' -f1
}

declare -A prints=()
changed=()
for list in "$build"/test-inputs/*.files; do
  program="$(basename "$list" .files)"
  prints[$program]="$(fingerprint "$list")"
  if [ "${ISP_ALL_TESTS:-0}" = 1 ] || [ "$(cat "$stamps/$program" 2>/dev/null)" != "${prints[$program]}" ]; then
    changed+=("$program")
  fi
done
if ((${#changed[@]} == 0)); then
  echo "run-tests: no test program or program under test changed since its tests passed in $build"
  exit 0
fi
echo "run-tests: ${changed[*]}"
labels="^($(IFS='|'; echo "${changed[*]}"))\$"
status=0
ctest --test-dir "$build" -L "$labels" -j"$((2 * $(nproc)))" "$@" || status=$?
# Each test process reports how many cases passed in it; their sum is the
# number of test cases run, however they were grouped into processes.
passed="$(grep -ho '^\[  PASSED  \] [0-9]* test' "$build/Testing/Temporary/LastTest.log" |
  awk '{sum += $4} END {print sum + 0}')"
echo "run-tests: $passed test cases passed"
[ "$status" -eq 0 ] || exit "$status"
for program in "${changed[@]}"; do
  printf '%s\n' "${prints[$program]}" >"$stamps/$program"
done
