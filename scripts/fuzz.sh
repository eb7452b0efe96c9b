#!/usr/bin/env bash
# Builds the fuzzing harnesses (clang, address and undefined-behaviour
# sanitizers) and runs each for SECONDS on its corpus in fuzz/corpus/NAME,
# FUZZ_JOBS harnesses at once (default 1). After its run each corpus is
# minimised: libFuzzer's merge keeps, in a fresh folder that then replaces
# the old, only the inputs that reach coverage no smaller set reaches. Ends
# non-zero when any harness finds a fault; the input that shows it is left
# in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:?usage: [FUZZ_JOBS=N] scripts/fuzz.sh SECONDS [HARNESS...]}"
shift
build="${FUZZ_BUILD_DIR:-build-fuzz}"
jobs="${FUZZ_JOBS:-1}"
# One input that runs longer than this is reported as a hang.
input_timeout="${FUZZ_INPUT_TIMEOUT:-25}"
scripts/deps.sh
# libFuzzer comes with clang's runtime libraries.
if ! command -v clang++ >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get install -y clang
fi
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DISP_FUZZ=ON -DISP_BUILD_TESTS=OFF -DISP_BUILD_BENCH=OFF >/dev/null
harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  mapfile -t harnesses < <(cd fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')
fi
cmake --build "$build" -j"${FUZZ_BUILD_JOBS:-2}" --target "${harnesses[@]}" \
  record_device_replies >/dev/null
findings="$build/findings"
mkdir -p "$findings"

# Seeds that a mutation of nothing would not find: the bytes simulated
# devices send in whole runs.
seed_corpus() {
  local name="$1" corpus="$2"
  if [ "$name" = fuzz_device_replies ] && [ -z "$(ls -A "$corpus")" ]; then
    "$build/fuzz/record_device_replies" "$corpus" >"$findings/$name.seeds.log" ||
      echo "$name: some seeds were not recorded (see $findings/$name.seeds.log)" >&2
  fi
}

# Runs one harness, then minimises its corpus; leaves one summary line in
# findings/NAME.summary.
fuzz_one() {
  local name="$1"
  local corpus="fuzz/corpus/${name#fuzz_}"
  local log="$findings/$name.log" fresh="$build/merge/$name"
  local verdict="ok"
  mkdir -p "$corpus"
  seed_corpus "$name" "$corpus"
  if ! "$build/fuzz/$name" -max_total_time="$seconds" -timeout="$input_timeout" \
      -print_final_stats=1 -artifact_prefix="$findings/$name-" "$corpus" >"$log" 2>&1; then
    verdict="FAULT FOUND (see $log)"
  fi
  rm -rf "$fresh"
  mkdir -p "$fresh"
  if "$build/fuzz/$name" -merge=1 -timeout="$input_timeout" \
      -artifact_prefix="$findings/$name-merge-" "$fresh" "$corpus" >"$log.merge" 2>&1; then
    rm -rf "$corpus"
    cp -r "$fresh" "$corpus"
  else
    verdict="$verdict; merge failed (see $log.merge), corpus kept"
  fi
  local runs cov ft inputs bytes
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || true)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || true)
  inputs=$(find "$corpus" -type f | wc -l)
  bytes=$(find "$corpus" -type f -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }')
  echo "$name: $verdict, ${seconds} s, ${runs:-?} executions, cov ${cov:-?}, ft ${ft:-?}," \
    "corpus $inputs inputs, $bytes bytes" >"$findings/$name.summary"
}

for name in "${harnesses[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
    wait -n || true
  done
  rm -f "$findings/$name.summary"
  fuzz_one "$name" &
done
wait

failed=0
for name in "${harnesses[@]}"; do
  summary="$findings/$name.summary"
  if [ -f "$summary" ]; then
    cat "$summary"
    grep -q "FAULT FOUND" "$summary" && failed=1
  else
    echo "$name: no summary (the run broke off)"
    failed=1
  fi
done
exit $failed
