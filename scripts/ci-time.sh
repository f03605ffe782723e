#!/usr/bin/env bash
# Times CI as the smallest machine runs it: `bash .ci/run` in a fresh clone of the commit checked out here, with
# the compiler cache off and on two cores. The clone is made in a new temporary folder and removed afterwards
# (KEEP=1 keeps it; CPUS picks two other cores than 0,1); the display faces already installed here are copied in, so that the timing does not
# include fetching them. Each step's wall and CPU time (user+sys) is printed at the end.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
clone=$(mktemp -d "${TMPDIR:-/tmp}/quillop-ci-XXXXXX")
if [ "${KEEP:-}" != 1 ]; then
  trap 'rm -rf "$clone"' EXIT
fi
git clone -q "$root" "$clone"
git -C "$clone" checkout -q "$(git -C "$root" rev-parse HEAD)"
if [ -d "$root/node_modules" ]; then
  cp -a "$root/node_modules" "$clone/"
fi
cd "$clone"
CCACHE_DISABLE=1 taskset -c "${CPUS:-0,1}" bash .ci/run
