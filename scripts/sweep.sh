#!/usr/bin/env bash
# A longer sweep of generated programs than the test run makes: every image
# class, written into a simulated device and found the same again, for each
# seed. Seeds are the arguments, or 20 random ones. Prints every seed that
# failed (run it again with that seed to see why) and ends 1 if any did.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
[ -x "$build/tests/test_run" ] || scripts/build.sh
if [ "$#" -gt 0 ]; then
  seeds=("$@")
else
  seeds=()
  for _ in $(seq 20); do seeds+=("$(( (RANDOM << 15 | RANDOM) ))"); done
fi
failed=()
start=$(date +%s)
for seed in "${seeds[@]}"; do
  if ! ISP_SWEEP_SEEDS="$seed" "$build/tests/test_run" --gtest_filter='*ProgramSweep*' \
      --gtest_brief=1 >/dev/null 2>&1; then
    failed+=("$seed")
    echo "seed $seed FAILED: ISP_SWEEP_SEEDS=$seed $build/tests/test_run --gtest_filter='*ProgramSweep*'"
  fi
done
echo "${#seeds[@]} seeds, 14 classes, $(( ${#seeds[@]} * 14 * 6 )) programs written and compared" \
     "in $(( $(date +%s) - start )) s; ${#failed[@]} failed"
[ "${#failed[@]}" -eq 0 ]
