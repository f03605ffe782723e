#!/usr/bin/env bash
# Runs the whole test suite again and again on a few cores that a CPU load keeps busy at the same time, the way a
# small, loaded CI machine runs it, to find the tests that pass only when the machine is idle. Each run gets the
# tests at twice as many at once as there are cores, beside `stress-ng` with one worker per core, all pinned to
# the same cores. Prints what failed in each run and keeps each run's output in $BUILD/stress/.
#
#   bash scripts/stress-tests.sh [RUNS] [ctest arguments...]
#
# RUNS is 10 unless given; further arguments go to ctest (`-L X11`, `-R Server`). CPUS picks the cores (a
# taskset list, "0,1" unless set), BUILD the build folder ("build"). Exits non-zero when any run failed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs=${1:-10}
shift || true
cpus=${CPUS:-0,1}
build=${BUILD:-build}
cd "$root"

if ! command -v stress-ng >/dev/null; then
  echo "stress-ng is missing: bash scripts/setup.sh installs it" >&2
  exit 2
fi
cores=$(taskset -c "$cpus" nproc)
# The logs of each set of cores apart.
logs="$build/stress/cores-${cpus//[^0-9]/_}"
mkdir -p "$logs"

# One series at a time in a build folder: the cases share what lies in it (the install case writes its manifest
# there, and ctest writes the lists of cases it reads when a test program was built since). Series at once on
# other cores each need a build folder of their own (BUILD).
exec 9>"$build/.stress.lock"
if ! flock -n 9; then
  echo "another series runs in $build: give this one a build folder of its own (BUILD=...)" >&2
  exit 2
fi

# The load runs for the whole series and is stopped (its own process group: stress-ng and its workers) at the end,
# whatever way the script ends.
setsid taskset -c "$cpus" stress-ng --cpu "$cores" --quiet &
load=$!
trap 'kill -TERM -- "-$load" 2>/dev/null || true; wait "$load" 2>/dev/null || true' EXIT

failed_runs=0
summary=()
for run in $(seq 1 "$runs"); do
  log="$logs/run-$run.log"
  start=$(date +%s)
  status=0
  taskset -c "$cpus" ctest --test-dir "$build" -j "$((cores * 2))" --output-on-failure "$@" >"$log" 2>&1 || status=$?
  took=$(($(date +%s) - start))
  # ctest lists the failed tests after "The following tests FAILED:", one a line, as "<number> - <name> (<why>)".
  failures=$(sed -n '/^The following tests FAILED:/,$p' "$log" | sed -n 's/^[[:space:]]*[0-9]* - \(.*\)$/\1/p')
  tally=$(grep -E '^[0-9]+% tests passed' "$log" || echo "ctest ended with status $status")
  lines=("run $run (${took} s): $tally")
  if [ "$status" -ne 0 ]; then
    failed_runs=$((failed_runs + 1))
    while IFS= read -r failure; do
      if [ -n "$failure" ]; then lines+=("    $failure"); fi
    done <<<"$failures"
  fi
  printf '%s\n' "${lines[@]}"
  summary+=("${lines[@]}")
done

echo
echo "$runs runs on cores $cpus with -j $((cores * 2)) beside stress-ng --cpu $cores; logs in $logs/"
printf '%s\n' "${summary[@]}"
if [ "$failed_runs" -ne 0 ]; then
  echo "$failed_runs of $runs runs failed"
  exit 1
fi
echo "every run passed"
