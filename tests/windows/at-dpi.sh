#!/usr/bin/env bash
# Runs a GoogleTest executable under Wine at a screen density: the prefix's LogPixels, which Wine reads as
# each process starts, set for the run and put back to 96 afterwards; on a virtual desktop of its own the
# size of a screen that density is made for (2560 x 1600), so that no window is cut to the session's
# screen. Expects the session of wine-session.sh ($WINE, $WINEPREFIX); the test learns the density from
# SCALE_TEST_DPI. Passes when GoogleTest reports every test passed (the desktop's exit status is its own).
# usage: at-dpi.sh DPI EXECUTABLE [ARGUMENTS...]
set -euo pipefail
dpi=$1
shift
set_dpi() {
    "$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
}
output=$(mktemp)
trap 'set_dpi 96; rm -f "$output"' EXIT
set_dpi "$dpi"
SCALE_TEST_DPI=$dpi "$WINE" explorer "/desktop=scale$dpi,2560x1600" "$@" 2>&1 | tee "$output"
grep -q '^\[  PASSED  \]' "$output" && ! grep -q '^\[  FAILED  \]' "$output"
