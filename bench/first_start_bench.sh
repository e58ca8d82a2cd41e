#!/usr/bin/env bash
# Time from a fresh clone's first command to a running program, on a machine
# that already has the packages: each way is timed in a fresh build folder,
# with ccache switched off, up to the moment the program answers --version
# (the window shows a fraction of a second after that point).
#   programs   scripts/run.sh --version: builds the two programs and their libraries
#   everything scripts/build.sh, then the program: builds tests and benchmarks too
#
#   bench/first_start_bench.sh [programs|everything]...   (both by default)
#
# Prints the wall-clock time and the processor time (user + system, all
# compilers together). Run by hand; not part of the tests. On a machine shared
# with other builds the wall-clock time moves with the load; the processor
# time much less.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_DISABLE=1
ways=("$@")
[ ${#ways[@]} -gt 0 ] || ways=(programs everything)
for way in "${ways[@]}"; do
  dir=$(mktemp -d -p "${TMPDIR:-/var/tmp}" kardel-first-start.XXXXXX)
  case $way in
    programs) run() { BUILD_DIR=$dir scripts/run.sh --version >/dev/null; } ;;
    everything) run() { BUILD_DIR=$dir scripts/build.sh && "$dir/splitter/kardel" --version >/dev/null; } ;;
    *) echo "unknown way: $way" >&2; exit 2 ;;
  esac
  TIMEFORMAT="$way: %0R s wall clock, %0U s user + %0S s system processor time"
  time run
  echo "  (load average at the end: $(cut -d' ' -f1-3 /proc/loadavg))" >&2
  rm -rf "$dir"
done
