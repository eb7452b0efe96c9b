#!/usr/bin/env bash
# The native Windows window, seen under Wine on a virtual display before the
# updater's Windows build carries it: builds the window's development
# harness (tests/wingui_harness: the window over the real shell, package
# loader and port list, with a pretend run instead of a device) with
# MinGW-w64, appends the demo's three programs to it, and saves pictures
# under build-wingui/screens/ (or $WINGUI_DIR/screens/):
#   1-idle.png         waiting for the operator
#   2-port-dialog.png  after a click on Program: the port dialog (alone)
#   3-run.png          a run in progress: programming, with its progress
#   4-updated.png      the end of that run: "program successfully updated"
#   5-failed.png       an automatic run whose verification fails: "error"
#   6-stopped.png      Escape during the entry wait: no "?" on the line; Ctrl+P
#                      then asks for a port again
# Each picture has a .txt beside it with the titles of the windows shown.
# Uses build/ (or $BUILD_DIR) for the Linux isp-pack, building it there
# when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

out="${WINGUI_DIR:-build-wingui}"
build="${BUILD_DIR:-build}"

needed=(x86_64-w64-mingw32-g++-posix wine Xvfb xdotool import python3 make)
for tool in "${needed[@]}"; do
  if ! command -v "$tool" >/dev/null; then
    apt-get install -y g++-mingw-w64-x86-64-posix wine wine64 xvfb xauth xdotool imagemagick make
    break
  fi
done

make -f tests/wingui_harness/Makefile OUT="$out" -j2
pack="$build/tools/isp-pack/isp-pack"
[ -x "$pack" ] || cmake --build "$build" -j2 --target isp-pack

