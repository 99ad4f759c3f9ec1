#!/usr/bin/env bash
# wine-run.sh: what it lets through, what it tries again, and what a failure says. Each case is a stand-in
# loader whose first and second runs print, say on stderr and end as the table gives.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
exit_assertion="Inconsistency detected by ld.so: dl-fini.c: 87: _dl_fini: Assertion \`ns != LM_ID_BASE || i == nloaded' failed!"
wine_err='0024:err:module:import_dll Library OLEACC.dll not found'
passed='Running main() from gtest_main.cc\n[ RUN      ] A.B\n[       OK ] A.B (0 ms)\n[  PASSED  ] 1 test.\n'
ran_failed='Running main() from gtest_main.cc\n[ RUN      ] A.B\n[  FAILED  ] A.B (0 ms)\n[  FAILED  ] 1 test, listed below:\n'
preamble='Running main() from gtest_main.cc\nNote: Google Test filter = A.B\n[==========] Running 1 test from 1 test suite.\n'
cat >"$work/loader" <<'LOADER'
#!/usr/bin/env bash
runs=$(($(cat "$LOADER_RUNS" 2>/dev/null || echo 0) + 1))
echo "$runs" >"$LOADER_RUNS"
out=LOADER_OUT_$runs err=LOADER_ERR_$runs status=LOADER_STATUS_$runs
printf '%b' "${!out}"
[[ -n ${!err} ]] && printf '%b\n' "${!err}" >&2
[[ ${!status} == signal ]] && kill -SEGV $$
exit "${!status}"
LOADER
chmod +x "$work/loader"
failures=0
# Kept apart from the stage's own list of starts tried again.
export WINE_RUN_RETRIES=$work/retries
: >"$WINE_RUN_RETRIES"
# says 'A@@B': stderr has a line matching A and one matching B.
says() {
    local pattern
    IFS=@ read -ra patterns <<<"$1"
    for pattern in "${patterns[@]}"; do
        [[ -z $pattern ]] || grep -qE "$pattern" "$work/err" || return 1
    done
}
fail() { echo "FAIL $name: $1"; sed 's/^/    stderr: /' "$work/err"; failures=$((failures + 1)); }
# name ; first run: stdout ; stderr ; status ; second run: stdout ; stderr ; status ;
# the status expected of wine-run.sh ; runs ; a pattern its stderr has ; a pattern its stderr lacks
while IFS=';' read -r name out1 err1 status1 out2 err2 status2 expected runs has lacks; do
    export LOADER_OUT_1=$out1 LOADER_ERR_1=$err1 LOADER_STATUS_1=$status1
    export LOADER_OUT_2=$out2 LOADER_ERR_2=$err2 LOADER_STATUS_2=$status2 LOADER_RUNS=$work/runs
    rm -f "$work/runs"
    WINE_SESSION_SERVER_PID=$$ "$here/wine-run.sh" "$work/loader" test.exe >"$work/out" 2>"$work/err"
    got=$?
    if [[ $got != "$expected" ]]; then
        fail "status $got, expected $expected"
    elif [[ $(cat "$work/runs") != "$runs" ]]; then
        fail "ran $(cat "$work/runs") times, expected $runs"
    elif [[ $runs == 1 && $(cat "$work/out") != "$(printf '%b' "$out1")" ]]; then
        fail "the report was not passed on"
    elif ! says "$has"; then
        fail "stderr does not say each of /$has/"
    elif [[ -n $lacks ]] && grep -qE "$lacks" "$work/err"; then
        fail "stderr says /$lacks/"
    else
        echo "ok: $name"
    fi
done <<CASES
passed, then the loader's assertion at exit;$passed;$exit_assertion;134;;;0;0;1;every test passed;
passed and ended well, Wine's errors left out;$passed;$wine_err;0;;;0;0;1;;OLEACC
a failed test, then the assertion;$ran_failed;$exit_assertion;134;;;0;134;1;status 134;trying
a test that ran and crashed is not run again;$passed;wine: Unhandled page fault;139;;;0;139;1;status 139;trying
a plain failure says Wine's errors and the session's server;$ran_failed;$wine_err;1;;;0;1;1;OLEACC@@wineserver \(pid [0-9]+\) is running;
a silent start that failed, then a run that passed;;;1;$passed;;0;0;2;status 1 at @@trying its start once more;
only the preamble, a signal, twice;$preamble;;signal;$preamble;$wine_err;signal;139;2;signal SIGSEGV@@OLEACC;
the assertion before any report, twice;Running main()\n;$exit_assertion;134;;$exit_assertion;134;134;2;trying its start once more;every test passed
CASES
# The three starts tried again are kept for the stage's report, each with its reason.
name="the starts tried again are listed"
if [[ $(grep -c '^== .*test\.exe$' "$WINE_RUN_RETRIES") == 3 && $(grep -c 'ended with status' "$WINE_RUN_RETRIES") == 3 ]]; then
    echo "ok: $name"
else
    fail "the list holds: $(cat "$WINE_RUN_RETRIES")"
fi
((failures == 0))
