#!/usr/bin/env bash
# Two builds of the programs side by side in one run: split and join of a file
# of random bytes through the command-line mode, under each flush policy,
# without and with digests; then --verify, a split with --recovery 2 and a
# join that rebuilds a lost piece from that recovery data. For a change that
# should cost nothing (a restructuring), its programs against those from
# before it.
#
#   bench/compare_builds.sh BEFORE_FOLDER AFTER_FOLDER [SIZE_MIB] [WORK_FOLDER]
#
# CPUS=0-3 runs every command under `taskset -c 0-3` (2 and 4 cores are the
# sizes to quote); WORK_FOLDER on a tmpfs measures without the disk;
# FLUSH=segment times only the command line's default flush.
#
# Each folder holds a `kardel` and a `tovrin` (copy them out of a build's
# splitter/ and joiner/ folders). The runs take turns, REPEAT times each (5
# unless told otherwise), caches dropped before each; the medians and the
# ratio after/before are printed with the load average, which should be near
# 0: run it on an otherwise idle machine. Run by hand; not part of the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 2 ] || { sed -n '2,19p' "$0" >&2; exit 2; }
before=$(cd "$1" && pwd)
after=$(cd "$2" && pwd)
size_mib=${3:-256}
work=${4:-$(mktemp -d -p "${TMPDIR:-/var/tmp}" kardel-compare.XXXXXX)}
for p in "$before/kardel" "$before/tovrin" "$after/kardel" "$after/tovrin"; do
  [ -x "$p" ] || { echo "missing $p" >&2; exit 1; }
done
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$work"/{src,set,out}
trap 'rm -rf "$work"' EXIT
head -c $((size_mib * 1024 * 1024)) /dev/urandom > "$work/src/data.bin"
sync

# Clears the output folder FOLDER and the caches, runs the command, prints
# its seconds.
seconds() {
  rm -rf "${1:?}"/*; shift
  sync; echo 3 > /proc/sys/vm/drop_caches 2>/dev/null || true
  local t0 t1
  t0=$(date +%s.%N)
  "${pin[@]}" "$@" >/dev/null
  t1=$(date +%s.%N)
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }'
}

pin=()
[ -n "${CPUS:-}" ] && pin=(taskset -c "$CPUS")

# FLUSH=segment leaves out the block-by-block flush, which takes minutes at GiB sizes.
kinds=()
for f in ${FLUSH:-segment block}; do kinds+=("$f" "$f --digests"); done
repeat=${REPEAT:-5}
declare -A times
for ((i = 0; i < repeat; ++i)); do
  for kind in "${kinds[@]}"; do
    read -r flush digests <<<"$kind"
    for side in before after; do
      dir=${!side}
      # A build that records digests unless told not to is told so for the
      # runs without them.
      without=
      if [ -z "$digests" ] && [[ $("$dir/kardel" --help) == *--no-digests* ]]; then
        without=--no-digests
      fi
      # shellcheck disable=SC2086
      times["$side split $kind"]+=" $(seconds "$work/set" "$dir/kardel" --split "$work/src/data.bin" \
        --to "$work/set" --segment-size 10240 --flush "$flush" $digests $without --quiet)"
      times["$side join $kind"]+=" $(seconds "$work/out" "$dir/tovrin" --join "$work/set/data.kdl" \
        --to "$work/out" --flush "$flush" --quiet)"
      cmp -s "$work/src/data.bin" "$work/out/data.bin" || { echo "$side: joined file differs" >&2; exit 1; }
    done
  done
  for side in before after; do
    dir=${!side}
    # The set of the last split above carries digests: check it.
    times["$side verify"]+=" $(seconds "$work/out" "$dir/tovrin" --verify "$work/set/data.kdl")"
    times["$side split --recovery 2"]+=" $(seconds "$work/set" "$dir/kardel" --split "$work/src/data.bin" \
      --to "$work/set" --segment-size 10240 --recovery 2 --quiet)"
    rm -f "$work/set/data.003"
    times["$side rebuild join"]+=" $(seconds "$work/out" "$dir/tovrin" --join "$work/set/data.kdl" \
      --to "$work/out" --quiet)"
    cmp -s "$work/src/data.bin" "$work/out/data.bin" || { echo "$side: rebuilt file differs" >&2; exit 1; }
  done
done
median() { tr ' ' '\n' <<<"$1" | sed '/^$/d' | sort -n | awk '{ v[NR] = $1 } END { printf "%.3f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "$size_mib MiB in 10 MiB segments, medians of $repeat runs, on $(df --output=fstype "$work" | tail -1)${CPUS:+, cores $CPUS}; load average: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-32s %10s %10s %8s\n' "run" "before s" "after s" "ratio"
for op in split join; do
  for kind in "${kinds[@]}"; do
    b=$(median "${times[before $op $kind]}")
    a=$(median "${times[after $op $kind]}")
    printf '%-32s %10s %10s %8s\n' "$op --flush $kind" "$b" "$a" "$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2fx", a / b }')"
  done
done
for op in verify "split --recovery 2" "rebuild join"; do
  b=$(median "${times[before $op]}")
  a=$(median "${times[after $op]}")
  printf '%-32s %10s %10s %8s\n' "$op" "$b" "$a" "$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2fx", a / b }')"
done
