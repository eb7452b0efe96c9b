#!/usr/bin/env bash
# CPU and context switches of a whole Wine prefix (its server, Wine's own services and the
# program) while the Windows adapters wait on a silent COM port, against the
# same prefix while its program only sleeps: what the wait itself costs.
# Six samples: the prefix idle, a program that only sleeps in the pacing
# loop's slices of 50 ms (the floor of 20 wake-ups a second), the adapters'
# wait alone (the bench program), an updater made from the isp.exe of
# scripts/windows-check.sh waiting on the console (5 AUTO) for a panel's
# loader that never answers, and the same updater's window (on a virtual
# display) waiting for the operator and waiting for that loader.
#   bench/win32_wait_cpu.sh [SECONDS]
# Needs the cross build, the prefix and the isp.exe of
# scripts/windows-check.sh (WIN_BUILD_DIR, default build-win), the Linux
# isp-pack (BUILD_DIR, default build) and python3 for the silent port.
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

# CPU ticks and context switches of every process of the prefix (they all
# carry its WINEPREFIX), summed over their threads: "TICKS SWITCHES".
prefix_counts() {
  local ticks=0 switches=0 dir t s
  for dir in /proc/[0-9]*; do
    grep -qzx "WINEPREFIX=$WINEPREFIX" "$dir/environ" 2>/dev/null || continue
    t=$(awk '{print $14 + $15}' "$dir/stat" 2>/dev/null) || continue
    s=$(cat "$dir"/task/*/status 2>/dev/null |
      awk '/^(non)?voluntary_ctxt_switches/ {n += $2} END {print n + 0}') || continue
    ticks=$((ticks + t))
    switches=$((switches + s))
  done
  echo "$ticks $switches"
}

# Runs the Windows program and ARGS and prints the prefix's CPU over SECONDS
# of it, after it settled; the program ends by itself or is ended then.
sample() {
  local label=$1
  shift
  wine "$@" >"$win/bench-wait-$label.txt" 2>&1 </dev/null &
  local program=$!
  sleep "$settle"
  local t0 c0 s0 t1 c1 s1
  read -r t0 c0 < <(prefix_counts)
  s0=$(date +%s.%N)
  sleep "$seconds"
  read -r t1 c1 < <(prefix_counts)
  s1=$(date +%s.%N)
  # What the window showed: its title names the step it waits in.
  case $label in window*)
    xdotool search --name '^ISP' getwindowname %@ 2>/dev/null | sed 's/^/title: /' \
      >>"$win/bench-wait-$label.txt" || true
    ;;
  esac
  case $label in updater | window*) kill "$program" ;; esac
  wait "$program" || true
  awk -v label="$label" -v t="$((t1 - t0))" -v c="$((c1 - c0))" -v a="$s0" -v b="$s1" \
    -v hz="$hz" 'BEGIN {
    wall = b - a
    printf "%-11s %.1f s: the prefix used %.2f %% of one core (%d ticks of 1/%d s), " \
           "%.0f context switches a second\n", label, wall, 100 * t / hz / wall, t, hz, c / wall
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

# An updater for a control panel whose loader the operator starts by hand
# (type 53): in automation its run waits on the silent line for the loader
# for open_wait_seconds, on the console and in the window alike.
panel_image="$win/bench-panel.img"
panel="$win/bench-panel.exe"
rm -f "$panel"
"$build/tools/isp-pack/isp-pack" image --class C32 --type 53 --text panel -o "$panel_image" >/dev/null
"$build/tools/isp-pack/isp-pack" build --tool "$win/check/isp.exe" -o "$panel" "$panel_image" \
  >/dev/null
sample updater "$panel" --console 5 AUTO

# The window on a display of its own, which is no part of the prefix.
display=":$((500 + RANDOM % 200))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'wineserver -k 2>/dev/null || true; kill "$port_holder" "$xvfb" 2>/dev/null || true' EXIT
export DISPLAY="$display"
sleep 1
# Wine's desktop, started without a display, draws nowhere: a server started
# with it.
wineserver -k 2>/dev/null || true
wineserver -w
wineserver -p >/dev/null 2>&1 || true
sample window-idle "$panel"
sample window-wait "$panel" 5 AUTO
