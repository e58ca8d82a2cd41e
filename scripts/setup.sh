#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need,
# and those named as arguments (scripts/package.sh asks for lintian).
# Only what is missing is installed, so a ready machine pays nothing.
set -euo pipefail

packages=(
  cmake g++ make pkg-config libxcb1-dev
  qt6-base-dev qt6-multimedia-dev qt6-svg-dev libssl-dev
  libgf-complete-dev libdeflate-dev par2 time
  xvfb xauth desktop-file-utils
  man-db groff-base appstream bash-completion
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  # apt's own output goes to standard error: standard output belongs to
  # whatever the calling script runs afterwards.
  {
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
  } >&2
fi
