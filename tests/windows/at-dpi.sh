#!/usr/bin/env bash
# Runs a Windows test executable under Wine at a screen density, in a Wine session of its own: a private
# Xvfb of 2560 x 1600 (a screen that 200 % is made for, so that no window is cut to the screen) and the
# prefix PREFIX, whose LogPixels, which Wine reads as each process starts, is set to DPI first. Nothing of
# the caller's session (its desktop, its prefix's settings) changes. The test learns the density from
# SCALE_TEST_DPI.
# usage: at-dpi.sh DPI PREFIX EXECUTABLE [ARGUMENTS...]
set -euo pipefail
dpi=$1
prefix=$2
shift 2
source "$(dirname "${BASH_SOURCE[0]}")/wine-session.sh"
trap wine_session_stop EXIT
wine_session_start "$prefix" 2560x1600x24
wine_quiet reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f
# Through CTest's own emulator: a failure says why, and a start that failed is tried once more.
SCALE_TEST_DPI=$dpi "$(dirname "${BASH_SOURCE[0]}")/wine-run.sh" "$WINE" "$@"
