#!/usr/bin/env bash
# Requests per second of the application's print server (started headless, the local API and AirPrint on) against
# CUPS's ippeveprinter, on an equal footing: every request asks for "Connection: close", so that both servers
# answer it on a new connection (ours always closes after its answer); wrk at 1, 8 and 64 connections. Loads:
# Get-Printer-Attributes asking for four attributes and for "all", and our GET /api/status beside the reference's
# four-attribute request. Every load
# runs on every server in turn, round after round, so that the servers share the machine's noise; the table shows
# the median of the rounds, their spread, and the ratio to the reference. With --before the same loads also run on
# a second build of the application (an older one) in the same rounds. Ends with each application's VmHWM.
# Everything runs in a network namespace of its own. Needs root (unshare), wrk, ippeveprinter and ipptool.
# Usage: bench/PrintServer/throughput-ippeveprinter.sh [--seconds N] [--rounds N] [--cpus LIST]
#                                                      [--before PROGRAM] [build folder]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
seconds=3
rounds=3
cpus=""
before=""
build="build"
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    --cpus) cpus="$2"; shift 2 ;;
    --before) before="$(realpath "$2")"; shift 2 ;;
    *) build="$1"; shift ;;
  esac
done
program="$(realpath "$build")/quillop"
[ -x "$program" ] || { echo "build the application first: $program is missing" >&2; exit 1; }
[ -z "$before" ] || [ -x "$before" ] || { echo "$before is not a program" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "needs root for its network namespace (unshare)" >&2; exit 1; }
for tool in wrk ippeveprinter ipptool avahi-daemon dbus-daemon; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/setup.sh" >&2; exit 1; }
done

work="$(mktemp -d /tmp/quillop-throughput-XXXXXX)"
trap 'rm -rf "$work"' EXIT
pin=()
[ -z "$cpus" ] || pin=(taskset -c "$cpus")

export WORK="$work" HERE="$here" PROGRAM="$program" BEFORE="$before" SECONDS_PER_LOAD="$seconds" ROUNDS="$rounds"
"${pin[@]}" unshare --net --mount --fork bash -euo pipefail -c '
  cd "$WORK"
  namespace_pids=()
  stop() { for pid in "${namespace_pids[@]}"; do kill "$pid" 2>/dev/null || true; done; wait 2>/dev/null || true; }
  trap stop EXIT
  source "$HERE/ippeveprinter-namespace.sh"
  # A new connection a request makes tens of thousands of short connections a second.
  sysctl -q -w net.ipv4.ip_local_port_range="1024 65000" net.ipv4.tcp_tw_reuse=1
  start_namespace_daemons
  start_ippeveprinter 8632 "$PWD/spool"

  declare -A ports=([reference]=8632)
  servers=(reference)
  start_application() {
    local name="$1" program="$2" port="$3" home="$WORK/$1"
    mkdir -p "$home/config/Quillop" "$home/data" "$home/cache" "$home/state" "$home/runtime"
    chmod 700 "$home/runtime"
    printf "[General]\nserverEnabled=true\nserverPort=%s\nairPrintEnabled=true\n" "$port" > "$home/config/Quillop/Quillop.conf"
    env HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
      XDG_STATE_HOME="$home/state" XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM=offscreen \
      DBUS_SESSION_BUS_ADDRESS="unix:path=$home/runtime/no-bus" DBUS_SYSTEM_BUS_ADDRESS="unix:path=$home/runtime/no-bus" \
      "$program" > "$name.log" 2>&1 &
    namespace_pids+=("$!")
    echo "$!" > "$name.pid"
    for _ in $(seq 100); do
      wrk -t1 -c1 -d1s "http://127.0.0.1:$port/api/status" > /dev/null 2>&1 && break
      sleep 0.1
    done
    ports[$name]="$port"
    servers+=("$name")
  }
  start_application ours "$PROGRAM" 8631
  [ -z "$BEFORE" ] || start_application before "$BEFORE" 8633

  # The IPP requests, one file per server (the printer-uri names its port).
  python3 - <<"PY"
import struct, sys
ports = {"reference": 8632, "ours": 8631, "before": 8633}
def attribute(tag, name, values):
    out = b""
    for i, value in enumerate(values):
        n = name.encode() if i == 0 else b""
        out += struct.pack(">BH", tag, len(n)) + n + struct.pack(">H", len(value)) + value.encode()
    return out
for server, port in ports.items():
    for load, names in (("four", ["printer-state", "printer-state-reasons", "printer-state-message",
                                  "printer-is-accepting-jobs"]), ("all", ["all"])):
        body = struct.pack(">BBHI", 2, 0, 0x000B, 1) + b"\x01"
        body += attribute(0x47, "attributes-charset", ["utf-8"])
        body += attribute(0x48, "attributes-natural-language", ["en"])
        body += attribute(0x45, "printer-uri", ["ipp://127.0.0.1:%d/ipp/print" % port])
        body += attribute(0x44, "requested-attributes", names)
        open("%s-%s.ipp" % (server, load), "wb").write(body + b"\x03")
