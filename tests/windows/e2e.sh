#!/usr/bin/env bash
# The Windows executable under Wine, driven with xdotool as a user would: the error box for a missing year
# (modal, owned by the birth-date window), type-ahead (Cyrillic included), results for four dates with
# each digit and text read back (the last one pressed by Return on the focused button), the result window
# active with the focus when it first shows, the result window's "X", the main "X"; the title of a copy
# named in Polish and Greek capitals; and the test build with a damaged background picture
# (magicnumber_damaged.exe beside the program).
# Windows-side facts (texts of fields, labels and boxes, window styles, focus, loaded modules) come from
# probe.exe.
# usage: e2e.sh <magicnumber.exe> <probe.exe> [screenshot.png]   (inside a session of wine-session.sh)
set -uo pipefail
# Wine decodes the probe's Cyrillic arguments (window titles) by the locale, whatever the caller's is.
export LC_ALL=C.UTF-8
# shellcheck source=tests/windows/wine-session.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine-session.sh"
exe=$1
probe=$2
screenshot=${3:-}
work=$(mktemp -d)
status=0
pid=

P() { "$WINE" "$probe" "$@" 2>/dev/null | tr -d '\r'; }
fail() { echo "FAIL: $*"; status=1; }
expect() {  # expect <what> <wanted> <actual>
    if [[ $2 == "$3" ]]; then echo "ok: $1"; else fail "$1: wanted [$2], got [$3]"; fi
}
wait_for() {  # wait_for <command...>: until it succeeds, at most 10 s
    local i
    for ((i = 0; i < 100; i++)); do "$@" && return 0; sleep 0.1; done
    return 1
}
shown() { [[ $(P visible "$1") == 1 ]]; }
cleanup() {
    [[ -n $pid ]] && kill "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

main="Магическое число"
WINEDEBUG=$WINE_ERRORS_ONLY "$WINE" "$exe" >"$work/program.log" 2>&1 </dev/null &
pid=$!
if ! wait_for shown "$main"; then
    fail "the birth-date window did not appear"
    wine_program_report "$pid" "$work/program.log"
    exit 1
fi
sleep 0.5
read -r ox oy < <(P origin "$main")

main_window=$(P window "$main")
expect "birth-date window: client area, fixed frame with minimise and maximise, on the taskbar" \
    "client: 700x520|sizeable: no|minimise: yes|maximise: yes|appwindow: yes|owner: -" \
    "$(grep -v '^icon:' <<<"$main_window" | tr '\n' '|' | sed 's/|$//')"
comctl=$(P comctl32 "$main")
if [[ $comctl == *winsxs*common-controls*6.0* ]]; then
    echo "ok: comctl32 version 6 ($comctl)"
else
    fail "comctl32 version 6 not loaded: $comctl"
fi
expect "only the birth-date window at start" 0 "$(P visible Form2)"

click() { xdotool mousemove "$1" "$2" click 1; sleep 0.3; }
button() { click $((ox + 352)) $((oy + 148)); }
# Click into a picker, highlight its text and type over it.
pick() {  # pick <picker 0..2> <text>
    local x=(156 356 560)
    click $((ox + ${x[$1]})) $((oy + 90))
    xdotool key ctrl+a
    xdotool type --delay 50 "$2"
    sleep 0.2
}
# The message the result window's label holds, as a screen reader reads it, against the digit's text:
# "Ваше магическое число - ", the digit, and its interpretation (how each begins: messages.txt).
expect_result() {  # expect_result <what> <digit>
    local beginning message
    beginning=$(awk -F'\t' -v digit="$2" '$1 == digit { print $2 }' "$(dirname "$0")/messages.txt")
    message=$(P labels Form2 | head -n 1)
    if [[ -n $beginning && $message == "Ваше магическое число - $2. $beginning"* ]]; then
        echo "ok: $1 shows $2 and its text"
    else
        fail "$1: wanted $2 and [$beginning...], got [$message]"
    fi
}
grab_result() {  # the result window's client area into $work/$1.png
    local fx fy
    wait_for shown Form2 || fail "no result window for $1"
    sleep 0.3
    read -r fx fy < <(P origin Form2)
    import -window root -crop "521x395+$fx+$fy" +repage "$work/$1.png"
}
# The result window stands over the pickers: its red "X" hides it before the next date.
close_result() {
    local fx fy
    read -r fx fy < <(P origin Form2)
    click $((fx + 481)) $((fy + 358))
}

button
wait_for P box magicnumber >/dev/null || fail "no error box"
expect "error box for a missing year, owned by the birth-date window, which it disables while it shows" \
    "text: '''' is not a valid integer value.|button: OK|icon: yes|owner: $main|owner disabled: yes" \
    "$(P box magicnumber | tr '\n' '|' | sed 's/|$//')"
xdotool key Return
sleep 0.3
expect "the box is gone after OK" "" "$(P box magicnumber)"
expect "no result after the error" 0 "$(P visible Form2)"

pick 1 "м"
expect "type-ahead: м completes to Март" "Март" "$(P field "$main" 1)"
pick 1 "ма"
expect "type-ahead: ма, then й: Май" "Май" "$(pick 1 "май"; P field "$main" 1)"

pick 0 1; pick 1 "я"; pick 2 1900
expect "day 1" "1" "$(P field "$main" 0)"
expect "month Январь" "Январь" "$(P field "$main" 1)"
expect "year 1900" "1900" "$(P field "$main" 2)"
button
wait_for shown Form2 || fail "no result window"
expect "the result window, shown for the first time, is active and has the focus" \
    "active: Form2|focus: Form2" "$(P active Form2 | grep -E '^(active|focus):' | tr '\n' '|' | sed 's/|$//')"
result_window=$(P window Form2)
expect "result window: sizeable, owned by the birth-date window, no taskbar button" \
    "client: 521x395|sizeable: yes|appwindow: no|owner: $main" \
    "$(grep -E '^(client|sizeable|appwindow|owner):' <<<"$result_window" | tr '\n' '|' | sed 's/|$//')"
grab_result three
expect_result "1 Январь 1900" 3
[[ -n $screenshot ]] && import -window root "$screenshot"
close_result
expect "the result window's X hides it" 0 "$(P visible Form2)"

pick 0 x; pick 1 x; pick 2 2000
button
grab_result two
expect_result "no day, no month, 2000" 2
close_result
pick 0 19; pick 1 "Н"; pick 2 1987
expect "type-ahead: Н completes to Ноябрь" "Ноябрь" "$(P field "$main" 1)"
button
grab_result one
expect_result "19 Ноябрь 1987" 1
close_result
# The keyboard on the button: Shift+Tab from the year field reaches it, Return presses it.
pick 0 29; pick 1 "С"; pick 2 1999
xdotool key shift+Tab Return
grab_result three-again
expect_result "29 Сентябрь 1999" 3

# With the result window open, no year: the box keeps the whole program from input while it shows. By the
# keyboard, as the result window covers the pickers: from the button, Tab reaches the year.
click $((ox + 40)) $((oy + 30))
xdotool key Tab
xdotool type --delay 50 x
xdotool key Tab Tab Tab space
sleep 0.3
wait_for P box magicnumber >/dev/null || fail "no error box for the year x"
expect "while the box shows, the result window takes no input either" 0 "$(P enabled Form2)"
xdotool key Return
sleep 0.3
expect "after OK the result window takes input again, still showing its text" "1 1" \
    "$(P enabled Form2) $(P visible Form2)"
expect_result "the result window after the error" 3

differ() { [[ $(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1) != 0 ]]; }
differ three two && differ two one && differ three one && echo "ok: results 3, 2, 1 differ" ||
    fail "the result window shows the same for different numbers"
differ three three-again && fail "1.1.1900 and 29.9.1999 both give 3, yet show differently" ||
    echo "ok: the same number shows the same text"

kill -0 "$pid" 2>/dev/null && echo "ok: the program runs on" || fail "the program ended with the result window"

click $((ox + 663)) $((oy + 470))
if wait_for bash -c "! kill -0 $pid 2>/dev/null"; then
    echo "ok: the main X ends the program"
    pid=
else
    fail "the program still runs after the main X"
fi

# The program under a name in Polish and Greek capitals, with dots: the error box's caption is the name up to
# its first dot, lower case after the first letter.
named="$work/ŁÓDŹ-ΑΡΙΘΜΌΣ.v1.2.exe"
cp "$exe" "$named"
"$WINE" "$named" >"$work/named.log" 2>&1 </dev/null &
pid=$!
if wait_for shown "$main"; then
    sleep 0.5
    read -r ox oy < <(P origin "$main")
    button
    wait_for P box "Łódź-αριθμόσ" >/dev/null && echo "ok: the title of $(basename "$named") is Łódź-αριθμόσ" ||
        fail "no error box captioned Łódź-αριθμόσ for $(basename "$named")"
    xdotool key Return
    sleep 0.3
    click $((ox + 663)) $((oy + 470))
    wait_for bash -c "! kill -0 $pid 2>/dev/null" || fail "the renamed program still runs after the main X"
else
    fail "the renamed program's window did not appear"
fi
kill "$pid" 2>/dev/null
pid=

# The test build whose background picture is cut short: the start-up's error box, then status 1.
damaged=$(dirname "$exe")/magicnumber_damaged.exe
"$WINE" "$damaged" >"$work/damaged.log" 2>&1 </dev/null &
pid=$!
wait_for P box magicnumber_damaged >/dev/null || fail "no error box at the start of the damaged build"
expect "damaged picture: the decoder's message in the error box" \
    "text: JPEG data is cut short.|button: OK|icon: yes|owner: -|owner disabled: no" \
    "$(P box magicnumber_damaged | tr '\n' '|' | sed 's/|$//')"
expect "damaged picture: no birth-date window" 0 "$(P visible "$main")"
xdotool key Return
if wait_for bash -c "! kill -0 $pid 2>/dev/null"; then
    damaged_status=0
    wait "$pid" || damaged_status=$?
    pid=
    expect "damaged picture: the program ends with status 1 after OK" 1 "$damaged_status"
else
    fail "the damaged build still runs after OK"
fi
exit $status
