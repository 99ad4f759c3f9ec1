#!/usr/bin/env bash
# A Windows program that Wine cannot start, under the session's quiet WINEDEBUG: wine-run.sh names the
# status, what Wine said (the DLL it could not load) and the session's wineserver, and tries the start once
# more, saying so. The start is broken by turning off the C runtime every test executable imports.
# usage: check-broken-start.sh <test executable>   (inside a session of wine-session.sh)
set -uo pipefail
: "${WINE:?run inside wine-session.sh}"
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# Not a start that failed by chance: kept out of the stage's list of those.
unset WINE_RUN_RETRIES
said=$(WINEDLLOVERRIDES="msvcrt=d" "$here/wine-run.sh" "$WINE" "$1" 2>&1 >/dev/null)
status=$?
failures=0
check() {  # check <what> <pattern of a line said>
    if grep -qE "$2" <<<"$said"; then echo "ok: $1"; else echo "FAIL: $1 (no line matches /$2/)"; failures=$((failures + 1)); fi
}
if ((status == 53)); then echo "ok: the run fails with Wine's status for a missing DLL, 53"; else
    echo "FAIL: status $status, expected 53"; failures=$((failures + 1)); fi
check "the status is named" "ended with status 53 at "
check "Wine's own error names the DLL" ":err:module:import_dll Library msvcrt\.dll .* not found"
check "the session's wineserver is reported" "the session's wineserver \(pid [0-9]+\) is running"
check "the start is tried once more, and says so" "ended before it ran any test; trying its start once more"
starts=$(grep -c "ended with status 53 at " <<<"$said")
if ((starts == 2)); then echo "ok: both starts are reported"; else
    echo "FAIL: $starts starts reported, expected 2"; failures=$((failures + 1)); fi
((failures == 0)) || { echo "what wine-run.sh said:"; printf '%s\n' "$said"; }
((failures == 0))
