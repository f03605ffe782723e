#!/usr/bin/env bash
# Load test of the HTTP server: GET /api/status from a fake backend on loopback, with wrk at 1, 8 and 64
# connections for a bounded time each; prints requests per second and the server's memory afterwards.
# Usage: bench/PrintServer/wrk.sh [build folder] [seconds per run]
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build}"
seconds="${2:-5}"

command -v wrk >/dev/null || { echo "wrk is missing: run scripts/setup.sh" >&2; exit 1; }
cmake --build "$build" --target PrintServerBenchServer >/dev/null
server="$build/bench/PrintServer/PrintServerBenchServer"

out="$(mktemp)"
"$server" 0 >"$out" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; rm -f "$out"' EXIT
for _ in $(seq 100); do
  grep -q '^listening' "$out" && break
  sleep 0.05
done
port="$(sed -n 's/^listening //p' "$out")"
[ -n "$port" ] || { echo "the server did not start: $(cat "$out")" >&2; exit 1; }

rss() { sed -n "s/^$1:[[:space:]]*//p" "/proc/$pid/status"; }
echo "server pid $pid on 127.0.0.1:$port, before: VmRSS $(rss VmRSS)"
for connections in 1 8 64; do
  threads=$(( connections < 4 ? connections : 4 ))
  rps="$(timeout $(( seconds + 30 )) wrk -t"$threads" -c"$connections" -d"${seconds}s" --timeout 5s \
           "http://127.0.0.1:$port/api/status" | sed -n 's/^Requests\/sec:[[:space:]]*//p')"
  echo "connections $connections: $rps requests/s; server VmRSS $(rss VmRSS), VmHWM $(rss VmHWM)"
done
