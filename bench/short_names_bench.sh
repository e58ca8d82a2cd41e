#!/usr/bin/env bash
# A split with --dos-names of the last of many photos of one folder
# (IMG_20230101_NNNNNN.jpg, 20,000 unless told), all of whose short names
# begin alike, beside the same split without --dos-names. The aim is under
# one second.
#
#   bench/short_names_bench.sh [FILES] [WORK_FOLDER]
#
# A run is stopped after LIMIT_SECONDS (300 unless set).
# Prints the wall-clock time and the processor time (user and system) of
# each run: on a busy machine the second tells more. Needs /usr/bin/time.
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
  local status=0
  /usr/bin/time -o "$work/time" -f '%e %U %S' timeout -k 5 "$limit" "$@" \
    >/dev/null 2>"$work/stderr" </dev/null || status=$?
  awk -v l="$label" -v s="$status" -v m="$limit" '{
    printf "  %-34s %8.2f s wall %7.2f s cpu%s\n", l, $1, $2 + $3,
      s == 124 || s == 137 ? "  (stopped after " m " s)" : s ? "  (exit " s ")" : "" }' \
    <(tail -n1 "$work/time")
}

echo "$count files in one folder, splitting $last:"
measure "kardel --split" "$kardel" --split "$work/photos/$last" --to "$work/set" \
  --segment-size 16
measure "kardel --split --dos-names" "$kardel" --split "$work/photos/$last" \
  --to "$work/set-dos" --segment-size 16 --dos-names
ls "$work/set-dos"
