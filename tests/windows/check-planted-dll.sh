#!/usr/bin/env bash
# A DLL named as a system DLL that the program loads (oleacc), planted in the program's folder, is never
# loaded, with Wine told to prefer a native file of that name (as Windows takes one from the executable's
# folder): the program starts, answers a screen reader from System32's oleacc, and the planted file leaves
# no mark.
# usage: check-planted-dll.sh <magicnumber.exe> <planted oleacc.dll> <probe.exe>   (inside a wine-session.sh)
set -uo pipefail
export LC_ALL=C.UTF-8
exe=$1
planted=$2
probe=$3
work=$(mktemp -d)
pid=
cleanup() {
    [[ -n $pid ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
P() { "$WINE" "$probe" "$@" 2>/dev/null | tr -d '\r'; }

cp "$exe" "$work/magicnumber.exe"
cp "$planted" "$work/oleacc.dll"
main="Магическое число"
WINEDLLOVERRIDES="$WINEDLLOVERRIDES;oleacc=n,b" "$WINE" "$work/magicnumber.exe" >"$work/program.log" 2>&1 </dev/null &
pid=$!
for ((i = 0; i < 100; i++)); do [[ $(P visible "$main") == 1 ]] && break; sleep 0.1; done
status=0
if [[ $(P visible "$main") != 1 ]]; then
    echo "FAIL: the program did not start beside the planted DLL"
    cat "$work/program.log"
    status=1
fi
# A screen reader's question is what makes the program load oleacc.
labels=$(P labels "$main")
if [[ $labels == *"Введите дату своего рождения"* ]]; then
    echo "ok: the labels are read through the system's oleacc"
else
    echo "FAIL: the labels are not read: [$labels]"
    status=1
fi
if [[ -e $work/planted-dll-ran ]]; then
    echo "FAIL: the planted oleacc.dll beside the executable was loaded"
    status=1
else
    echo "ok: the planted oleacc.dll was not loaded"
fi
exit $status
