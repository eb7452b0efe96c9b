#!/usr/bin/env bash
# Sets up, builds and runs every test, runs them all again built with the
# address and undefined-behaviour sanitizers (scripts/sanitize-check.sh),
# proves the Windows updater under Wine (scripts/windows-check.sh) and checks
# the tree's formatting.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
build="${BUILD_DIR:-build}"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 300
scripts/sanitize-check.sh
scripts/windows-check.sh
scripts/format-check.sh
