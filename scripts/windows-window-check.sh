#!/usr/bin/env bash
# The Windows updater's window under Wine on a virtual display (Xvfb),
# driven by xdotool against simulated LCD keypads on a pseudo-terminal that
# the prefix reaches as COM5. Called by windows-check.sh:
#   windows-window-check.sh UPDATER DEVSIM NEW_IMAGE OLD_IMAGE WORK_DIR
# UPDATER carries NEW_IMAGE; each keypad starts out holding OLD_IMAGE. The
# Wine prefix is the caller's (WINEPREFIX). Checks, one line each:
#   - "UPDATER 5 FULLAUTO" updates the keypad (exit code 6) and its flash
#     then equals the program; a second start finds the same (5);
#   - Escape during the entry wait of a keypad that never enters its loader
#     ends the run without "?", and the next click on Program shows the
#     port dialog;
#   - a damaged isp.ini shows its reason in a message box and ends 64 when
#     the box is closed, and at once with FULLAUTO;
# and saves WORK_DIR/screens/{1-idle,2-port-dialog,3-run,4-updated,5-failed,
# 6-start-failure}.png.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

updater=$1 devsim=$2 image=$3 old_image=$4 work=$5
screens="$work/screens"
mkdir -p "$screens"
rm -f "$screens"/*.png
log="$work/window-check.log"
: >"$log"

isp_checks "windows-check: window" "$log"

# Without a window manager Wine draws the frames itself, and a window that
# ends does not wait for one.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >>"$log" 2>&1
display=":$((300 + RANDOM % 200))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >>"$log" 2>&1 &
xvfb=$!
export DISPLAY="$display"
# The prefix's server and its desktop (explorer.exe) started by programs
# without a display draw nowhere: a server of this check's own, started with
# the display.
isp_wine_server "$log" --fresh

keypad=""
stop_keypad() {
  isp_stop_process "$keypad"
  keypad=""
}
trap 'stop_keypad; kill "$xvfb" 2>/dev/null || true' EXIT

# A keypad holding the old program, with the faults given, as COM5.
port="$(cd "$work" && pwd)/window-keypad"
start_keypad() {
  isp_start_device keypad "$port" "$log" "$devsim" --type 1 --image "$old_image" "$@" ||
    fail "isp-devsim did not start"
  ln -sfn "$port" "$WINEPREFIX/dosdevices/com5"
}

# Starts the program $2 with the given words; its exit code lands in $work/$1.rc.
start_program() {
  local name=$1 program=$2
  shift 2
  rm -f "$work/$name.rc"
  (
    set +e
    wine "$program" "$@" >"$work/$name.out" 2>&1 </dev/null
    echo $? >"$work/$name.rc"
  ) &
}
# The same with the updater.
start() {
  local name=$1
  shift
  start_program "$name" "$updater" "$@"
}
expect_end() {
  local what=$1 name=$2 expected=$3
  isp_wait_until "[ -f '$work/$name.rc' ]"
  local code
  code=$(cat "$work/$name.rc")
  [ "$code" = "$expected" ] || { cat "$work/$name.out" >>"$log"; fail "$what: exit code $code, not $expected"; }
  step "$what: exit code $code"
}

# Wine's own frame puts the client area this far into the X window.
click_program() {
  xdotool mousemove --window "$1" $((63 + 3)) $((23 + 22)) click 1
  xdotool mousemove 1000 740  # away, so that no hint shows in later pictures
}
close_window() {
  xdotool windowfocus --sync "$1"
  xdotool key alt+F4
}
shoot() { isp_shoot "$screens/$1.png" "${2:-}"; }

# An automatic update, caught while programming, and the same again.
flash="$work/window-flash.bin"
rm -f "$flash"
start_keypad --fault slow-flash=40 --dump "$flash"
start fullauto 5 FULLAUTO
main=$(isp_window_titled '^ISP')
isp_wait_until "xdotool getwindowname $main | grep -q '[3-9][0-9]% - Programming'"
shoot 3-run
expect_end "isp 5 FULLAUTO in its window (keypad v1.05)" fullauto 6
start again 5 FULLAUTO
expect_end "the same again (keypad now v1.06)" again 5
stop_keypad
cmp -s "$flash" "$image" || fail "the keypad's flash differs from the program carried"
step "the keypad's flash equals the program carried"

# The operator's update to its end: "program successfully updated".
start_keypad
start updated 5 --yes
main=$(isp_window_titled '^ISP')
isp_wait_title_idle "$main"
shoot 4-updated
close_window "$main"
expect_end "isp --yes 5, closed after the update" updated 6
stop_keypad

# Waiting for the operator; a click on Program shows the port dialog.
start idle
main=$(isp_window_titled '^ISP$')
shoot 1-idle
click_program "$main"
dialog=$(isp_window_titled '^Choose port$')
shoot 2-port-dialog "$dialog"
xdotool windowfocus --sync "$dialog"
xdotool key Escape
isp_wait_until "! xdotool search --onlyvisible --name '^Choose port\$' >/dev/null 2>&1"
close_window "$main"
expect_end "isp alone, the port dialog cancelled and the window closed" idle 0

# Escape while a keypad that never enters its loader is waited for.
start_keypad --fault stay-in-app
status_log="$work/window-stop.log"
rm -f "$status_log"
start stopped --log "$status_log" 5
main=$(isp_window_titled '^ISP - Starting ISP mode')
sleep 1
xdotool windowfocus --sync "$main"
xdotool key Escape
# Stopped, the port of the command line is dropped: Program asks for one.
sleep 1
click_program "$main"
dialog=$(isp_window_titled '^Choose port$')
step "Escape ended the entry wait; the next click on Program showed the port dialog"
xdotool windowfocus --sync "$dialog"
xdotool key Escape
isp_wait_until "! xdotool search --onlyvisible --name '^Choose port\$' >/dev/null 2>&1"
close_window "$main"
expect_end "isp 5, stopped by Escape" stopped 3
stop_keypad
grep -q 'Starting ISP mode' "$status_log" || fail "the log has no entry step"
if grep -q '?' "$status_log"; then
  cat "$status_log" >>"$log"
  fail "the stopped run was marked \"?\""
fi
step "the stopped run's lines carry no \"?\""

# An automatic run whose verification keeps failing; AUTO leaves the window
# open after a failed run.
start_keypad --fault verify-fail=100
start failed 5 AUTO
main=$(isp_window_titled '^ISP')
sleep 2
isp_wait_title_idle "$main"
shoot 5-failed
close_window "$main"
expect_end "isp 5 AUTO, verification failing" failed 4
stop_keypad
# A damaged isp.ini beside the updater: the reason in a message box (there
# is no console to read it on), 64 once it is closed; with an automation
# keyword no box waits, and 64 comes at once.
damaged="$work/ini-damaged"
rm -rf "$damaged"
mkdir -p "$damaged"
cp "$updater" "$damaged/upd.exe"
printf '[run]\r\nwrite_passes = 3\r\ncolour = red\r\n' >"$damaged/isp.ini"
start_program ini-box "$damaged/upd.exe"
box=$(isp_window_titled '^ISP$')
shoot 6-start-failure "$box"
grep -q 'isp.ini:3: colour: no such key' "$work/ini-box.out" ||
  { cat "$work/ini-box.out" >>"$log"; fail "the reason on stderr does not name file, line and key"; }
xdotool windowfocus --sync "$box"
xdotool key Return
expect_end "upd.exe with a damaged isp.ini, its message box closed" ini-box 64
start_program ini-auto "$damaged/upd.exe" 5 FULLAUTO
expect_end "the same with 5 FULLAUTO, no box waited for" ini-auto 64
if xdotool search --onlyvisible --name '^ISP$' >/dev/null 2>&1; then
  fail "a window is left after the unattended start failure"
fi

step "pictures in $screens: $(cd "$screens" && echo *.png)"
