#!/usr/bin/env bash
# Sets up, builds a demo updater carrying a few programs, and shows what it carries.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
build="${BUILD_DIR:-build}"
demo="$build/demo"
mkdir -p "$demo"
pack="$build/tools/isp-pack/isp-pack"
"$pack" image --class A32 --type 1 --version 1.06 --date 2026-12-15 --text "demo keypad ENGLISH" \
  --seed 1 -o "$demo/keypad.img"
"$pack" image --class C32 --type 67 --version 2.10 --date 2026-11-30 --text "demo module" \
  --lang POLISH --seed 2 -o "$demo/module.img"
"$pack" image --class B24 --type 23 --version 3.02 --date 2026-10-01 --text "demo LED keypad" \
  --seed 3 -o "$demo/led.img"
"$pack" build --tool "$build/tools/isp/isp" -o "$demo/isp-demo" \
  "$demo/keypad.img" "$demo/module.img" "$demo/led.img"
"$pack" verify "$demo/isp-demo"
echo "Programs carried by $demo/isp-demo:"
"$demo/isp-demo" --list
