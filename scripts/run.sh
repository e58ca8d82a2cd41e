#!/usr/bin/env bash
# Installs what is missing, builds, and starts a program:
#   scripts/run.sh            starts the splitter (kardel)
#   scripts/run.sh tovrin     starts the joiner
# Further arguments are passed to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
program=kardel
if [ $# -gt 0 ] && { [ "$1" = kardel ] || [ "$1" = tovrin ]; }; then
  program=$1; shift
fi
dir=splitter; [ "$program" = tovrin ] && dir=joiner
exec "${BUILD_DIR:-build}/$dir/$program" "$@"
