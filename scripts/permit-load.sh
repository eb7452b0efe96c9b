#!/usr/bin/env bash
# The permission server under load and abuse: isp-permit on 127.0.0.1 (a port
# of the system's choice) granting every request, and bench_permit_load
# against it in four phases of PERMIT_LOAD_SECONDS (8) each: well-formed
# requests only; beside silent connections, one byte a second, oversized and
# malformed requests and requests broken off half-way; beside a flood of
# silent connections (more than the server's own descriptor limit, which is
# set to PERMIT_LOAD_FILES, 1024, as on a stock system); and alone again.
# Prints the client's figures per phase, the most connections the server
# held at once (its open descriptors, sampled), its peak memory (VmHWM) and
# whether it was still running at the end. Ends non-zero when the server
# died, or a well-formed request was answered wrongly or after more than the
# updater's attempt time (3 s), or a phase got no answers at all.
#
# Usage: scripts/permit-load.sh [BUILD_DIR]    (or $BUILD_DIR; default build)
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
build="${1:-${BUILD_DIR:-build}}"
server_bin="$build/tools/isp-permit/isp-permit"
client_bin="$build/bench/bench_permit_load"
if [ ! -x "$server_bin" ] || [ ! -x "$client_bin" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  nice cmake --build "$build" -j2 --target isp-permit bench_permit_load
fi
seconds="${PERMIT_LOAD_SECONDS:-8}"
files="${PERMIT_LOAD_FILES:-1024}"
work="$build/permit-load"
mkdir -p "$work"

# The server with the descriptor limit of a stock system.
# shellcheck disable=SC2086
(ulimit -n "$files" && exec "$server_bin" --listen 127.0.0.1 --port 0 --allow-all ${PERMIT_LOAD_SERVER_ARGS:-}) \
  >"$work/server.log" 2>&1 &
server=$!
stop_server() { kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; }
trap stop_server EXIT
port=
for _ in $(seq 100); do
  port=$(sed -n 's/^isp-permit: listening on port //p' "$work/server.log")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "isp-permit did not start (see $work/server.log)" >&2; exit 1; }
echo "isp-permit pid $server on 127.0.0.1:$port, descriptor limit $files"

# The server's open descriptors (its connections, plus a few of its own),
# sampled every 100 ms into a file until the client ends.
sample_descriptors() {
  local most=0 count
  while kill -0 "$server" 2>/dev/null; do
    count=$(find "/proc/$server/fd" -mindepth 1 -maxdepth 1 2>/dev/null | wc -l)
    [ "$count" -gt "$most" ] && most=$count && echo "$most" >"$work/most-fds"
    sleep 0.1
  done
}
echo 0 >"$work/most-fds"
sample_descriptors &
sampler=$!

started=$SECONDS
timeout $((seconds * 4 + 60)) "$client_bin" --port "$port" --seconds "$seconds"
client_code=$?
kill "$sampler" 2>/dev/null
wait "$sampler" 2>/dev/null

alive=yes
kill -0 "$server" 2>/dev/null || alive=no
peak=$(sed -n 's/^VmHWM:\s*//p' "/proc/$server/status" 2>/dev/null)
echo "server: most descriptors open at once $(cat "$work/most-fds"), peak memory ${peak:-n.a.}," \
  "still running: $alive; $((SECONDS - started)) s"
grep -c 'unreadable request' "$work/server.log" | sed 's/^/server: unreadable requests logged /'
[ "$alive" = yes ] && [ "$client_code" -eq 0 ]
