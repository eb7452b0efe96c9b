#!/usr/bin/env bash
# The fault matrix in real time: the real updater on the console
# ("--console --port PTY FULLAUTO", stdin closed, so every question is
# answered No) against isp-devsim on a pseudo-terminal, for one device type
# of each class letter (and C28 for its option registers) and each of the
# simulator's faults, plus a clean run and the simulator killed (SIGKILL) in
# the middle of the programming.
#
# Every device holds an older program (1.05) and the updater carries a newer
# one (1.06). Each case checks:
#   - the exit code against the one written in the table below, reasoned from
#     what the run does with each fault (see "Expected codes");
#   - the last status line of the run's log (printed when the case fails);
#   - the device's flash, dumped by isp-devsim at its end, against the images:
#     6 and 5 need the program area to equal the image carried ("equal"), 3
#     needs it untouched ("old"), 4 may leave anything ("differs" is fine);
#     a 6 with a flash that differs always fails;
#   - that the run ends within its bound (a timeout fails the case).
#
# Usage: scripts/fault-matrix.sh [BUILD_DIR]    (or $BUILD_DIR; default build)
#        FAULT_MATRIX_FILTER=REGEX runs only the cases whose line matches.
#        FAULT_MATRIX_EXTRA="CLASS TYPE FAULT SEED EXPECTED" adds case lines
#        (one per line, classes of the table below).
#
# Expected codes:
#   clean            6: written and verified.
#   silence=1        3: the loader answers the entry and then nothing; the
#                    loader version is never read, nothing is compared.
#   silence=N        4: N lands among the program's blocks: the write has begun,
#                    the unanswered command gets its attempts and the question
#                    "Error - try again ?", answered No.
#   lose, corrupt    6: a rare lost or damaged byte fails one attempt of a
#                    command (or one reading of a reply) and the repeated
#                    attempt, after a re-synchronisation, succeeds.
#                    Rates are kept low on purpose: a damaged "." of the blank
#                    check restarts the write cycle (D512's check sends 2048 of
#                    them), and after three passes the run ends with 4 as
#                    designed; at 0.0003 some seeds get there. Seed 42 does
#                    at 0.0001 for D512: its draws damage a "." in each of
#                    the first three blank checks, so that row expects 4.
#   noise            6: an attempt that hears a stray byte listens on for the
#                    loader's "+" behind it; a reply that a stray byte spoils
#                    is read again.
#                    A signature of the table classes (B24, C32) has no check
#                    of its own, so a burst during the verification fails it
#                    and the cycle is written again; bursts seconds apart on
#                    average (noise=1500) fail all three passes (4), as
#                    designed; one every 10 s does not.
#   refuse           6: one "?" for "+" costs one repeated attempt.
#   slow-flash=100   6: 100 ms per erase, blank check and block stays within
#                    every wait of the write cycle.
#   verify-fail      6: a failed verification starts the write cycle again;
#                    the second pass verifies.
#   usb-vanish       3: the port goes for good after 3 commands, during the
#                    identification, before anything is compared.
#   stay-in-app      3: the device never enters its loader.
#   protected        6 (C only): the option bytes read as protected; the run
#                    lifts the protection, writes the option bytes and goes on.
#   wrong-options    6 for C32: option bytes no program wants read as
#                    protected in the same way, are rewritten, and the run
#                    goes on. 3 for C28 (a program of that class for the same
#                    type 67): the option registers read at identification
#                    are not what any program wants; they are shown and the
#                    run ends before comparing.
#   killed           4: the device disappears with the write begun.
#
# Combinations that do not apply:
#   protected, wrong-options on A32, B24 and D512: those classes have no
#   option bytes or registers that the run reads (only C8, C32, C130 have
#   option bytes, B52 and B248 option registers, C28 and C56 registers
#   checked at identification), so the switch changes nothing there.
#   protected on C28: its registers carry no protection. C28 is there for its
#   option registers alone: only its clean run and wrong-options are run, to
#   keep the matrix within its time.
#
# The random faults (lose, corrupt, noise) use fixed seeds, printed in each
# line. Cases run two at a time.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
source scripts/lib.sh
build="${1:-${BUILD_DIR:-build}}"
isp="$build/tools/isp/isp"
pack="$build/tools/isp-pack/isp-pack"
devsim="$build/tools/isp-devsim/isp-devsim"
if [ ! -x "$isp" ] || [ ! -x "$pack" ] || [ ! -x "$devsim" ]; then
  isp_configure "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DISP_DEMO_MODULE_UPDATE=ON >/dev/null
  nice cmake --build "$build" -j2 --target isp isp-pack isp-devsim
