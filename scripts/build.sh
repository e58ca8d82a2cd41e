#!/usr/bin/env bash
# Configures and builds into ./build (or $BUILD_DIR).
#   scripts/build.sh              builds everything: both programs, tests, benchmarks
#   scripts/build.sh TARGET...    builds only these targets and what they need
# Compiler warnings are errors (WERROR=OFF to build with them as warnings).
# The compiler's output goes to $BUILD_DIR/build.log; standard error gets a
# one-line summary (and the end of the log when the build fails), so that
# standard output stays free for the programs that the scripts run.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
mkdir -p "$BUILD_DIR"
log="$BUILD_DIR/build.log"
targets=()
[ $# -gt 0 ] && targets=(--target "$@")
what=${*:-everything}
start=$SECONDS
if ! { cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
         -DPELLAM_WERROR="${WERROR:-ON}" &&
       cmake --build "$BUILD_DIR" -j"$(nproc)" "${targets[@]}"; } >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "Build of $what failed; the whole output is in $log" >&2
  exit 1
fi
echo "Built $what in $BUILD_DIR/ ($((SECONDS - start)) s; output in $log)" >&2
