#!/usr/bin/env bash
# The test command. Sets up, checks the tree's formatting, builds the suite
# with the address and undefined-behaviour sanitizers and runs it
# (scripts/sanitize-check.sh), then cross-builds the Windows updater and
# proves it under Wine (scripts/windows-check.sh). Prints the time of each
# phase at the end.
#
# A second run builds and tests only what changed: a test program runs again
# when it, or a program its tests start, differs from the one that last
# passed (scripts/run-tests.sh). ISP_ALL_TESTS=1 runs every test.
#
# --quick: the plain build (build/) and its suite alone, for a developer's
# inner loop; no sanitizers, no Windows.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
ISP_PHASE_LOG="$(mktemp)"
export ISP_PHASE_LOG
trap 'rm -f "$ISP_PHASE_LOG"' EXIT

summary() {
  echo "test: phases (seconds):"
  sed 's/^/test:   /' "$ISP_PHASE_LOG"
}

isp_phase "packages" scripts/deps.sh
isp_phase "format check" scripts/format-check.sh
if [ "${1:-}" = "--quick" ]; then
  isp_phase "plain build" scripts/build.sh
  quick_tests() {
    QT_QPA_PLATFORM=offscreen scripts/run-tests.sh "${BUILD_DIR:-build}" --timeout 300 \
      --output-on-failure
  }
  isp_phase "tests" quick_tests
  summary
  exit 0
fi
isp_phase "sanitizers (build and tests)" scripts/sanitize-check.sh
# The Windows check takes the Linux isp-pack and isp-devsim from that build.
isp_phase "windows (cross build and Wine)" env BUILD_DIR="${SAN_BUILD_DIR:-build-san}" \
  scripts/windows-check.sh
summary
