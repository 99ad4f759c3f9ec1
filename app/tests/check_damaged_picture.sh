#!/usr/bin/env bash
# The program built with a background picture cut short, on a platform with no screen: start-up reports the
# decoder's message through the error report, a line on standard error captioned with the title, and the
# program ends with status 1 instead of crashing (134 is the abort of an uncaught exception).
# usage: check_damaged_picture.sh <the damaged build>
set -euo pipefail
exe=$1
export LC_ALL=C.UTF-8
name=$(basename "$exe")
name=${name%%.*}
rest=${name:1}
title=${name:0:1}${rest,,}
status=0
err=$(timeout 60 "$exe" 2>&1 >/dev/null </dev/null) || status=$?
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }
[[ $status -eq 1 ]] || fail "the program ended with status $status, not 1"
expected="$title: JPEG data is cut short."
grep -qxF "$expected" <<<"$err" || fail "standard error does not say '$expected'"
echo "--- standard error:"
echo "$err"
[[ $failed -eq 0 ]] && echo "the damaged picture is reported, and the program ends with status 1"
exit $failed
