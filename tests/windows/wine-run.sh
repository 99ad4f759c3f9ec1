#!/usr/bin/env bash
# CTest's emulator for the Windows build: runs a test executable with Wine's loader (the first argument).
# Every failure says why:
# - Wine's error messages are on and kept apart from the program's own output; a passing run leaves them
#   out, a failing one prints them, with the status (and the signal), and whether the session's wineserver
#   and X server were still there.
# - A run that ended before the program reported any test (no test started, nothing of its own printed)
#   is a start that failed, not a verdict: it is tried once more, and says so, also in $WINE_RUN_RETRIES
#   when that is set (a passing test's output is not shown). A test that ran is never run again.
# - Under load, Wine's own Unix-side loader now and then fails an assertion of glibc's dynamic linker while
#   the process ends ("Inconsistency detected by ld.so: dl-fini.c"), after the tests have run and reported.
#   That is Wine tearing itself down, not a verdict of the tests, so then the tests' own report stands: a
#   run that passed every test passes. Any other failure, or a report with a failed test, fails as it did.
set -uo pipefail
loader=$1
shift
work=$(mktemp -d) || { echo "wine-run.sh: no temporary folder for the run's output" >&2; exit 1; }
trap 'rm -rf "$work"' EXIT
# Wine's messages: "0024:err:channel:function text" (thread, class, channel).
wine_line='^[0-9a-f]{4,}:(err|fixme|warn|trace):'
# The session's setting for Wine's error messages alone.
export WINEDEBUG=${WINE_ERRORS_ONLY:-${WINEDEBUG:-}}

# run_once N: one run of the program; its output streams through, Wine's lines are kept in $work/wine.N.
run_once() {
    local n=$1
    "$loader" "${args[@]}" 2>"$work/err.$n" | tee "$work/out.$n"
    status=${PIPESTATUS[0]}
    grep -Ev "$wine_line" "$work/err.$n" >&2
    grep -E "$wine_line" "$work/err.$n" >"$work/wine.$n"
}

# The program's report began: a test started, or it printed anything beyond GoogleTest's preamble.
reported() {
    grep -q '^\[ RUN      \] ' "$1" && return 0
    grep -vqE '^(Running main\(\)|Note: Google Test filter = |\[==========\] |\[----------\] |$)' "$1"
}

explain() {
    local n=$1 how="status $status"
    ((status > 128 && status < 128 + 64)) && how+=" (signal SIG$(kill -l $((status - 128)) 2>/dev/null))"
    echo "wine-run.sh: $(basename "${args[0]}") ended with $how at $(date +%T)" >&2
    if [[ -s $work/wine.$n ]]; then
        echo "wine-run.sh: Wine's error messages ($(wc -l <"$work/wine.$n") lines, the last 40):" >&2
        tail -n 40 "$work/wine.$n" >&2
    else
        echo "wine-run.sh: Wine printed no error message" >&2
    fi
    local what pid
    for what in wineserver:${WINE_SESSION_SERVER_PID:-} "X server:${WINE_SESSION_XVFB_PID:-}"; do
        pid=${what##*:}
        [[ -n $pid ]] || continue
        if kill -0 "$pid" 2>/dev/null; then
            echo "wine-run.sh: the session's ${what%:*} (pid $pid) is running" >&2
        else
            echo "wine-run.sh: the session's ${what%:*} (pid $pid) is gone" >&2
        fi
    done
    local log
    for log in "${WINE_SESSION_DIR:-/nonexistent}"/{wineserver,xvfb}.log; do
        [[ -s $log ]] || continue
        echo "wine-run.sh: the last lines of $(basename "$log"):" >&2
        # Less the X server's notes on the displays it passed over as it looked for a free one.
        grep -Ev '^_XSERVTrans(SocketUNIXCreateListener|MakeAllCOTSServerListeners):' "$log" | tail -n 10 >&2
    done
}

args=("$@")
run_once 1
n=1
if ((status != 0)) && ! reported "$work/out.1"; then
    why=$(explain 1 2>&1)
    printf '%s\n' "$why" >&2
    echo "wine-run.sh: the program ended before it ran any test; trying its start once more" >&2
    # A passing run's output is not shown: the start that failed is kept for the stage's own report.
    [[ -z ${WINE_RUN_RETRIES:-} ]] || printf '%s\n' "== $(date +%T) ${args[*]}" "$why" >>"$WINE_RUN_RETRIES"
    run_once 2
    n=2
fi
if ((status != 0)) && grep -q 'Inconsistency detected by ld.so: dl-fini.c' "$work/err.$n" &&
    grep -q '^\[  PASSED  \] ' "$work/out.$n" && ! grep -q '^\[  FAILED  \]' "$work/out.$n"; then
    echo "wine-run.sh: every test passed; Wine's loader failed only as the process ended (status $status)" >&2
    exit 0
fi
((status == 0)) || explain "$n"
((n == 1 || status != 0)) || echo "wine-run.sh: the second start ran, and its report stands" >&2
exit "$status"
