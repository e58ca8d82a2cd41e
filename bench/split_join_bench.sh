#!/usr/bin/env bash
# Split and join of a 1 GiB file of random bytes at 1420 KB through the
# command-line mode, beside the same bytes moved by split -b and cat followed
# by sync, and beside a minimal loop with the same block sizes and a flush of
# each block. Prints throughput and peak memory for each, side by side.
#
#   bench/split_join_bench.sh [SIZE_MIB] [WORK_FOLDER]
#
# Run by hand after scripts/build.sh; not part of the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
size_mib=${1:-1024}
work=${2:-$(mktemp -d -p "${TMPDIR:-/var/tmp}" kardel-bench.XXXXXX)}
build=${BUILD_DIR:-build}
kardel="$build/splitter/kardel"
tovrin="$build/joiner/tovrin"
minimal="$build/bench/minimal_copy"
for p in "$kardel" "$tovrin" "$minimal"; do
  [ -x "$p" ] || { echo "missing $p: run scripts/build.sh first" >&2; exit 1; }
done
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$work"/{src,set,out,split,cat,min,minout}
trap 'rm -rf "$work"' EXIT

echo "Creating $size_mib MiB of random bytes in $work ..."
head -c $((size_mib * 1024 * 1024)) /dev/urandom > "$work/src/data.bin"
sync

# Runs a command, prints "<label> <seconds> <MiB/s> <peak RSS KiB>".
measure() {
  local label=$1; shift
  sync; echo 3 > /proc/sys/vm/drop_caches 2>/dev/null || true
  local t0 t1 rss
  t0=$(date +%s.%N)
  /usr/bin/time -o "$work/rss" -f '%M' "$@" >/dev/null 2>&1
  t1=$(date +%s.%N)
  rss=$(tail -n1 "$work/rss")
  awk -v l="$label" -v a="$t0" -v b="$t1" -v m="$size_mib" -v r="$rss" \
    'BEGIN { s = b - a; printf "%-34s %8.2f s %9.1f MiB/s %10s KiB\n", l, s, m / s, r }'
}

command -v /usr/bin/time >/dev/null || { echo "needs /usr/bin/time (apt-get install time)" >&2; exit 1; }

echo
printf '%-34s %10s %15s %14s\n' "run" "time" "throughput" "peak memory"
measure "kardel --split (1420 KB)" "$kardel" --split "$work/src/data.bin" --to "$work/set" --segment-size 1420
measure "tovrin --join" "$tovrin" --join "$work/set/data.kdl" --to "$work/out"
measure "split -b 1420k + sync" sh -c "split -b 1420k -a 4 '$work/src/data.bin' '$work/split/data.' && sync"
measure "cat + sync" sh -c "cat '$work'/split/data.* > '$work/cat/data.bin' && sync"
measure "minimal split loop (49152, flush)" "$minimal" split "$work/src/data.bin" "$work/min" 1454080 49152
measure "minimal join loop (32768, flush)" "$minimal" join "$work/min" "$work/minout/data.bin" 32768

cmp "$work/src/data.bin" "$work/out/data.bin" && echo "joined file matches the source"
cmp "$work/src/data.bin" "$work/minout/data.bin" && echo "minimal loop output matches the source"
