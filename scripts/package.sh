#!/usr/bin/env bash
# Builds the Debian package kardel-tovrin_VERSION_ARCH.deb (a Release build
# of the programs alone, installed under /usr, in build-deb/ or $BUILD_DIR)
# and has lintian check it. Exits non-zero when the build fails or lintian
# reports any error or warning. Not part of the test suite: it takes a second
# full build.
# The compiler's and CPack's output goes to $BUILD_DIR/build.log; standard
# error gets one line per step; lintian's report goes to standard output.
set -euo pipefail
cd "$(dirname "$0")/.."
# dpkg-shlibdeps (dpkg-dev) and file find the libraries the programs need.
scripts/setup.sh dpkg-dev file lintian
BUILD_DIR=${BUILD_DIR:-build-deb}
mkdir -p "$BUILD_DIR"
log="$BUILD_DIR/build.log"
start=$SECONDS
rm -f "$BUILD_DIR"/kardel-tovrin_*.deb
if ! { cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
         -DCMAKE_INSTALL_PREFIX=/usr &&
       cmake --build "$BUILD_DIR" -j"$(nproc)" &&
       (cd "$BUILD_DIR" && cpack -G DEB); } >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "Package build failed; the whole output is in $log" >&2
  exit 1
fi
packages=("$BUILD_DIR"/kardel-tovrin_*.deb)
echo "Built ${packages[*]} ($((SECONDS - start)) s; output in $log)" >&2
# Informational tags are shown but pass; errors and warnings fail.
if ! lintian --display-info --fail-on error,warning "${packages[@]}"; then
  echo "lintian found errors or warnings in ${packages[*]}" >&2
  exit 1
fi
echo "lintian: no errors, no warnings in ${packages[*]}" >&2
