#!/usr/bin/env bash
# Sets up, builds a demo updater carrying a few programs, shows what it
# carries, then updates a simulated LCD keypad holding an older program with
# it, on the console, and runs it once more to show that the keypad now holds
# the updater's program.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
isp_checks demo.sh
scripts/deps.sh
scripts/build.sh
build="${BUILD_DIR:-build}"
demo="$build/demo"
mkdir -p "$demo"
pack="$build/tools/isp-pack/isp-pack"
devsim="$build/tools/isp-devsim/isp-devsim"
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

# The device: an LCD keypad (type 1) with last season's program, served on a
# pseudo-terminal until the demo ends.
"$pack" image --class A32 --type 1 --version 1.05 --date 2026-06-01 --text "demo keypad ENGLISH" \
  --seed 9 -o "$demo/keypad-old.img" >/dev/null
port="$(cd "$demo" && pwd)/keypad-port"
flash="$demo/keypad-flash.bin"
rm -f "$flash"
: >"$demo/isp-devsim.log"
simulator=""
trap 'isp_stop_process "$simulator"' EXIT
isp_start_device simulator "$port" "$demo/isp-devsim.log" "$devsim" --type 1 \
  --image "$demo/keypad-old.img" --dump "$flash" || fail "isp-devsim did not start (see $demo/isp-devsim.log)"

# Runs the updater as a production script would and checks its exit code.
update() {
  local expected=$1
  echo
  echo "\$ isp-demo --console --port $port FULLAUTO"
  local code=0
  "$demo/isp-demo" --console --port "$port" FULLAUTO --log "$demo/isp-demo.log" || code=$?
  if [ "$code" -ne "$expected" ]; then
    echo "isp-demo ended with exit code $code, not $expected" >&2
    exit 1
  fi
}
echo
echo "Updating a simulated LCD keypad that holds v1.05:"
update 6
echo
echo "Once more: the keypad now holds the updater's program, so nothing is written:"
update 5

isp_stop_process "$simulator"
trap - EXIT
if cmp -s "$flash" "$demo/keypad.img"; then
  echo
  echo "The keypad's flash equals the program carried ($flash). Log: $demo/isp-demo.log"
else
  echo "The keypad's flash differs from the program carried" >&2
  exit 1
fi
