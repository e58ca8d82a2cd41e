#!/usr/bin/env bash
# Command-line runs of both programs with a large settings store: about
# 5 MB of keys, of values in one key, and of keys holding a few values each,
# with the programs' own keys in the middle. Prints the time of each run; the
# aim is under one second for every run.
#
#   bench/settings_store_bench.sh [SIZE_MB] [WORK_FOLDER]
#
# A run is stopped after LIMIT_SECONDS (120 unless set).
# Prints the wall-clock time and the processor time (user and system) of
# each run: on a busy machine the second tells more. Needs /usr/bin/time.
# Run by hand after scripts/build.sh; not part of the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
size_mb=${1:-5}
work=${2:-$(mktemp -d -p "${TMPDIR:-/var/tmp}" kardel-store-bench.XXXXXX)}
build=${BUILD_DIR:-build}
kardel="$build/splitter/kardel"
tovrin="$build/joiner/tovrin"
for p in "$kardel" "$tovrin"; do
  [ -x "$p" ] || { echo "missing $p: run scripts/build.sh first" >&2; exit 1; }
done
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
bytes=$((size_mb * 1024 * 1024))

# Writes a store of about $bytes bytes in one of three shapes to stdout.
make_store() {
  awk -v shape="$1" -v limit="$bytes" 'BEGIN {
    printf "REGEDIT4\r\n\r\n"; total = 12; n = 0; own = 0
    while (total < limit) {
      n++
      if (shape == "keys") {
        line = sprintf("[HKEY_CURRENT_USER\\Software\\Bench\\Key %06d]\r\n\r\n", n)
      } else if (shape == "values") {
        if (n == 1) printf "[HKEY_CURRENT_USER\\Software\\Bench\\Many Values]\r\n"
        line = sprintf("\"Value %06d\"=\"text of value %06d\"\r\n", n, n)
      } else {
        line = sprintf("[HKEY_CURRENT_USER\\Software\\Bench\\Key %06d]\r\n" \
                       "\"Text\"=\"some text\"\r\n\"Number\"=dword:%08x\r\n" \
                       "\"Bytes\"=hex:01,02,03,04\r\n\r\n", n, n)
      }
      printf "%s", line; total += length(line)
      if (!own && total >= limit / 2) {
        own = 1
        printf "\r\n[HKEY_CURRENT_USER\\Software\\Pellam Software\\Kardel\\General Options]\r\n"
        printf "\"Destination Media\"=dword:00000000\r\n\r\n"
        if (shape == "values") printf "[HKEY_CURRENT_USER\\Software\\Bench\\Many Values]\r\n"
      }
    }
  }'
}

head -c $((300 * 1024)) /dev/urandom > "$work/Holiday Pictures 2023.bin"

# Runs a command for at most $limit seconds, prints "<label> <seconds>"; a
# failed or stopped run is reported.
limit=${LIMIT_SECONDS:-120}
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

for shape in keys values mixed; do
  export XDG_CONFIG_HOME="$work/config-$shape"
  mkdir -p "$XDG_CONFIG_HOME/Pellam Software" "$work/set-$shape" "$work/out-$shape"
  store="$XDG_CONFIG_HOME/Pellam Software/registry.reg"
  make_store "$shape" > "$store"
  printf '%s store, %s bytes:\n' "$shape" "$(stat -c %s "$store")"
  measure "kardel --split (first run)" "$kardel" --split "$work/Holiday Pictures 2023.bin" \
    --to "$work/set-$shape" --segment-size 100
  measure "kardel --split" "$kardel" --split "$work/Holiday Pictures 2023.bin" \
    --to "$work/set-$shape" --segment-size 100
  measure "kardel --split --dos-names" "$kardel" --split "$work/Holiday Pictures 2023.bin" \
    --to "$work/set-$shape" --segment-size 100 --dos-names
  measure "tovrin --join" "$tovrin" --join "$work/set-$shape/Holiday Pictures 2023.kdl" \
    --to "$work/out-$shape"
  ls "$XDG_CONFIG_HOME/Pellam Software" | grep -q corrupt && echo "  (the store was set aside as corrupt)"
done
