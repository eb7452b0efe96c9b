#!/usr/bin/env bash
# Builds the tests and the programs they start with the address and
# undefined-behaviour sanitizers and runs every test. A finding ends the
# process that made it (a test program, or isp, isp-devsim, isp-pack or
# isp-permit started by a test) with exit code 86, which none of ours uses,
# so that it cannot pass for an exit code a test expects. An address or leak
# report also goes to a file of its own, since a test may discard a child's
# error output; the runtime writes an undefined-behaviour report to the error
# output only. The check fails on a failed test and on any report file. One
# line per step; exits non-zero on any failure.
#
# This is the test command's one native run of the suite: the programs the
# tests start (isp-pack, isp-devsim) also serve the Windows check. A test
# program runs again only when it or a program it starts has changed since
# its tests last passed (scripts/run-tests.sh; ISP_ALL_TESTS=1 runs all).
#
# SAN_BUILD_DIR: the sanitizer build (build-san).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
build="${SAN_BUILD_DIR:-build-san}"
jobs="${JOBS:-$(nproc)}"
log="$build/sanitize-check.log"

isp_checks sanitize-check "$log"

scripts/deps.sh
mkdir -p "$build"
: >"$log"
reports="$(cd "$build" && pwd)/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"

# Optimised (-O1): the in-process runs simulate minutes of a line
# millisecond by millisecond, and unoptimised under the sanitizers one such
# test takes minutes; -O2 and full debugging information double the compile
# for little more speed. Line tables (-g1) keep the reports' file and line.
# The benchmarks are built, so that they cannot rot, but not run.
step "building into $build"
isp_configure "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" -DISP_SANITIZE=ON -DISP_WERROR=ON \
  -DISP_DEMO_MODULE_UPDATE=ON -DISP_BUILD_BENCH=ON >>"$log" 2>&1 || fail "configuring"
build_all() { cmake --build "$build" -j"$jobs" >>"$log" 2>&1; }
isp_phase "sanitizer build" build_all || fail "building"

asan="halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1"
asan+=":check_initialization_order=1:strict_init_order=1"
export ASAN_OPTIONS="$asan:exitcode=86:log_path=$reports/asan"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:exitcode=86"

step "running the tests under the sanitizers"
ctest_failed=0
run_all() {
  QT_QPA_PLATFORM=offscreen scripts/run-tests.sh "$build" --timeout 600 --output-on-failure \
    >"$build/ctest.log" 2>&1
}
isp_phase "tests under the sanitizers" run_all || ctest_failed=1
grep -E '^run-tests:|^[0-9]+% tests passed' "$build/ctest.log" | sed 's/^/sanitize-check:   /' || true

found=("$reports"/*)
if [ -e "${found[0]}" ]; then
  for report in "${found[@]}"; do
    printf '\n%s:\n' "$report" >&2
    cat "$report" >&2
  done
  fail "${#found[@]} sanitizer report(s) in $reports"
fi
if [ "$ctest_failed" -ne 0 ]; then
  grep -A1000 -E '^The following tests FAILED' "$build/ctest.log" >&2 || cat "$build/ctest.log" >&2
  fail "the tests under the sanitizers (output in $build/ctest.log)"
fi
step "passed"
