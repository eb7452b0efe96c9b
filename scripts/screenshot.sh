#!/usr/bin/env bash
# Pictures of the updater's window for review, saved under build/screens/
# (or $BUILD_DIR/screens/):
#   1-idle.png         an updater carrying three programs, waiting for the operator
#   2-port-dialog.png  after a click on Program: the port dialog (alone)
#   3-run.png          a run in progress: programming, with its progress
#   4-updated.png      the end of that run: "program successfully updated"
#   5-failed.png       an automatic run whose verification fails: "error"
# Each picture has a .txt beside it with the titles of the windows shown.
# The window runs on a virtual X display (Xvfb), clicked by xdotool, against
# a simulated LCD keypad (isp-devsim) on a pseudo-terminal. Sets up and builds
# first, like the demo; NO_BUILD=1 uses the build as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
isp_checks screenshot.sh

if [ -z "${ISP_SCREENS_DISPLAY:-}" ]; then
  if [ -z "${NO_BUILD:-}" ]; then
    scripts/deps.sh
    scripts/build.sh
  fi
  ISP_SCREENS_DISPLAY=1 exec xvfb-run --auto-servernum \
    --server-args="-screen 0 1024x768x24 -nolisten tcp -noreset" "$0" "$@"
fi

build="${BUILD_DIR:-build}"
screens="$build/screens"
work="$screens/work"
mkdir -p "$work"
rm -f "$screens"/*.png "$screens"/*.txt
pack="$build/tools/isp-pack/isp-pack"
devsim="$build/tools/isp-devsim/isp-devsim"
unset QT_QPA_PLATFORM  # the window goes to the virtual display

# The updater carries the demo's three programs; the keypad holds an older one.
"$pack" image --class A32 --type 1 --version 1.06 --date 2026-12-15 --text "demo keypad ENGLISH" \
  --seed 1 -o "$work/keypad.img" >/dev/null
"$pack" image --class C32 --type 67 --version 2.10 --date 2026-11-30 --text "demo module" \
  --lang POLISH --seed 2 -o "$work/module.img" >/dev/null
"$pack" image --class B24 --type 23 --version 3.02 --date 2026-10-01 --text "demo LED keypad" \
  --seed 3 -o "$work/led.img" >/dev/null
"$pack" image --class A32 --type 1 --version 1.05 --date 2026-06-01 --text "demo keypad ENGLISH" \
  --seed 9 -o "$work/keypad-old.img" >/dev/null
updater="$work/isp-demo"
rm -f "$updater"
"$pack" build --tool "$build/tools/isp/isp" -o "$updater" \
  "$work/keypad.img" "$work/module.img" "$work/led.img" >/dev/null
port="$(cd "$work" && pwd)/keypad"
settings="$work/isp.ini"
cat >"$settings" <<EOF
[window]
notice = Demo Security Devices - firmware update for keypads, panels and modules
[serial]
extra_ports = $port
EOF

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -INT "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

# The run in the window `$1` is over once the log shows the step `$2` and
# the title has been the caption alone for two seconds (during a run it names
# the current step, except for moments between steps).
wait_run_end() {
  isp_wait_until "grep -q '$2' '$log'"
  isp_wait_title_idle "$1"
}

# The picture `$1` (see isp_shoot), and the titles of the windows shown.
shoot() {
  isp_shoot "$screens/$1.png" "${2:-}"
  for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
    xdotool getwindowname "$id"
  done >"$screens/$1.txt"
  echo "$screens/$1.png: $(paste -sd '|' "$screens/$1.txt")"
}

# A keypad holding the older program, with faults of its own.
start_keypad() {
  : >"$work/devsim.log"
  isp_start_device keypad "$port" "$work/devsim.log" "$devsim" --type 1 \
    --image "$work/keypad-old.img" "$@" || fail "isp-devsim did not start"
  pids+=("$keypad")
}
stop_keypad() { isp_stop_process "$keypad"; }

# 1, 2: waiting for the operator; a click on Program opens the port dialog.
start_keypad
"$updater" --settings "$settings" >"$work/idle.out" 2>&1 &
idle=$!
pids+=("$idle")
main=$(isp_window_titled '^ISP$')
shoot 1-idle
xdotool mousemove --window "$main" 63 23 click 1  # the Program button
dialog=$(isp_window_titled '^Choose port$')
shoot 2-port-dialog "$dialog"
xdotool mousemove --window "$dialog" 408 151 click 1  # Cancel (the list is wider on Linux)
kill "$idle"
wait "$idle" 2>/dev/null || true
stop_keypad

# 3, 4: a run the operator started on the keypad's port, questions answered
# Yes; the keypad's flash is slow, so the run is caught while programming.
start_keypad --fault slow-flash=40
log="$work/run.log"
rm -f "$log"
"$updater" --settings "$settings" --yes --log "$log" --port "$port" >"$work/run.out" 2>&1 &
run=$!
pids+=("$run")
main=$(isp_window_titled '^ISP')
isp_wait_until "xdotool getwindowname $main | grep -q '[3-9][0-9]% - Programming'"
shoot 3-run
wait_run_end "$main" Restarting
shoot 4-updated
kill "$run"
wait "$run" 2>/dev/null || true
stop_keypad

# 5: an automatic run whose verification keeps failing; after a failed run
# AUTO leaves the window open.
start_keypad --fault verify-fail=100
rm -f "$log"
"$updater" --settings "$settings" --log "$log" --port "$port" AUTO >"$work/fail.out" 2>&1 &
fail=$!
pids+=("$fail")
main=$(isp_window_titled '^ISP')
wait_run_end "$main" Verifying
shoot 5-failed
kill "$fail"
wait "$fail" 2>/dev/null || true
stop_keypad
echo "Pictures in $screens/"
