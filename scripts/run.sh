#!/usr/bin/env bash
# Installs what is missing, builds the two programs (not the tests), and
# starts one:
#   scripts/run.sh            starts the splitter (kardel)
#   scripts/run.sh tovrin     starts the joiner
# Further arguments are passed to the program. Build output goes to a log
# file (see scripts/build.sh); standard output is the program's own.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build=${BUILD_DIR:-build}
# A build is due when a program is not there yet, or when a file that the
# programs and their windows are built from is newer than the newest of them
# (a change relinks only what it touches). Only then is the wait announced,
# on standard error like the rest of the build's words.
newest=$build/splitter/kardel
for made in "$build"/joiner/tovrin "$build"/splitter/kardel-window "$build"/joiner/tovrin-window; do
  if [ "$made" -nt "$newest" ]; then newest=$made; fi
done
if [ ! -x "$build/splitter/kardel" ] || [ ! -x "$build/joiner/tovrin" ] ||
   [ -n "$(find CMakeLists.txt common splitter joiner -newer "$newest" -print -quit)" ]; then
  echo "Building kardel and tovrin (a few minutes on first run)…" >&2
fi
scripts/build.sh kardel tovrin
program=kardel
if [ $# -gt 0 ] && { [ "$1" = kardel ] || [ "$1" = tovrin ]; }; then
  program=$1; shift
fi
dir=splitter; [ "$program" = tovrin ] && dir=joiner
exec "$build/$dir/$program" "$@"
