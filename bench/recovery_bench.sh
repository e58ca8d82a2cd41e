#!/usr/bin/env bash
# What recovery data costs, side by side with the standard tools: a file of
# random bytes split into PIECE-sized segments by kardel without recovery
# data, with --recovery 1 and with --recovery 2, against coreutils split
# followed by par2 create with the same slice size and number of recovery
# slices (-s, -c) and a sync; then a set with one segment lost joined by
# tovrin (which rebuilds it) against par2 repair followed by cat and a sync.
# Runs are taken in turns, ROUNDS times each; the median wall clock, the
# processor time and the peak memory of each are shown, with the ratios, and
# the load average before and after. DIGESTS=no splits with --no-digests
# throughout: what the recovery data costs beside the copy alone.
#
#   [PIECE=SIZE_MIB] [DIGESTS=no] bench/recovery_bench.sh [SIZE_MIB] [ROUNDS] [WORK_FOLDER]
#
# Run by hand after scripts/build.sh, with nothing else running; not part of
# the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
size_mib=${1:-1024}
rounds=${2:-3}
work=${3:-$(mktemp -d -p "${TMPDIR:-/var/tmp}" kardel-recovery-bench.XXXXXX)}
piece_mib=${PIECE:-64}
build=${BUILD_DIR:-build}
kardel="$build/splitter/kardel"
tovrin="$build/joiner/tovrin"
for p in "$kardel" "$tovrin"; do
  [ -x "$p" ] || { echo "missing $p: run scripts/build.sh first" >&2; exit 1; }
done
for p in /usr/bin/time par2 split; do
  command -v "$p" >/dev/null || { echo "needs $p (scripts/setup.sh time par2)" >&2; exit 1; }
done
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$work"/{src,plain,r1,r2,p1,p2,jset,pset,out}
trap 'rm -rf "$work"' EXIT
slice=$((piece_mib * 1024 * 1024))
digests=()
[ "${DIGESTS:-yes}" = no ] && digests=(--no-digests)

echo "Load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Creating $size_mib MiB of random bytes in $work, pieces of $piece_mib MiB ..."
head -c $((size_mib * 1024 * 1024)) /dev/urandom > "$work/src/data.bin"
sync