fi

# The longest a case may take before it counts as hung.
case_limit=150
# The classes that meet every fault: class, device type, the block where
# silence=N lands among the program's blocks, and the seeds of the random
# faults (lose, corrupt, noise).
classes="
A32  1  40 11 12 13
B24  23 40 21 22 23
C32  67 60 31 32 33
D512 35 40 41 44 43
"
# The faults each of them meets: simulator fault ("-" for none, "killed"
# for SIGKILL during the programming), seed (a name from the class's
# columns above for the random ones), expected exit code.
faults="
-                  1       6
silence=1          1       3
silence=BLOCK      1       4
lose=0.0001        LOSE    6
corrupt=0.0001     CORRUPT 6
noise=10000        NOISE   6
refuse=2           1       6
slow-flash=100     1       6
verify-fail=1      1       6
usb-vanish=3       1       3
stay-in-app        1       3
killed             1       4
"
# Cases beyond those, in the same columns as the case lines: the option
# bytes of C32, C28's option registers, and the seed that fails D512's
# blank checks three times.
extra_cases="
C32  67 protected          1  6
C32  67 wrong-options      1  6
C28  67 -                  1  6
C28  67 wrong-options      1  3
D512 35 corrupt=0.0001     42 4
"
# The case lines: class, device type, fault, seed, expected exit code.
cases=$(
  for class in A32 B24 C32 C28 D512; do
    read -r _ type block lose corrupt noise < <(grep "^$class " <<<"$classes") || true
    if [ -n "${type:-}" ]; then
      grep -v '^\s*$' <<<"$faults" | while read -r fault seed expected; do
        fault=${fault/BLOCK/$block}
        seed=${seed/LOSE/$lose}
        seed=${seed/CORRUPT/$corrupt}
        seed=${seed/NOISE/$noise}
        printf '%-4s %-2s %-18s %-2s %s\n' "$class" "$type" "$fault" "$seed" "$expected"
      done
    fi
    grep "^$class " <<<"$extra_cases${FAULT_MATRIX_EXTRA:+
$FAULT_MATRIX_EXTRA}"
    type=
  done
)

# The program area of each class in 128-byte blocks, and its first block
# written by the run (the blocks below hold the loader).
declare -A area_blocks=([A32]=256 [B24]=192 [C32]=256 [C28]=224 [D512]=4096)
declare -A first_block=([A32]=0 [B24]=0 [C32]=20 [C28]=0 [D512]=0)
# D512 carries 32 KiB of program data, so that its mostly erased 512 KiB
# area is written in seconds; the others the packaging tool's own program.
declare -A data_bytes=([A32]=0 [B24]=0 [C32]=0 [C28]=0 [D512]=32768)

work="$build/fault-matrix"
rm -rf "$work"
mkdir -p "$work"
work="$(cd "$work" && pwd)"

make_image() {  # class type version seed output
  local args=(image --class "$1" --type "$2" --version "$3" --date 2026-03-04 --text matrix
              -o "$5")
  if [ "${data_bytes[$1]}" -gt 0 ]; then
    # The seeded program of an A32 image of the same seed, cut short.
    "$pack" image --class A32 --type 1 --seed "$4" -o "$5.a32" >/dev/null
    head -c "${data_bytes[$1]}" "$5.a32" >"$5.data"
    args+=(--data "$5.data")
  else
    args+=(--seed "$4")
  fi
  "$pack" "${args[@]}" >/dev/null
}

