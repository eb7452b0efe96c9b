#!/usr/bin/env bash
# CPU and wake-ups of a running process over a window of time, from /proc:
# the CPU ticks of all its threads (utime + stime of /proc/PID/stat) and the
# sum of their voluntary context switches (each one a sleep and a wake-up).
#   bench/proc_wait_sample.sh PID [SECONDS]
set -euo pipefail
pid=$1
seconds=${2:-10}
hz=$(getconf CLK_TCK)

ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
wakeups() {
  cat /proc/"$pid"/task/*/status 2>/dev/null |
    awk '/^voluntary_ctxt_switches/ {sum += $2} END {print sum}'
}

t0=$(ticks)
w0=$(wakeups)
s0=$(date +%s.%N)
sleep "$seconds"
t1=$(ticks)
w1=$(wakeups)
s1=$(date +%s.%N)
awk -v t="$((t1 - t0))" -v w="$((w1 - w0))" -v a="$s0" -v b="$s1" -v hz="$hz" 'BEGIN {
  wall = b - a
  printf "%.1f s: CPU %.2f %% of one core (%d ticks of 1/%d s), %.1f wake-ups/s\n",
         wall, 100 * t / hz / wall, t, hz, w / wall
}'
