#!/usr/bin/env bash
# Configures and builds everything into build/ (or $BUILD_DIR): the plain,
# optimised build that the demo and the quick test run use. Extra CMake
# options come from $ISP_CMAKE_ARGS.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
build="${BUILD_DIR:-build}"
# shellcheck disable=SC2086
isp_configure "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DISP_WERROR=ON \
  -DISP_DEMO_MODULE_UPDATE=ON ${ISP_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j"$(nproc)"
