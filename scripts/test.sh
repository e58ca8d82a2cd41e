#!/usr/bin/env bash
# Installs what is missing, builds everything, and runs every test.
# Build output goes to a log file (see scripts/build.sh); the test report
# goes to standard output.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
cd "${BUILD_DIR:-build}"
ctest --output-on-failure -j"$(nproc)" --timeout 300
