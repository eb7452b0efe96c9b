#!/usr/bin/env bash
# Builds the fuzzing harnesses (clang, address and undefined-behaviour
# sanitizers) and runs each for SECONDS on its corpus in fuzz/corpus/NAME,
# which keeps what it learns. Ends non-zero when any harness finds a fault;
# the input that shows it is left in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:?usage: scripts/fuzz.sh SECONDS [HARNESS...]}"
shift
build="${FUZZ_BUILD_DIR:-build-fuzz}"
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
cmake --build "$build" -j"$(nproc)" --target "${harnesses[@]}" >/dev/null
mkdir -p "$build/findings"
failed=0
for name in "${harnesses[@]}"; do
  corpus="fuzz/corpus/${name#fuzz_}"
  mkdir -p "$corpus"
  log="$build/findings/$name.log"
  if "$build/fuzz/$name" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$build/findings/$name-" "$corpus" >"$log" 2>&1; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || true)
    echo "$name: ok, ${runs:-?} runs, coverage ${cov:-?} edges, corpus $(ls "$corpus" | wc -l) inputs"
  else
    echo "$name: FAULT FOUND (see $log)"
    failed=1
  fi
done
exit $failed
