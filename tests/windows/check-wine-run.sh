#!/usr/bin/env bash
# wine-run.sh lets through only Wine's failure at process exit after a report that passed; every other
# failure keeps its status. Each case is a stand-in loader: what it prints, what it says on stderr, how it ends.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
exit_assertion="Inconsistency detected by ld.so: dl-fini.c: 87: _dl_fini: Assertion \`ns != LM_ID_BASE || i == nloaded' failed!"
failures=0
# name ; stdout ; stderr ; the loader's status ; the status expected of wine-run.sh
cat >"$work/loader" <<'LOADER'
#!/usr/bin/env bash
printf '%b' "$LOADER_OUT"
printf '%s\n' "$LOADER_ERR" >&2
exit "$LOADER_STATUS"
LOADER
chmod +x "$work/loader"
while IFS=';' read -r name out err status expected; do
    export LOADER_OUT=$out LOADER_ERR=$err LOADER_STATUS=$status
    "$here/wine-run.sh" "$work/loader" >"$work/out" 2>"$work/err"
    got=$?
    if [[ $got != "$expected" ]]; then
        echo "FAIL $name: status $got, expected $expected"; failures=$((failures + 1))
    elif [[ $(cat "$work/out") != "$(printf '%b' "$out")" ]]; then
        echo "FAIL $name: the report was not passed on"; failures=$((failures + 1))
    else
        echo "ok: $name"
    fi
done <<CASES
passed, then the loader's assertion at exit;[  PASSED  ] 1 test.\n;$exit_assertion;134;0
passed and ended well;[  PASSED  ] 1 test.\n;;0;0
a failed test, then the assertion;[  PASSED  ] 0 tests.\n[  FAILED  ] 1 test, listed below:\n;$exit_assertion;134;134
the assertion before any report;Running main()\n;$exit_assertion;134;134
passed, then another crash;[  PASSED  ] 1 test.\n;wine: Unhandled page fault;139;139
a plain failure;[  FAILED  ] 1 test\n;;1;1
CASES
((failures == 0))
