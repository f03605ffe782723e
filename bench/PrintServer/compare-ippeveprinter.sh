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

export QUILLOP_BENCH="$bench" WORK="$work"
unshare --net --mount --fork bash -euo pipefail -c '
  cd "$WORK"
  pids=()
  stop() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; wait 2>/dev/null || true; }
  trap stop EXIT
  ip link set lo up; ip link set lo multicast on; ip route add 224.0.0.0/4 dev lo
  mount -t tmpfs tmpfs /run/dbus 2>/dev/null || { mkdir -p /run/dbus; mount -t tmpfs tmpfs /run/dbus; }
  mkdir -p /run/avahi-daemon; mount -t tmpfs tmpfs /run/avahi-daemon
  dbus-daemon --system --fork --print-pid > dbus.pid
  pids+=("$(cat dbus.pid)")
  printf "[server]\nuse-ipv4=yes\nuse-ipv6=no\nallow-interfaces=lo\n[publish]\npublish-workstation=no\n" > avahi.conf
  avahi-daemon --no-drop-root --no-chroot --no-rlimits -f avahi.conf > avahi.log 2>&1 &
  pids+=("$!")
  sleep 1
  mkdir spool
  port=8632
  ippeveprinter -r _print -n localhost -p "$port" -d "$PWD/spool" -k -f image/pwg-raster,image/urf,image/jpeg \
    -F image/pwg-raster -M Quillop -m "MXW-W5 Thermal Printer" "Reference" > ippeve.log 2>&1 &
  pids+=("$!")
  for _ in $(seq 50); do
    ipptool -T 2 "ipp://127.0.0.1:$port/ipp/print" get-printer-attributes.test > /dev/null 2>&1 && break
    sleep 0.2
  done
  ipptool -T 2 "ipp://127.0.0.1:$port/ipp/print" get-printer-attributes.test > /dev/null ||
    { echo "ippeveprinter did not come up:" >&2; cat ippeve.log >&2; exit 1; }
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
