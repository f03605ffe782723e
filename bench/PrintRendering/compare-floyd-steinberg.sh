#!/usr/bin/env bash
# Runs our Floyd–Steinberg and ImageMagick's (`convert … -dither FloydSteinberg -remap pattern:gray50`) on the
# same 384 × 8000 picture in one benchmark run, and prints how many times faster ours is: against the whole
# convert process, and against convert less its cost on a 1 × 1 picture.
# Usage: bench/PrintRendering/compare-floyd-steinberg.sh [build folder]
set -euo pipefail
build="${1:-build}"
"$build/bench/PrintRendering/PrintRenderingBench" \
  --benchmark_filter='halftone/floydSteinberg|imageMagick' --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true --benchmark_format=json |
python3 -c '
import json, sys
runs = {b["run_name"]: b["real_time"] for b in json.load(sys.stdin)["benchmarks"] if b.get("aggregate_name") == "median"}
ours = runs["halftone/floydSteinberg"]
theirs = runs["imageMagick/floydSteinberg/manual_time"]
baseline = runs["imageMagick/processBaseline/manual_time"]
print(f"Floyd-Steinberg, 384 x 8000: ours {ours:.1f} ms, ImageMagick {theirs:.1f} ms (process alone {baseline:.1f} ms)")
print(f"ratio ImageMagick / ours: {theirs / ours:.1f} x whole process, {(theirs - baseline) / ours:.1f} x less process start")
'
