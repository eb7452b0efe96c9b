#!/usr/bin/env bash
# Cross-builds the Windows updater with MinGW-w64 and proves it under Wine:
# the cross-built tests, then an updater made from isp.exe updating a
# simulated keypad through COM5 (a pseudo-terminal), the same updater in a
# folder whose name has Polish letters reading its package and isp.ini, and
# the updater code-signed (osslsigncode, a throw-away certificate) updating a
# keypad again.
# One line per step; exits non-zero on any failure.
#
# BUILD_DIR: the Linux build, whose isp-pack and isp-devsim are used (built
# here when missing); WIN_BUILD_DIR: the cross build and the Wine prefix.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
build="${BUILD_DIR:-build}"
win="${WIN_BUILD_DIR:-build-win}"
jobs="${JOBS:-$(nproc)}"
work="$win/check"
log="$work/check.log"

isp_checks windows-check "$log"

scripts/deps.sh
mkdir -p "$work"
: >"$log"

isp_wine_prefix "$win/wine-prefix" "$log"
isp_wine_server "$log"
trap 'wineserver -k 2>/dev/null || true' EXIT

step "cross-building into $win"
isp_configure "$win" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DISP_WERROR=ON >>"$log" 2>&1 || fail "configuring"
cmake --build "$win" -j"$jobs" >>"$log" 2>&1 || fail "building"

step "running the cross-built tests under Wine"
scripts/run-tests.sh "$win" --timeout 300 --output-on-failure >"$work/ctest.log" 2>&1 ||
  { cat "$work/ctest.log" >&2; fail "the tests under Wine"; }
grep -E '^run-tests:|^[0-9]+% tests passed' "$work/ctest.log" | sed 's/^/windows-check:   /'

pack="$build/tools/isp-pack/isp-pack"
devsim="$build/tools/isp-devsim/isp-devsim"
if [ ! -x "$pack" ] || [ ! -x "$devsim" ]; then
  step "building the Linux isp-pack and isp-devsim in $build"
  isp_configure "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >>"$log" 2>&1 || fail "configuring"
  cmake --build "$build" -j"$jobs" --target isp-pack isp-devsim >>"$log" 2>&1 || fail "building"
fi

# The checks below run again only when a program they use, or this check,
# has changed since they last passed.
stamp="$work/passed.stamp"
inputs="$(sha256sum "$win/tools/isp/isp.exe" "$pack" "$devsim" scripts/windows-check.sh \
  scripts/windows-window-check.sh | sha256sum | cut -d' ' -f1)"
if [ "${ISP_ALL_TESTS:-0}" != 1 ] && [ "$(cat "$stamp" 2>/dev/null)" = "$inputs" ]; then
  step "the updater, isp-pack, isp-devsim and this check are as when it last passed"
  exit 0
fi
rm -f "$stamp"

# The updater as it ships: without the symbols of the debugging build.
exe="$work/isp.exe"
x86_64-w64-mingw32-strip -o "$exe" "$win/tools/isp/isp.exe"
step "isp.exe: $(stat -c %s "$exe") bytes stripped, imports" \
  "$(x86_64-w64-mingw32-objdump -p "$exe" | awk '/DLL Name/ {printf "%s ", $3}')"
"$pack" image --class A32 --type 1 --version 1.06 --date 2026-12-15 --text "keypad ENGLISH" \
  --seed 1 -o "$work/keypad.img" >>"$log"
"$pack" image --class A32 --type 1 --version 1.05 --date 2026-06-01 --text "keypad ENGLISH" \
  --seed 9 -o "$work/keypad-old.img" >>"$log"
rm -f "$work/upd.exe"
"$pack" build --tool "$exe" -o "$work/upd.exe" "$work/keypad.img" >>"$log" ||
  fail "isp-pack build with isp.exe"
step "made upd.exe from isp.exe with isp-pack build"

