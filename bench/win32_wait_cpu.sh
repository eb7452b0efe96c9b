#!/usr/bin/env bash
# CPU of a whole Wine prefix (its server, Wine's own services and the
# program) while the Windows adapters wait on a silent COM port, against the
# same prefix while its program only sleeps: what the wait itself costs.
# Six samples: the prefix idle, a program that only sleeps in the pacing
# loop's slices of 50 ms (the floor of 20 wake-ups a second), the adapters'
# wait alone (the bench program), the updater made by
# scripts/windows-check.sh waiting on the console for a keypad's power cycle
# (RST) that never comes, and the same updater's window (on a virtual
# display) waiting for the operator and waiting for that power cycle.
#   bench/win32_wait_cpu.sh [SECONDS]
# Needs the cross build, the prefix and the updater of
# scripts/windows-check.sh (WIN_BUILD_DIR, default build-win), the Linux
# isp-devsim (BUILD_DIR, default build) and python3 for the silent port.
set -euo pipefail
cd "$(dirname "$0")/.."
win="${WIN_BUILD_DIR:-build-win}"
build="${BUILD_DIR:-build}"
seconds="${1:-20}"
settle=3
bench="$win/bench/bench_win32_wait.exe"
[ -f "$bench" ] || cmake --build "$win" --target bench_win32_wait >/dev/null
export WINEPREFIX
WINEPREFIX="$(cd "$win" && pwd)/wine-prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winebus.sys,wineusb.sys=d"
hz=$(getconf CLK_TCK)

# CPU ticks of every process of the prefix: they all carry its WINEPREFIX.
prefix_ticks() {
  local total=0 dir ticks
  for dir in /proc/[0-9]*; do
    grep -qzx "WINEPREFIX=$WINEPREFIX" "$dir/environ" 2>/dev/null || continue
    ticks=$(awk '{print $14 + $15}' "$dir/stat" 2>/dev/null) || continue
    total=$((total + ticks))
  done
  echo "$total"
}

# Runs the Windows program and ARGS and prints the prefix's CPU over SECONDS
# of it, after it settled; the program ends by itself or is ended then.
sample() {
  local label=$1
  shift
  wine "$@" >"$win/bench-wait-$label.txt" 2>&1 </dev/null &
  local program=$!
  sleep "$settle"
  local t0 s0 t1 s1
  t0=$(prefix_ticks)
  s0=$(date +%s.%N)
  sleep "$seconds"
  t1=$(prefix_ticks)
  s1=$(date +%s.%N)
  case $label in updater | window*) kill "$program" ;; esac
  wait "$program" || true
  awk -v label="$label" -v t="$((t1 - t0))" -v a="$s0" -v b="$s1" -v hz="$hz" 'BEGIN {
    wall = b - a
    printf "%-11s %.1f s: the prefix used %.2f %% of one core (%d ticks of 1/%d s)\n",
           label, wall, 100 * t / hz / wall, t, hz
  }'
  awk '{ print "       " $0 }' "$win/bench-wait-$label.txt"
}

# Its output is hidden: it reports a closed pseudo-terminal with a dump. A
# server already running for the prefix serves as well.
wineserver -p >/dev/null 2>&1 || true
trap 'wineserver -k 2>/dev/null || true; kill "$port_holder" 2>/dev/null || true' EXIT

# A silent line: a pseudo-terminal whose far end nobody writes, as COM5.
link="$(cd "$win" && pwd)/bench-silent-port"
python3 -c 'import os, pty, sys, time
master, slave = pty.openpty()
if os.path.lexists(sys.argv[1]): os.remove(sys.argv[1])
os.symlink(os.ttyname(slave), sys.argv[1])
time.sleep(86400)' "$link" &
port_holder=$!
for _ in $(seq 50); do
  [ -e "$link" ] && break
  sleep 0.1
done
ln -sfn "$link" "$WINEPREFIX/dosdevices/com5"

length=$((settle + seconds + 2))
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
sample idle "$bench" --idle "$length"
sample slices "$bench" --slices "$length"
sample wait "$bench" --port COM5 "$length"

# A keypad that never prompts: the updater's run waits for its power cycle.
# The simulator is no part of the prefix.
env -u WINEPREFIX "$build/tools/isp-devsim/isp-devsim" --type 1 \
  --image "$win/check/keypad-old.img" --link "$link-keypad" >/dev/null 2>&1 &
keypad=$!
trap 'wineserver -k 2>/dev/null || true; kill "$port_holder" "$keypad" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  [ -e "$link-keypad" ] && break
  sleep 0.1
done
ln -sfn "$link-keypad" "$WINEPREFIX/dosdevices/com5"
sample updater "$win/check/upd.exe" --console --port COM5 RST

# The window on a display of its own, which is no part of the prefix.
display=":$((500 + RANDOM % 200))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'wineserver -k 2>/dev/null || true; kill "$port_holder" "$keypad" "$xvfb" 2>/dev/null || true' EXIT
export DISPLAY="$display"
sleep 1
sample window-idle "$win/check/upd.exe"
sample window-wait "$win/check/upd.exe" --port COM5 RST
