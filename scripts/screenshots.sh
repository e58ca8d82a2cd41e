#!/usr/bin/env bash
# Takes the screenshots that the AppStream metadata shows, under Xvfb, into
# desktop/screenshots (or the folder given):
#   kardel-main.png     Kardel with a file chosen, splitting to diskettes
#   kardel-folder.png   Kardel splitting to a hard-drive folder
#   tovrin-main.png     Tovrin with a split set selected
# Each program runs with settings and a drive map of its own in a scratch
# folder, so that the pictures do not depend on the user's.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh kardel tovrin grab_screen
build=$(cd "${BUILD_DIR:-build}" && pwd)
out=$(mkdir -p "${1:-desktop/screenshots}" && cd "${1:-desktop/screenshots}" && pwd)
# A scratch folder of a fixed name, since the windows show its path.
work=${TMPDIR:-/tmp}/pellam-screenshots
mkdir "$work" || { echo "$work is in the way; remove it first" >&2; exit 1; }
trap 'rm -rf "$work"' EXIT

# A drive c: with a file to split and a set to join, and a diskette drive a:.
mkdir -p "$work/c/Videos" "$work/c/Sets" "$work/a" "$work/config/Pellam Software"
head -c $((3 * 1024 * 1024 + 123456)) /dev/zero > "$work/c/Videos/holiday.mpg"
cat > "$work/config/Pellam Software/drives.conf" <<MAP
a: removable $work/a
c: fixed $work/c
MAP
export XDG_CONFIG_HOME="$work/config" HOME="$work/c"
"$build/splitter/kardel" --split "$work/c/Videos/holiday.mpg" --to "$work/c/Sets" \
  --segment-size 1420 >/dev/null

# shot NAME PROGRAM ARGUMENTS...: starts the program on a fresh X display,
# grabs what it shows, and ends it.
shot() {
  local name=$1; shift
  OUT="$out/$name.png" xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    "$@" & program=$!
    "$GRAB" "$OUT" 30; status=$?
    kill "$program" 2>/dev/null; wait "$program" 2>/dev/null
    exit $status' shot "$@" \
    </dev/null >/dev/null 2>"$work/$name.log" ||
    { cat "$work/$name.log" >&2; echo "screenshot $name failed" >&2; exit 1; }
  echo "$out/$name.png" >&2
}
export GRAB="$build/desktop/grab_screen" QT_QPA_PLATFORM=xcb

# The store as the programs write it on their first start; the second shot
# of Kardel shows the hard-drive page that the user chose in the options.
shot kardel-main "$build/splitter/kardel" "$work/c/Videos/holiday.mpg"
sed -i 's/"Destination Media"=dword:00000000/"Destination Media"=dword:00000001/' \
  "$work/config/Pellam Software/registry.reg"
shot kardel-folder "$build/splitter/kardel" "$work/c/Videos/holiday.mpg"
sed -i 's/"Source Media"=dword:00000000/"Source Media"=dword:00000001/' \
  "$work/config/Pellam Software/registry.reg"
shot tovrin-main "$build/joiner/tovrin" "$work/c/Sets/holiday.kdl"
