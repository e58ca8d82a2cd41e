#!/usr/bin/env bash
# What the SHA-256 digests cost: split and join of a file of random bytes
# through the command line, with and without digests, under the flush mode
# FLUSH (segment, the command line's default, or block) and at the segment
# size SEGMENT (1420 KB by default; any --segment-size). Runs are taken in
# turns, ROUNDS times each; the fastest of each kind and the median are shown,
# with the ratio with digests / without, and the load average before and
# after. Under FLUSH=block the bare loop bench/minimal_copy splits and joins
# the same way beside them, with and without a second thread that hashes
# every block twice: what digests on a second thread cost on this machine at
# the least.
#
#   [FLUSH=segment|block] [SEGMENT=SIZE] bench/digest_bench.sh [SIZE_MIB] [ROUNDS] [WORK_FOLDER]
#
# Run by hand after scripts/build.sh; not part of the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
size_mib=${1:-256}
rounds=${2:-3}
work=${3:-$(mktemp -d -p "${TMPDIR:-/var/tmp}" kardel-digest-bench.XXXXXX)}
build=${BUILD_DIR:-build}
flush=${FLUSH:-segment}
segment=${SEGMENT:-1420}
kardel="$build/splitter/kardel"
tovrin="$build/joiner/tovrin"
minimal="$build/bench/minimal_copy"
for p in "$kardel" "$tovrin" "$minimal"; do
  [ -x "$p" ] || { echo "missing $p: run scripts/build.sh first" >&2; exit 1; }
done
command -v /usr/bin/time >/dev/null || { echo "needs /usr/bin/time (apt-get install time)" >&2; exit 1; }
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$work"/{src,plain,digests,out,bare}
trap 'rm -rf "$work"' EXIT

echo "Load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Creating $size_mib MiB of random bytes in $work ..."
head -c $((size_mib * 1024 * 1024)) /dev/urandom > "$work/src/data.bin"
sync

# Runs a command; prints its wall-clock seconds and its processor seconds
# (user + system, both threads) as "<wall>/<cpu>".
seconds() {
  sync
  local t0 t1
  t0=$(date +%s.%N)
  /usr/bin/time -o "$work/cpu" -f '%U %S' "$@" >/dev/null 2>&1
  t1=$(date +%s.%N)
  awk -v a="$t0" -v b="$t1" -v c="$(tail -n1 "$work/cpu")" \
    'BEGIN { split(c, t, " "); printf "%.3f/%.3f\n", b - a, t[1] + t[2] }'
}

# The fastest run by wall clock, and the least processor time, of "<wall>/<cpu>" pairs.
min() { printf '%s\n' "$@" | cut -d/ -f1 | sort -n | head -n1; }
mincpu() { printf '%s\n' "$@" | cut -d/ -f2 | sort -n | head -n1; }
# The median by wall clock: steadier than the best on a disk whose flushes vary.
median() {
  printf '%s\n' "$@" | cut -d/ -f1 | sort -n |
    awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

split_plain=(); split_digests=(); join_plain=(); join_digests=()
bare_split_plain=(); bare_split_digests=(); bare_join_plain=(); bare_join_digests=()
for round in $(seq "$rounds"); do
  rm -f "$work"/plain/* "$work"/digests/*
  split_plain+=("$(seconds "$kardel" --split "$work/src/data.bin" --to "$work/plain" \
    --segment-size "$segment" --flush "$flush" --no-digests --quiet)")
  split_digests+=("$(seconds "$kardel" --split "$work/src/data.bin" --to "$work/digests" \
    --segment-size "$segment" --flush "$flush" --digests --quiet)")
  rm -f "$work"/out/*
  join_plain+=("$(seconds "$tovrin" --join "$work/plain/data.kdl" --to "$work/out" \
    --flush "$flush" --quiet)")
  rm -f "$work"/out/*
  join_digests+=("$(seconds "$tovrin" --join "$work/digests/data.kdl" --to "$work/out" \
    --flush "$flush" --quiet)")
  cmp -s "$work/src/data.bin" "$work/out/data.bin" || { echo "joined file differs" >&2; exit 1; }
  [ "$flush" = block ] || { echo "round $round: split ${split_plain[-1]} s / ${split_digests[-1]} s," \
       "join ${join_plain[-1]} s / ${join_digests[-1]} s (without / with digests)"; continue; }
  for digests in "" --digests; do
    rm -f "$work"/bare/*
    times=$(seconds "$minimal" split "$work/src/data.bin" "$work/bare" $((1420 * 1024)) 49152 $digests)
    if [ -n "$digests" ]; then bare_split_digests+=("$times"); else bare_split_plain+=("$times"); fi
    rm -f "$work"/out/*
    times=$(seconds "$minimal" join "$work/bare" "$work/out/data.bin" 32768 $digests)
    if [ -n "$digests" ]; then bare_join_digests+=("$times"); else bare_join_plain+=("$times"); fi
  done
  echo "round $round: split ${split_plain[-1]} s / ${split_digests[-1]} s," \
       "join ${join_plain[-1]} s / ${join_digests[-1]} s (without / with digests)"
done
(cd "$work/out" && tail -n +4 ../digests/data.kdl | sha256sum -c --ignore-missing --quiet) \
  && echo "sha256sum accepts the joined file"

report() {
  local label=$1 plain=$2 digests=$3
  awk -v l="$label" -v p="$plain" -v d="$digests" 'BEGIN {
    printf "%-12s without %7.2f s   with digests %7.2f s   ratio %.3f\n", l, p, d, d / p }'
}
echo
echo "Best of $rounds rounds, $size_mib MiB at $segment, --flush $flush:"
report "split wall" "$(min "${split_plain[@]}")" "$(min "${split_digests[@]}")"
report "split cpu" "$(mincpu "${split_plain[@]}")" "$(mincpu "${split_digests[@]}")"
report "join wall" "$(min "${join_plain[@]}")" "$(min "${join_digests[@]}")"
report "join cpu" "$(mincpu "${join_plain[@]}")" "$(mincpu "${join_digests[@]}")"
echo "Median of $rounds rounds, wall clock:"
report "split wall" "$(median "${split_plain[@]}")" "$(median "${split_digests[@]}")"
report "join wall" "$(median "${join_plain[@]}")" "$(median "${join_digests[@]}")"
echo "Load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
[ "$flush" = block ] || exit 0
echo "The bare loop with a hashing thread, median of $rounds rounds, wall clock:"
report "split wall" "$(median "${bare_split_plain[@]}")" "$(median "${bare_split_digests[@]}")"
report "join wall" "$(median "${bare_join_plain[@]}")" "$(median "${bare_join_digests[@]}")"