screens="$out/screens"
work="$screens/work"
mkdir -p "$work"
rm -f "$screens"/*.png "$screens"/*.txt "$work"/*.rc

# The demo's programs: a keypad, a module and an LED keypad.
"$pack" image --class A32 --type 1 --version 1.06 --date 2026-12-15 --text "demo keypad ENGLISH" \
  --seed 1 -o "$work/keypad.img" >/dev/null
"$pack" image --class C32 --type 67 --version 2.10 --date 2026-11-30 --text "demo module" \
  --lang POLISH --seed 2 -o "$work/module.img" >/dev/null
"$pack" image --class B24 --type 23 --version 3.02 --date 2026-10-01 --text "demo LED keypad" \
  --seed 3 -o "$work/led.img" >/dev/null
harness="$work/isp-harness.exe"
rm -f "$harness"
"$pack" build --tool "$out/isp-window-harness.exe" -o "$harness" \
  "$work/keypad.img" "$work/module.img" "$work/led.img" >/dev/null

# A Wine prefix of the script's own: no Mono or Gecko dialogs, no menu
# entries, no USB driver host; windows without a window manager end at once.
export WINEPREFIX="$PWD/$out/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winebus.sys,wineusb.sys=d"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot -i >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
  wineserver -w
fi

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wineserver -k 2>/dev/null || true
}
trap cleanup EXIT

display=":$((60 + RANDOM % 200))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=("$!")
export DISPLAY="$display"
wineserver -p  # one server for every start, so that each starts fast

wait_until() {
  for _ in $(seq 300); do
    eval "$1" && return 0
    sleep 0.1
  done
  echo "wingui-harness.sh: gave up waiting for: $1" >&2
  exit 1
}

window_titled() {
  local id=""
  wait_until "id=\$(xdotool search --onlyvisible --name '$1' 2>/dev/null | head -1); [ -n \"\$id\" ]"
  echo "$id"
}

# Wine draws the frame of an unmanaged window itself: the client area
# starts this far into the X window.
client_click() {
  xdotool mousemove --window "$1" $(($2 + 3)) $(($3 + 22)) click 1
}

shoot() {
  sleep 0.7  # the last paint reaches the display
  if [ -n "${2:-}" ]; then
    import -window "$2" png:- | convert - -bordercolor gray40 -border 1 "$screens/$1.png"
  else
    import -window root png:- | convert - -trim +repage "$screens/$1.png"
  fi
  for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
    xdotool getwindowname "$id"
  done >"$screens/$1.txt"
  echo "$screens/$1.png: $(paste -sd '|' "$screens/$1.txt")"
}

# The run in the window `$1` is over once its title has been the caption
# alone for two seconds.
wait_run_end() {
  local idle=0
  while [ "$idle" -lt 20 ]; do
    if [ "$(xdotool getwindowname "$1")" = "ISP" ]; then idle=$((idle + 1)); else idle=0; fi
    sleep 0.1
  done
}

# Asks the window `$1` to close, as the operator does with Alt+F4.
close_window() {
  xdotool windowfocus --sync "$1"
  xdotool key alt+F4
}

# Starts the harness with the given words; its exit code lands in $work/$name.rc.
start() {
  local name="$1"
  shift
  (
    set +e
    wine "$harness" "$@" >"$work/$name.out" 2>&1
    echo $? >"$work/$name.rc"
  ) &
  pids+=("$!")
}

# 1, 2: waiting for the operator; a click on Program opens the port dialog.
start idle
main=$(window_titled '^ISP$')
shoot 1-idle
client_click "$main" 63 23  # the Program button
xdotool mousemove 1000 740  # away, so that no hint shows in later pictures
dialog=$(window_titled '^Choose port$')
shoot 2-port-dialog "$dialog"
xdotool windowfocus --sync "$dialog"
xdotool key Escape  # Cancel
wait_until "! xdotool search --onlyvisible --name '^Choose port\$' >/dev/null 2>&1"
close_window "$main"
wait_until "[ -f '$work/idle.rc' ]"

# The keyboard alone: Ctrl+P, the arrows past the port that does not open
# to COM5, Enter; the run updates the device.
start keys --yes
main=$(window_titled '^ISP$')
xdotool windowfocus --sync "$main"
xdotool key ctrl+p
dialog=$(window_titled '^Choose port$')
xdotool windowfocus --sync "$dialog"
xdotool key Down Down Return
wait_until "xdotool getwindowname $main | grep -q 'Programming'"
wait_run_end "$main"
close_window "$main"
wait_until "[ -f '$work/keys.rc' ]"

# 3, 4: a run on COM5 from the command line, questions answered Yes, the
# programming slow enough to be caught in the middle.
ISP_HARNESS_BLOCK_MS=60 start run 5 --yes
main=$(window_titled '^ISP')
wait_until "xdotool getwindowname $main | grep -q '[3-9][0-9]% - Programming'"
shoot 3-run
# The window is not closed while a run is in progress: the run goes on.
close_window "$main"
sleep 0.5
[ ! -f "$work/run.rc" ] || { echo "wingui-harness.sh: the window closed during a run" >&2; exit 1; }
wait_run_end "$main"
shoot 4-updated
close_window "$main"
wait_until "[ -f '$work/run.rc' ]"

# 5: an automatic run whose verification fails; AUTO leaves the window open
# after a failed run.
ISP_HARNESS_DEVICE=fails-verify ISP_HARNESS_BLOCK_MS=5 start fail 5 AUTO
main=$(window_titled '^ISP')
sleep 2
wait_run_end "$main"
shoot 5-failed
close_window "$main"
wait_until "[ -f '$work/fail.rc' ]"

# 6: Escape during the entry wait of a device that never answers ends the
# run without "?"; FULLAUTO would end the program, so the operator's run is
# stopped and the window closed after it.
ISP_HARNESS_DEVICE=silent start stopped 5
main=$(window_titled '^ISP - Starting ISP mode')
sleep 1
xdotool windowfocus --sync "$main"
xdotool key Escape
# A stopped run leaves the title at its last step; the window is idle again
# at once.
sleep 1
shoot 6-stopped
# The command line's port served its run only: Ctrl+P asks for a port.
xdotool key ctrl+p
dialog=$(window_titled '^Choose port$')
xdotool windowfocus --sync "$dialog"
xdotool key Escape
wait_until "! xdotool search --onlyvisible --name '^Choose port$' >/dev/null 2>&1"
close_window "$main"
wait_until "[ -f '$work/stopped.rc' ]"

# Each start's exit code against the one its run must end with.
failed=0
for expected in idle=0 keys=6 run=6 fail=4 stopped=3; do
  name="${expected%=*}"
  code="$(cat "$work/$name.rc")"
  echo "$name: exit code $code"
  [ "$code" = "${expected#*=}" ] || { echo "  expected ${expected#*=}" >&2; failed=1; }
done
[ "$failed" = 0 ]
echo "Pictures in $screens/"
