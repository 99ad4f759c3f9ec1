#!/usr/bin/env bash
# CTest's emulator for the Windows build: runs a test executable with Wine's loader (the first argument).
# Under load, Wine's own Unix-side loader now and then fails an assertion of glibc's dynamic linker while
# the process ends ("Inconsistency detected by ld.so: dl-fini.c"), after the tests have run and reported.
# That is Wine tearing itself down, not a verdict of the tests, so then the tests' own report stands: a run
# that passed every test passes. Any other failure, or a report with a failed test, fails as it did.
set -uo pipefail
loader=$1
shift
errors=$(mktemp)
report=$(mktemp)
trap 'rm -f "$errors" "$report"' EXIT
"$loader" "$@" 2>"$errors" | tee "$report"
status=${PIPESTATUS[0]}
cat "$errors" >&2
if ((status != 0)) && grep -q 'Inconsistency detected by ld.so: dl-fini.c' "$errors" &&
    grep -q '^\[  PASSED  \] ' "$report" && ! grep -q '^\[  FAILED  \]' "$report"; then
    echo "wine-run.sh: every test passed; Wine's loader failed only as the process ended (status $status)" >&2
    exit 0
fi
exit "$status"
