#!/usr/bin/env bash
# Configures and builds everything into build/ (or $BUILD_DIR). Extra CMake
# options come from $ISP_CMAKE_ARGS, for example "-DISP_SANITIZE=ON".
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
# shellcheck disable=SC2086
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DISP_WERROR=ON -DISP_DEMO_MODULE_UPDATE=ON ${ISP_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j"$(nproc)"
