#!/usr/bin/env bash
# Started with no display to show its windows on, the program says so in one line on standard error and
# ends with a failure status, without aborting and without printing anything else.
# usage: check_no_display.sh <magicnumber>
set -euo pipefail
exe=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$exe" >"$scratch/out" 2>"$scratch/err" </dev/null || status=$?
expected='magicnumber: no display to show the windows on (DISPLAY and WAYLAND_DISPLAY are not set).'
failed=0
[[ $status -eq 1 ]] || { echo "FAIL: exit status $status, not 1" >&2; failed=1; }
[[ $(cat "$scratch/err") == "$expected" ]] || { echo "FAIL: standard error was: $(cat "$scratch/err")" >&2; failed=1; }
[[ ! -s $scratch/out ]] || { echo "FAIL: standard output was: $(cat "$scratch/out")" >&2; failed=1; }
[[ $failed -eq 0 ]] && echo "no display: one line on standard error, status 1"
exit $failed
