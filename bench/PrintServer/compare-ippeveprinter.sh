#!/usr/bin/env bash
# Get-Printer-Attributes requests per second: our queue behind the application's HTTP server and CUPS's
# ippeveprinter, measured in one benchmark run with the same client (a new loopback connection per request), and
# the ratio. Everything runs in a network namespace of its own (ippeveprinter needs avahi-daemon, which needs a
# system bus and multicast), so nothing is reachable from outside and nothing collides with the host.
# Needs root (unshare). Usage: bench/PrintServer/compare-ippeveprinter.sh [build folder]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
bench="$build/bench/PrintServer/PrintServerBench"
[ -x "$bench" ] || { echo "build PrintServerBench first" >&2; exit 1; }
work="$(mktemp -d /tmp/quillop-ippeve-XXXXXX)"
trap 'rm -rf "$work"' EXIT

export QUILLOP_BENCH="$bench" WORK="$work" NAMESPACE_SH="$(cd "$(dirname "$0")" && pwd)/ippeveprinter-namespace.sh"
unshare --net --mount --fork bash -euo pipefail -c '
  cd "$WORK"
  namespace_pids=()
  stop() { for pid in "${namespace_pids[@]}"; do kill "$pid" 2>/dev/null || true; done; wait 2>/dev/null || true; }
  trap stop EXIT
  source "$NAMESPACE_SH"
  start_namespace_daemons
  port=8632
  start_ippeveprinter "$port" "$PWD/spool"
  QUILLOP_BENCH_IPPEVEPRINTER="127.0.0.1:$port" "$QUILLOP_BENCH" --benchmark_filter=getPrinterAttributes \
    --benchmark_min_time=2 --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
    --benchmark_format=json > results.json
'
python3 - "$work/results.json" <<'PY'
import json, sys
runs = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") == "median":
        runs[b["run_name"]] = (b["items_per_second"], b.get("answer_bytes", 0), b.get("failed", 0))
def line(name, run):
    return f"{name} {run[0]:.0f} req/s ({run[1]:.0f} bytes an answer, {run[2]:.0f} failed)"
ours = runs["getPrinterAttributes/quillop/real_time/threads:1"]
theirs = runs["getPrinterAttributes/ippeveprinter/real_time/threads:1"]
print("1 client: " + line("ours", ours) + ", " + line("ippeveprinter", theirs))
print(f"ratio ours / ippeveprinter: {ours[0] / theirs[0]:.2f}")
print("4 clients: " + line("ours", runs["getPrinterAttributes/quillop/real_time/threads:4"]) +
      " (ippeveprinter is measured with one client only: it crashed under four)")
PY
