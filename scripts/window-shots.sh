#!/usr/bin/env bash
# Saves pictures of both programs' windows for a person to look at: both main
# windows (both pages), every page of both options dialogs, the folder
# dialog, the About box, the help window, the sound picker and the four kinds
# of message box, each under the light and dark Fusion palettes and a dark
# GTK-like one (with GTK's 11 point font), at 150 % scaling and at 100 %.
# The look tests draw the windows on Qt's offscreen platform with settings
# and drives of their own, and save what they draw:
#   scripts/window-shots.sh [FOLDER]     (default: build/window-shots)
# The pictures land in FOLDER/150 and FOLDER/100. A look problem the tests
# find is printed on standard error; the pictures are saved all the same.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh test_window_look test_joiner_look test_dialog_look
build=$(cd "${BUILD_DIR:-build}" && pwd)
out=$(mkdir -p "${1:-$build/window-shots}" && cd "${1:-$build/window-shots}" && pwd)
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
# A screen of a usual desktop's size: Qt's offscreen screen is 800 x 600,
# which makes message boxes wrap their lines early at 150 %.
printf '{ "screens": [ { "name": "shots", "x": 0, "y": 0, "width": 1920, "height": 1080 } ] }\n' \
  >"$config/screen.json"

status=0
for percent in 150 100; do
  mkdir -p "$out/$percent"
  scale=$(awk -v p="$percent" 'BEGIN { printf "%g", p / 100 }')
  for test in splitter/test_window_look joiner/test_joiner_look ui/test_dialog_look; do
    if ! QT_QPA_PLATFORM="offscreen:configfile=$config/screen.json" QT_SCALE_FACTOR="$scale" XDG_CONFIG_HOME="$config" \
         PELLAM_SCREENSHOT_DIR="$out/$percent" "$build/tests/$test" -silent >"$config/log" 2>&1; then
      grep -E '^(FAIL|   Loc)' "$config/log" >&2 || cat "$config/log" >&2
      echo "$test found look problems at $percent %" >&2
      status=1
    fi
  done
  echo "$(ls "$out/$percent" | wc -l) pictures in $out/$percent" >&2
done
exit $status
