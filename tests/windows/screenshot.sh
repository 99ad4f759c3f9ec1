#!/usr/bin/env bash
# A screenshot of both windows under Wine at a screen density: in a Wine session of its own (a private Xvfb
# of 2560 x 1600, a prefix in PREFIX) with LogPixels at DPI, the program shows the result for 5 Март 1975
# over the birth-date window; the picture is the two windows' frames and what lies between them. MAIN_SHOT
# names a file for the birth-date window's client area alone, with the date typed, before the result.
# usage: screenshot.sh <magicnumber.exe> <probe.exe> DPI OUT.png PREFIX
set -euo pipefail
exe=$1
probe=$2
dpi=$3
out=$4
export LC_ALL=C.UTF-8
source "$(dirname "${BASH_SOURCE[0]}")/wine-session.sh"
pid=
cleanup() {
    [[ -n $pid ]] && kill "$pid" 2>/dev/null
    wine_session_stop
}
trap cleanup EXIT
wine_session_start "$5" 2560x1600x24
wine_quiet reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f

P() { "$WINE" "$probe" "$@" 2>/dev/null | tr -d '\r'; }
wait_for() {  # wait_for <command...>: until it succeeds, at most 10 s
    local i
    for ((i = 0; i < 100; i++)); do "$@" && return 0; sleep 0.1; done
    return 1
}
shown() { [[ $(P visible "$1") == 1 ]]; }
at() { echo $(((${1} * dpi + 48) / 96)); }  # a 96-dpi length at the density

main="Магическое число"
"$WINE" "$exe" >/dev/null 2>&1 </dev/null &
pid=$!
wait_for shown "$main"
sleep 0.5
read -r ox oy < <(P origin "$main")
pick() {  # pick <x at 96 dpi> <text>
    xdotool mousemove $((ox + $(at "$1"))) $((oy + $(at 90))) click 1
    sleep 0.3
    xdotool key ctrl+a
    xdotool type --delay 50 "$2"
    sleep 0.2
}
pick 156 5
pick 356 "мар"
pick 560 1975
if [[ -n ${MAIN_SHOT:-} ]]; then
    xdotool mousemove 0 0
    sleep 0.3
    import -window root -crop "$(at 700)x$(at 520)+$ox+$oy" +repage "$MAIN_SHOT"
fi
xdotool mousemove $((ox + $(at 352))) $((oy + $(at 148))) click 1
wait_for shown Form2
sleep 1
# The frames: Wine draws them itself, as far out from the client areas as the caption and borders reach.
read -r fx fy < <(P origin Form2)
border=$(at 8)
caption=$(at 40)
left=$((ox < fx ? ox : fx))
top=$((oy < fy ? oy : fy))
right=$((ox + $(at 700)))
bottom=$((oy + $(at 520)))
import -window root -crop "$((right - left + 2 * border))x$((bottom - top + caption + border))+$((left - border))+$((top - caption))" \
    +repage "$out"
