#!/usr/bin/env bash
# Side by side in one run, on one disk: split and join of a file of random
# bytes (256 MiB unless told otherwise) through the command-line mode with
# each flush policy, beside what they are held against:
#   --flush segment  against GNU split -b + sync and cat + sync;
#   --flush block    against the bare loop bench/minimal_copy (the same block
#                    sizes, a flush of every block).
# Prints each median time and the four ratios.
#
#   bench/flush_bench.sh [SIZE_MIB] [WORK_FOLDER]
#
# Run by hand after scripts/build.sh; not part of the tests. The work folder
# (by default a new folder under $TMPDIR or /var/tmp) decides the disk.
set -euo pipefail
cd "$(dirname "$0")/.."
size_mib=${1:-256}
work=${2:-$(mktemp -d -p "${TMPDIR:-/var/tmp}" kardel-flush.XXXXXX)}
build=${BUILD_DIR:-build}
kardel="$build/splitter/kardel"
tovrin="$build/joiner/tovrin"
minimal="$build/bench/minimal_copy"
for p in "$kardel" "$tovrin" "$minimal"; do
  [ -x "$p" ] || { echo "missing $p: run scripts/build.sh first" >&2; exit 1; }
done
export XDG_CONFIG_HOME="$work/config"
segment_kb=1420
mkdir -p "$work"/{src,seg,segout,blk,blkout,gnu,gnuout,min,minout}
trap 'rm -rf "$work"' EXIT

echo "Creating $size_mib MiB of random bytes in $work ($(df -PT "$work" | awk 'NR==2 { print $2 }'))"
head -c $((size_mib * 1024 * 1024)) /dev/urandom > "$work/src/data.bin"
sync

# Empties the folder FOLDER that the command writes to (what the run before
# left there), then the caches; runs the command and prints its seconds.
# Each run clears its own folder, so each starts after the same amount of
# removed data: this disk is mounted with "discard", and the discards of a
# removal go on in the background for a while.
seconds() {
  rm -rf "$1"/*; shift
  sync; echo 3 > /proc/sys/vm/drop_caches 2>/dev/null || true
  local t0 t1
  t0=$(date +%s.%N)
  "$@" >/dev/null
  t1=$(date +%s.%N)
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.2f", b - a }'
}

# Each run is repeated (REPEAT, 5 unless told otherwise), the eight runs
# taking turns, and the median counts: a shared virtual disk varies a lot
# from one run to the next.
repeat=${REPEAT:-5}
declare -A times
run_all() {
  times[seg_split]+=" $(seconds "$work/seg" "$kardel" --split "$work/src/data.bin" --to "$work/seg" --segment-size $segment_kb --flush segment --quiet)"
  times[seg_join]+=" $(seconds "$work/segout" "$tovrin" --join "$work/seg/data.kdl" --to "$work/segout" --flush segment --quiet)"
  times[gnu_split]+=" $(seconds "$work/gnu" sh -c "split -b ${segment_kb}k -a 3 -d '$work/src/data.bin' '$work/gnu/data.' && sync")"
  times[gnu_join]+=" $(seconds "$work/gnuout" sh -c "cat '$work'/gnu/data.* > '$work/gnuout/data.bin' && sync")"
  times[blk_split]+=" $(seconds "$work/blk" "$kardel" --split "$work/src/data.bin" --to "$work/blk" --segment-size $segment_kb --flush block --quiet)"
  times[blk_join]+=" $(seconds "$work/blkout" "$tovrin" --join "$work/blk/data.kdl" --to "$work/blkout" --flush block --quiet)"
  times[min_split]+=" $(seconds "$work/min" "$minimal" split "$work/src/data.bin" "$work/min" $((segment_kb * 1024)) 49152)"
  times[min_join]+=" $(seconds "$work/minout" "$minimal" join "$work/min" "$work/minout/data.bin" 32768)"
}
median() { tr ' ' '\n' <<<"$1" | sed '/^$/d' | sort -n | awk '{ v[NR] = $1 } END { printf "%.2f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for ((i = 0; i < repeat; ++i)); do run_all; done
for key in "${!times[@]}"; do printf -v "$key" '%s' "$(median "${times[$key]}")"; done

for f in segout/data.bin blkout/data.bin gnuout/data.bin minout/data.bin; do
  cmp -s "$work/src/data.bin" "$work/$f" || { echo "$f differs from the source" >&2; exit 1; }
done
cmp -s "$work/seg/data.000" "$work/blk/data.000" || { echo "segment and block sets differ" >&2; exit 1; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2fx", a / b }'; }
echo
printf '%-28s %8s   %-30s %8s   %s\n' "run" "seconds" "held against" "seconds" "ratio"
printf '%-28s %8s   %-30s %8s   %s\n' "kardel --flush segment" "$seg_split" "split -b ${segment_kb}k + sync" "$gnu_split" "$(ratio "$seg_split" "$gnu_split")"
printf '%-28s %8s   %-30s %8s   %s\n' "tovrin --flush segment" "$seg_join" "cat + sync" "$gnu_join" "$(ratio "$seg_join" "$gnu_join")"
printf '%-28s %8s   %-30s %8s   %s\n' "kardel --flush block" "$blk_split" "minimal_copy split" "$min_split" "$(ratio "$blk_split" "$min_split")"
printf '%-28s %8s   %-30s %8s   %s\n' "tovrin --flush block" "$blk_join" "minimal_copy join" "$min_join" "$(ratio "$blk_join" "$min_join")"
echo "medians of $repeat runs each; all joined files match the source"
