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
scripts/build.sh kardel tovrin
program=kardel
if [ $# -gt 0 ] && { [ "$1" = kardel ] || [ "$1" = tovrin ]; }; then
  program=$1; shift
fi
dir=splitter; [ "$program" = tovrin ] && dir=joiner
exec "${BUILD_DIR:-build}/$dir/$program" "$@"
