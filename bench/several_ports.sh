#!/usr/bin/env bash
# Several ports in one command against one port alone, side by side in one
# run: the wall time of updating one simulated keypad (type 1, at its
# family's speed, on a pseudo-terminal), then four on four pseudo-terminals
# with one command; and the CPU of the command (the parent and its four
# updaters) while the four wait for a power cycle (RST, a device that never
# leaves its application).
#   bench/several_ports.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
seconds="${2:-10}"
isp="$build/tools/isp/isp"
pack="$build/tools/isp-pack/isp-pack"
devsim="$build/tools/isp-devsim/isp-devsim"
work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -INT "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$pack" image --class A32 --type 1 --version 1.05 --text bench --seed 1 -o "$work/older.img" >/dev/null
"$pack" image --class A32 --type 1 --version 1.06 --text bench --seed 2 -o "$work/newer.img" >/dev/null
"$pack" build --tool "$isp" -o "$work/upd" "$work/newer.img" >/dev/null

# Keypads with the older program on ports named $1, with the faults after it.
keypads() {
  local prefix=$1
  shift
  for n in 1 2 3 4; do
    [ "$prefix" = one ] && [ "$n" -gt 1 ] && break
    "$devsim" --type 1 --image "$work/older.img" --link "$work/$prefix$n" "$@" >"$work/$prefix$n.out" 2>&1 &
    pids+=("$!")
  done
  for n in 1 2 3 4; do
    [ "$prefix" = one ] && [ "$n" -gt 1 ] && break
    for _ in $(seq 200); do [ -s "$work/$prefix$n.out" ] && break; sleep 0.05; done
  done
}
stop_keypads() {
  for pid in "${pids[@]}"; do kill -INT "$pid" 2>/dev/null || true; done
  wait "${pids[@]}" 2>/dev/null || true
  pids=()
}
seconds_of() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1 || true
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }'
}

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
keypads one
one=$(seconds_of "$work/upd" --console --port "$work/one1" FULLAUTO)
stop_keypads
keypads four
four=$(seconds_of "$work/upd" --console --port "$work/four1" --port "$work/four2" \
  --port "$work/four3" --port "$work/four4" FULLAUTO)
stop_keypads
awk -v a="$one" -v b="$four" 'BEGIN {
  printf "one port: %.2f s; four ports in one command: %.2f s; ratio %.3f (goal: at most 1.1)\n", a, b, b / a
}'

# The CPU of a process and its children, in clock ticks.
tree_ticks() {
  local total=0 pid
  for pid in $1 $(pgrep -P "$1" || true); do
    [ -r "/proc/$pid/stat" ] || continue
    total=$((total + $(awk '{print $14 + $15}' "/proc/$pid/stat")))
  done
  echo "$total"
}
keypads wait --fault stay-in-app
"$work/upd" --console --port "$work/wait1" --port "$work/wait2" --port "$work/wait3" \
  --port "$work/wait4" RST >/dev/null 2>&1 &
command=$!
sleep 3
hz=$(getconf CLK_TCK)
t0=$(tree_ticks "$command")
s0=$(date +%s.%N)
sleep "$seconds"
t1=$(tree_ticks "$command")
s1=$(date +%s.%N)
kill -INT "$command" 2>/dev/null || true
wait "$command" 2>/dev/null || true
stop_keypads
awk -v t="$((t1 - t0))" -v a="$s0" -v b="$s1" -v hz="$hz" 'BEGIN {
  wall = b - a
  cpu = 100 * t / hz / wall
  printf "waiting for a power cycle, %.1f s: CPU %.2f %% of one core for the command and its four updaters, %.3f %% per port (goal: at most 0.5)\n", wall, cpu, cpu / 4
}'