# The device: an LCD keypad (type 1, whose line speeds are standard rates)
# holding an older program, on a pseudo-terminal reached as COM5.
port="$(cd "$work" && pwd)/keypad-port"
flash="$work/keypad-flash.bin"
simulator=""
start_keypad() {
  rm -f "$flash"
  isp_start_device simulator "$port" "$work/isp-devsim.log" "$devsim" --type 1 \
    --image "$work/keypad-old.img" --dump "$flash" || fail "isp-devsim did not start"
  ln -sfn "$port" "$WINEPREFIX/dosdevices/com5"
}
stop_simulator() {
  isp_stop_process "$simulator"
  simulator=""
}
# Stops the keypad and holds its flash (isp-devsim --dump) against the program carried.
check_flash() {
  stop_simulator
  cmp -s "$flash" "$work/keypad.img" || fail "the keypad's flash differs from the program carried"
  step "the keypad's flash (isp-devsim --dump) equals the program carried"
}
trap 'stop_simulator; isp_stop_process "${second:-}"; wineserver -k 2>/dev/null || true' EXIT

# Runs a Windows program of the check, output to a file; its exit code.
run() {
  local out=$1
  shift
  local code=0
  wine "$@" >"$out" 2>&1 </dev/null || code=$?
  echo "$code"
}
expect_code() {
  local what=$1 expected=$2 code=$3 out=$4
  if [ "$code" -ne "$expected" ]; then
    cat "$out" >&2
    fail "$what: exit code $code, not $expected"
  fi
  step "$what: exit code $code"
}
# Updates the keypad with the updater $1 (its outputs named after $2): the
# older program is replaced (6), then found the same (5).
update_twice() {
  local exe=$1 name=$2 code
  code=$(run "$work/$name-1.txt" "$exe" --console --port COM5 FULLAUTO)
  expect_code "$(basename "$exe") --console --port COM5 FULLAUTO (keypad v1.05)" 6 "$code" \
    "$work/$name-1.txt"
  code=$(run "$work/$name-2.txt" "$exe" --console --port COM5 FULLAUTO)
  expect_code "the same again (keypad now v1.06)" 5 "$code" "$work/$name-2.txt"
}

: >"$work/isp-devsim.log"
start_keypad
update_twice "$work/upd.exe" update

# The run's events and its report line on the same COM port: stdout holds
# JSON lines alone, and the report a line for the run.
events="$work/events.jsonl"
report="$work/report.jsonl"
rm -f "$report"
code=0
wine "$work/upd.exe" --console --port COM5 --events json --report "$report" FULLAUTO \
  >"$events" 2>"$work/events-stderr.txt" </dev/null || code=$?
expect_code "upd.exe --console --port COM5 --events json --report FILE FULLAUTO" 5 "$code" \
  "$work/events-stderr.txt"
python3 - "$events" "$report" <<'PYTHON' || fail "the events or the report of upd.exe"
import json, sys
events = [json.loads(line) for line in open(sys.argv[1], encoding="utf-8") if line.strip()]
assert events and events[-1]["event"] == "run_ended" and events[-1]["exit_code"] == 5, events[-1:]
assert all(e["schema"] == 1 and e["port"] in (None, "COM5") for e in events)
reports = [json.loads(line) for line in open(sys.argv[2], encoding="utf-8")]
assert len(reports) == 1 and reports[0]["exit_code"] == 5 and reports[0]["port"] == "COM5", reports
PYTHON
step "  $(wc -l <"$events") event lines parse as JSON; the report holds the run's line"

# Two ports in one command: a second keypad, with the older program, on
# COM6, beside the one on COM5 that holds the program already. Each port's
# updater is a child process of the command; the exit code is the worse of
# theirs (5 beside 6).
port2="$(cd "$work" && pwd)/keypad2-port"
flash2="$work/keypad2-flash.bin"
second=""
rm -f "$flash2"
isp_start_device second "$port2" "$work/isp-devsim.log" "$devsim" --type 1 \
  --image "$work/keypad-old.img" --dump "$flash2" || fail "the second isp-devsim did not start"