for class in A32 B24 C32 C28 D512; do
  type=$(awk -v c="$class" '$1 == c { print $2; exit }' <<<"$cases")
  make_image "$class" "$type" 1.05 1 "$work/$class-old.img"
  make_image "$class" "$type" 1.06 2 "$work/$class-new.img"
  "$pack" build --tool "$isp" -o "$work/$class-updater" "$work/$class-new.img" >/dev/null
done

# Whether the flash dump holds `image` over the program area the run writes.
area_equals() {  # class dump image
  local skip=$((${first_block[$1]} * 128))
  local length=$(((${area_blocks[$1]} - ${first_block[$1]}) * 128))
  cmp -s -i "$skip" -n "$length" "$2" "$3"
}

# Runs one case in its own folder and writes its result line to result.txt.
run_case() {  # id class type fault seed expected
  local id=$1 class=$2 type=$3 fault=$4 seed=$5 expected=$6
  local dir="$work/$id"
  mkdir -p "$dir"
  local port="$dir/port" dump="$dir/flash.bin"
  local sim=("$devsim" --type "$type" --image "$work/$class-old.img" --dump "$dump" --seed "$seed")
  [ "$fault" = - ] || [ "$fault" = killed ] || sim+=(--fault "$fault")
  local simulator
  isp_start_device simulator "$port" "$dir/devsim.log" "${sim[@]}"
  local start=$SECONDS code
  timeout "$case_limit" "$work/$class-updater" --console --port "$port" FULLAUTO \
    --log "$dir/run.log" </dev/null >"$dir/out.txt" 2>&1 &
  local updater=$!
  if [ "$fault" = killed ]; then
    # Past the first blocks: the programming step has begun (the console
    # prints its name first), and its first blocks take a fraction of a
    # second at any of these types' speeds.
    for _ in $(seq 600); do
      grep -q 'Programming' "$dir/out.txt" 2>/dev/null && break
      sleep 0.05
    done
    sleep 0.5
    kill -KILL "$simulator" 2>/dev/null
  fi
  wait "$updater"
  code=$?
  local seconds=$((SECONDS - start))
  isp_stop_process "$simulator"

  local flash=n.a.
  if [ -s "$dump" ]; then
    if area_equals "$class" "$dump" "$work/$class-new.img"; then
      flash=equal
    elif area_equals "$class" "$dump" "$work/$class-old.img"; then
      flash=old
    else
      flash=differs
    fi
  fi
  local verdict=PASS
  [ "$code" -eq "$expected" ] || verdict=FAIL
  case "$code" in
    5 | 6) [ "$flash" = equal ] || verdict=FAIL ;;
    3) [ "$flash" = old ] || verdict=FAIL ;;
  esac
  local last
  last=$(grep -v -e 'exit code' -e '^\S* \S*  port ' -e '^\S* \S* *$' "$dir/run.log" 2>/dev/null | tail -n 1 |
    cut -d' ' -f3- | tr -s ' ' | sed 's/^ //')
  local shown=$fault
  case "$fault" in lose=* | corrupt=* | noise*) shown="$fault seed $seed" ;; esac
  printf '%-5s %-4s %-26s %8s %4s  %-8s %4ss  %s  last: %s\n' "$class" "$type" "$shown" \
    "$expected" "$code" "$flash" "$seconds" "$verdict" "${last:-(none)}" >"$dir/result.txt"
}

filter="${FAULT_MATRIX_FILTER:-.}"
mapfile -t lines < <(grep -v '^\s*$' <<<"$cases" | grep -E -- "$filter")
printf '%-5s %-4s %-26s %8s %4s  %-8s %5s  %s\n' class type fault expected got flash time result
started=$SECONDS
running=0
id=0
for line in "${lines[@]}"; do
  id=$((id + 1))
  # shellcheck disable=SC2086
  run_case "$(printf '%02d' "$id")" $line 2>"$work/case-$id.err" &
  running=$((running + 1))
  if [ "$running" -ge 2 ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait
failed=0
for result in "$work"/*/result.txt; do
  cat "$result"
  grep -q '  FAIL  last:' "$result" && failed=$((failed + 1))
done
echo "${#lines[@]} cases in $((SECONDS - started)) s, $failed failed (folders in $work)"
[ "$failed" -eq 0 ]