PY

  # CUPS 2.4.2 ippeveprinter can crash under many clients: a load during which it did runs again on a new one.
  # A crashed child stays a zombie until it is waited for, and kill -0 still finds it.
  alive() { [ -r "/proc/$1/status" ] && ! grep -q "^State:[[:space:]]*Z" "/proc/$1/status"; }
  load() {
    local attempt
    for attempt in 1 2 3; do
      if [ "$1" = reference ] && ! alive "$ippeveprinter_pid"; then
        echo "ippeveprinter crashed; started again" >> crashes.txt
        start_ippeveprinter 8632 "$PWD/spool"
      fi
      run_load "$@"
      [ "$1" != reference ] || alive "$ippeveprinter_pid" && break
      sed -i "\$d" results.txt
    done
  }
  run_load() {
    local server="$1" request="$2" clients="$3" port="${ports[$1]}" threads out
    threads=$(( clients < 4 ? clients : 4 ))
    local wrk=(wrk -t"$threads" -c"$clients" -d"${SECONDS_PER_LOAD}s" --timeout 5s)
    if [ "$request" = status ]; then
      out="$("${wrk[@]}" -H "Connection: close" "http://127.0.0.1:$port/api/status" 2>&1 || true)"
    else
      out="$(IPP_REQUEST="$server-$request.ipp" CONNECTION_CLOSE=1 "${wrk[@]}" -s "$HERE/ipp-request.lua" \
             "http://127.0.0.1:$port/ipp/print" 2>&1 || true)"
    fi
    local rps errors bad
    rps="$(sed -n "s/^Requests\/sec:[[:space:]]*//p" <<< "$out")"
    bad="$(sed -n "s/^[[:space:]]*Non-2xx or 3xx responses:[[:space:]]*//p" <<< "$out")"
    errors="$(sed -n "s/^[[:space:]]*Socket errors: //p" <<< "$out" | tr -d " ")"
    echo "$server $request $clients ${rps:-0} ${bad:-0} ${errors:-none}" >> results.txt
  }
  for round in $(seq "$ROUNDS"); do
    # The servers take turns in a different order each round.
    order=("${servers[@]:round % ${#servers[@]}}" "${servers[@]:0:round % ${#servers[@]}}")
    for request in four all status; do
      for clients in 1 8 64; do
        for server in "${order[@]}"; do
          [ "$request" != status ] || [ "$server" != reference ] || continue
          load "$server" "$request" "$clients"
        done
      done
    done
  done
  for server in "${servers[@]:1}"; do
    echo "$server $(sed -n "s/^VmHWM:[[:space:]]*//p" "/proc/$(cat "$server.pid")/status")" >> memory.txt
  done
'
[ ! -f "$work/crashes.txt" ] || echo "ippeveprinter crashed $(wc -l < "$work/crashes.txt") times; those loads ran again"
python3 - "$work/results.txt" "$work/memory.txt" "$cpus" "$seconds" <<'PY'
import statistics, sys
from collections import defaultdict
runs = defaultdict(list)
problems = []
for line in open(sys.argv[1]):
    server, request, clients, rps, bad, errors = line.split()
    runs[(server, request, int(clients))].append(float(rps))
    if bad != "0" or errors != "none":
        problems.append(f"{server} {request} {clients} clients: {bad} answers not 2xx, socket errors {errors}")
servers = [s for s in ("ours", "before") if any(k[0] == s for k in runs)]
titles = {"four": "Get-Printer-Attributes, 4 attributes", "all": 'Get-Printer-Attributes, "all"',
          "status": "GET /api/status (reference: 4 attributes)"}
def cell(values):
    m = statistics.median(values)
    return f"{m / 1000:.1f}k ({min(values) / 1000:.1f}–{max(values) / 1000:.1f})"
print(f"wrk {sys.argv[4]} s a load, median of {len(runs[('reference', 'four', 1)])} rounds (spread);"
      f" CPUs: {sys.argv[3] or 'all'}")
head = "| request | clients | ippeveprinter | " + " | ".join(f"{s} | ratio {s}" for s in servers) + " |"
print(head)
print("|" + "---|" * (head.count("|") - 1))
for request in ("four", "all", "status"):
    for clients in (1, 8, 64):
        ref = runs[("reference", "four" if request == "status" else request, clients)]
        row = f"| {titles[request]} | {clients} | {cell(ref)} |"
        for s in servers:
            ours = runs[(s, request, clients)]
            row += f" {cell(ours)} | {statistics.median(ours) / statistics.median(ref):.2f} |"
        print(row)
for line in open(sys.argv[2]):
    print("VmHWM after the loads, " + line.strip())
for p in problems:
    print("problem: " + p)
PY
