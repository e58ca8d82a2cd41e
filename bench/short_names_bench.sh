#!/usr/bin/env bash
# A split with --dos-names of the last of many photos of one folder
# (IMG_20230101_NNNNNN.jpg, 20,000 unless told), all of whose short names
# begin alike, beside the same split without --dos-names. The aim is under
# one second.
#
#   bench/short_names_bench.sh [FILES] [WORK_FOLDER]
#
# A run is stopped after LIMIT_SECONDS (300 unless set).
# Run by hand after scripts/build.sh; not part of the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-20000}
work=${2:-$(mktemp -d -p "${TMPDIR:-/var/tmp}" kardel-names-bench.XXXXXX)}
build=${BUILD_DIR:-build}
kardel="$build/splitter/kardel"
[ -x "$kardel" ] || { echo "missing $kardel: run scripts/build.sh first" >&2; exit 1; }
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$work/photos" "$work/set" "$work/set-dos"
trap 'rm -rf "$work"' EXIT

(cd "$work/photos" && seq -f 'IMG_20230101_%06g.jpg' 1 "$count" | xargs touch)
last=$(printf 'IMG_20230101_%06d.jpg' "$count")
head -c $((64 * 1024)) /dev/urandom > "$work/photos/$last"

limit=${LIMIT_SECONDS:-300}
measure() {
  local label=$1; shift
  local t0 t1 status=0
  t0=$(date +%s.%N)
  timeout -k 5 "$limit" "$@" >/dev/null 2>"$work/stderr" </dev/null || status=$?
  t1=$(date +%s.%N)
  awk -v l="$label" -v a="$t0" -v b="$t1" -v s="$status" -v m="$limit" \
    'BEGIN { printf "  %-34s %8.3f s%s\n", l, b - a,
             s == 124 || s == 137 ? "  (stopped after " m " s)" : s ? "  (exit " s ")" : "" }'
}

echo "$count files in one folder, splitting $last:"
measure "kardel --split" "$kardel" --split "$work/photos/$last" --to "$work/set" \
  --segment-size 16
measure "kardel --split --dos-names" "$kardel" --split "$work/photos/$last" \
  --to "$work/set-dos" --segment-size 16 --dos-names
ls "$work/set-dos"