# Runs a command; prints "<wall>/<cpu>/<peak KiB>": wall-clock and processor
# seconds (user + system) and the largest resident size of any process.
measure() {
  sync
  local t0 t1
  t0=$(date +%s.%N)
  /usr/bin/time -o "$work/usage" -f '%U %S %M' "$@" >/dev/null 2>&1
  t1=$(date +%s.%N)
  awk -v a="$t0" -v b="$t1" -v c="$(tail -n1 "$work/usage")" \
    'BEGIN { split(c, t, " "); printf "%.3f/%.3f/%d\n", b - a, t[1] + t[2], t[3] }'
}
# The median of one field (1 wall, 2 cpu, 3 peak) of "<wall>/<cpu>/<peak>" runs.
median() {
  local field=$1; shift
  printf '%s\n' "$@" | cut -d/ -f"$field" | sort -n |
    awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# The standard tools: split, par2 create, all on the device.
standard_split() {
  local out=$1 count=$2
  (cd "$out" && split -b "${piece_mib}M" -d -a 3 ../src/data.bin data. &&
     par2 create -q -q -s"$slice" -c"$count" -n"$count" data.par2 data.[0-9][0-9][0-9] && sync)
}
# The standard tools: par2 repair, then cat into one file, on the device.
standard_join() {
  (cd "$work/pset" && par2 repair -q -q data.par2 &&
     cat data.[0-9][0-9][0-9] > ../out/data.bin && sync)
}
export -f standard_split standard_join
export work piece_mib slice

# The sets whose lost segment each join rebuilds, made once.
"$kardel" --split "$work/src/data.bin" --to "$work/jset" --segment-size "${piece_mib}M" \
  --recovery 1 --quiet "${digests[@]}"
standard_split "$work/pset" 1
lost=data.003
cp "$work/jset/$lost" "$work/lost-kardel"
cp "$work/pset/$lost" "$work/lost-standard"

plain=(); r1=(); r2=(); p1=(); p2=(); join=(); repair=()
for round in $(seq "$rounds"); do
  rm -rf "$work"/{plain,r1,r2,p1,p2}/*
  plain+=("$(measure "$kardel" --split "$work/src/data.bin" --to "$work/plain" \
    --segment-size "${piece_mib}M" --quiet "${digests[@]}")")
  r1+=("$(measure "$kardel" --split "$work/src/data.bin" --to "$work/r1" \
    --segment-size "${piece_mib}M" --recovery 1 --quiet "${digests[@]}")")
  r2+=("$(measure "$kardel" --split "$work/src/data.bin" --to "$work/r2" \
    --segment-size "${piece_mib}M" --recovery 2 --quiet "${digests[@]}")")
  p1+=("$(measure bash -c 'standard_split "$work/p1" 1')")
  p2+=("$(measure bash -c 'standard_split "$work/p2" 2')")

  rm -f "$work"/out/* "$work/jset/$lost"
  join+=("$(measure "$tovrin" --join "$work/jset/data.kdl" --to "$work/out" --quiet)")
  cmp -s "$work/src/data.bin" "$work/out/data.bin" || { echo "tovrin: joined file differs" >&2; exit 1; }
  [ ! -e "$work/jset/$lost" ] || { echo "tovrin wrote into the set" >&2; exit 1; }
  cp "$work/lost-kardel" "$work/jset/$lost"

  rm -f "$work"/out/* "$work/pset/$lost"
  repair+=("$(measure bash -c standard_join)")
  cmp -s "$work/src/data.bin" "$work/out/data.bin" || { echo "par2: joined file differs" >&2; exit 1; }
  rm -f "$work/pset/$lost" "$work"/pset/*.1
  cp "$work/lost-standard" "$work/pset/$lost"
  echo "round $round: split ${plain[-1]}, --recovery 1 ${r1[-1]}, --recovery 2 ${r2[-1]}," \
       "split+par2 -c1 ${p1[-1]}, -c2 ${p2[-1]}; join ${join[-1]}, par2 repair+cat ${repair[-1]}" \
       "(wall s/cpu s/peak KiB)"
done
(cd "$work/r2" && par2 verify -q -q data.par2) && echo "par2 verify accepts kardel's recovery files"

row() {
  local label=$1; shift
  awk -v l="$label" -v w="$(median 1 "$@")" -v c="$(median 2 "$@")" -v m="$(median 3 "$@")" \
    'BEGIN { printf "%-34s %8.2f s wall %8.2f s cpu %7.1f MiB peak\n", l, w, c, m / 1024 }'
}
ratio() {
  local label=$1 over=$2 under=$3
  awk -v l="$label" -v a="$over" -v b="$under" 'BEGIN { printf "%-34s %.2fx\n", l, a / b }'
}
echo
echo "Median of $rounds rounds, $size_mib MiB in $piece_mib MiB pieces, digests ${DIGESTS:-yes}:"
row "kardel" "${plain[@]}"
row "kardel --recovery 1" "${r1[@]}"
row "kardel --recovery 2" "${r2[@]}"
row "split + par2 create -c1 + sync" "${p1[@]}"
row "split + par2 create -c2 + sync" "${p2[@]}"
row "tovrin --join, one piece lost" "${join[@]}"
row "par2 repair + cat + sync" "${repair[@]}"
echo "Ratios of wall clock:"
ratio "--recovery 1 / without" "$(median 1 "${r1[@]}")" "$(median 1 "${plain[@]}")"
ratio "--recovery 2 / without" "$(median 1 "${r2[@]}")" "$(median 1 "${plain[@]}")"
ratio "split+par2 -c1 / --recovery 1" "$(median 1 "${p1[@]}")" "$(median 1 "${r1[@]}")"
ratio "split+par2 -c2 / --recovery 2" "$(median 1 "${p2[@]}")" "$(median 1 "${r2[@]}")"
ratio "par2 repair+cat / tovrin --join" "$(median 1 "${repair[@]}")" "$(median 1 "${join[@]}")"
echo "Load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