ln -sfn "$port2" "$WINEPREFIX/dosdevices/com6"
code=$(run "$work/two-ports.txt" "$work/upd.exe" --console --port COM5 --port COM6 FULLAUTO)
expect_code "upd.exe --console --port COM5 --port COM6 FULLAUTO" 5 "$code" "$work/two-ports.txt"
for ended in "COM5: ended 5" "COM6: ended 6"; do
  grep -q "$ended" "$work/two-ports.txt" || { cat "$work/two-ports.txt" >&2; fail "no \"$ended\""; }
done
isp_stop_process "$second"
cmp -s "$flash2" "$work/keypad.img" || fail "the second keypad's flash differs from the program"
step "  COM5 ended 5 and COM6 ended 6, whose keypad's flash equals the program carried"

# A log that names a device is refused before anything is opened or written:
# COM5 is the keypad's own line.
for name in NUL CON AUX COM5 'nul.txt' '\\.\COM5'; do
  code=$(run "$work/log-device.txt" "$work/upd.exe" --console --port COM5 --log "$name" FULLAUTO)
  expect_code "upd.exe --log $name" 64 "$code" "$work/log-device.txt"
done

# The updater in a folder named with Polish letters: it reads its own file
# and the isp.ini beside it, whose [ports] entry sends COM 7 to COM5.
folder="$work/Aktualizacja-żółw"
rm -rf "$folder"
mkdir -p "$folder"
cp "$work/upd.exe" "$folder/upd.exe"
code=$(run "$work/list.txt" "$folder/upd.exe" --list)
expect_code "Aktualizacja-żółw/upd.exe --list" 0 "$code" "$work/list.txt"
grep -q "keypad ENGLISH" "$work/list.txt" || { cat "$work/list.txt" >&2; fail "the list"; }
step "  $(head -n 1 "$work/list.txt" | tr -d '\r')"
code=$(run "$work/no-ini.txt" "$folder/upd.exe" --console 7 FULLAUTO)
expect_code "Aktualizacja-żółw/upd.exe --console 7 FULLAUTO without isp.ini (COM7 absent)" 2 \
  "$code" "$work/no-ini.txt"
printf '[ports]\r\nCOM7 = COM5\r\n' >"$folder/isp.ini"
code=$(run "$work/ini.txt" "$folder/upd.exe" --console 7 FULLAUTO)
expect_code "the same with isp.ini \"[ports] COM7 = COM5\" beside it" 5 "$code" "$work/ini.txt"
check_flash

# The updater code-signed as a maker ships it, with a throw-away certificate:
# the signature follows the package, and the updater still finds its package.
signed="$work/upd-signed.exe"
rm -f "$signed" "$work/sign-key.pem" "$work/sign-cert.pem"
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=isp windows-check" \
  -keyout "$work/sign-key.pem" -out "$work/sign-cert.pem" >>"$log" 2>&1 || fail "openssl req"
osslsigncode sign -certs "$work/sign-cert.pem" -key "$work/sign-key.pem" -n "isp updater" \
  -in "$work/upd.exe" -out "$signed" >>"$log" 2>&1 || fail "osslsigncode sign"
osslsigncode verify -CAfile "$work/sign-cert.pem" -in "$signed" >>"$log" 2>&1 ||
  fail "osslsigncode verify"
step "signed upd.exe with osslsigncode: the signature verifies"
if ! "$pack" list "$signed" >"$work/signed-list.txt" 2>&1 ||
  ! grep -q "keypad ENGLISH" "$work/signed-list.txt" ||
  ! grep -q "code-signed" "$work/signed-list.txt"; then
  cat "$work/signed-list.txt" >&2
  fail "isp-pack list of the signed updater"
fi
step "isp-pack list reads the signed updater: $(grep code-signed "$work/signed-list.txt")"
code=$(run "$work/signed-list-wine.txt" "$signed" --list)
expect_code "upd-signed.exe --list" 0 "$code" "$work/signed-list-wine.txt"
start_keypad
update_twice "$signed" signed-update
check_flash
trap 'wineserver -k 2>/dev/null || true' EXIT

# The same updater in its window, on a virtual display.
scripts/windows-window-check.sh "$work/upd.exe" "$devsim" "$work/keypad.img" \
  "$work/keypad-old.img" "$work"
printf '%s\n' "$inputs" >"$stamp"
step "passed"
