#!/usr/bin/env bash
# The program on a real X server (its own Xvfb), as a desktop sees it:
#  - the main window's WM_CLASS is the executable's name and the menu entry's StartupWMClass, and it carries
#    an icon, so a dock or taskbar groups it with the entry and shows the icon;
#  - the result window, reached from the keyboard alone, is transient for the main window: no taskbar entry;
#  - under Qt's scale factor 2 the client area is 1400 x 1040 and, shrunk back to half, looks like the
#    window at scale 1: layout, fonts and picture grow together.
# usage: check_x11.sh <magicnumber> <desktop-file> <scratch-dir>
set -euo pipefail
exe=$1
desktop=$2
scratch=$3
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }
rm -rf "$scratch"
mkdir -p "$scratch"
# xprop prints a UTF8_STRING only in a UTF-8 locale; the program itself runs in the caller's.
export LC_ALL=C.UTF-8

pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; wait 2>/dev/null || true; }
trap cleanup EXIT

# shellcheck source=testsupport/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../testsupport/xvfb.sh"
started=0
xvfb_start "$scratch" 1920x1200x24 && started=1
pids+=("$xvfb_pid")
((started)) || { echo "FAIL: Xvfb did not start"; exit 1; }
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
export XDG_RUNTIME_DIR=$scratch/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

# The visible window of a process with a title, polled until it appears.
find_window() {
    local window
    for _ in $(seq 200); do
        for window in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null || true); do
            if [[ $(xprop -id "$window" _NET_WM_NAME 2>/dev/null) == "_NET_WM_NAME(UTF8_STRING) = \"$2\"" ]]; then
                echo "$window"
                return
            fi
        done
        sleep 0.05
    done
}

# Starts the program at a scale factor, into $program and $main_window.
program=
main_window=
start() {
    QT_SCALE_FACTOR=$1 env -u LC_ALL "$exe" >"$scratch/program-$1.log" 2>&1 &
    program=$!
    pids+=("$program")
    main_window=$(find_window "$program" 'Магическое число')
    if [[ -z $main_window ]]; then
        xwininfo -root -tree >&2
        fail "no main window at scale $1"
        exit 1
    fi
    sleep 0.5  # the first frame
}
stop() { kill "$program" 2>/dev/null || true; wait "$program" 2>/dev/null || true; }
size() { xwininfo -id "$1" | awk '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print w "x" h }'; }

# --- identity, icon and the result window, at scale 1
start 1
wm_class=$(xprop -id "$main_window" WM_CLASS | sed 's/^WM_CLASS(STRING) = //')
name=$(basename "$exe")
startup_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[[ $wm_class == "\"$name\", \"$name\"" ]] || fail "WM_CLASS is $wm_class, not the executable's name $name"
[[ $startup_class == "$name" ]] || fail "StartupWMClass=$startup_class is not the WM_CLASS $name"
# The property is read whole before grep -q: stopping xprop early would fail the pipe under pipefail.
grep -q 'Icon (' <<<"$(xprop -id "$main_window" _NET_WM_ICON)" || fail "the main window has no _NET_WM_ICON"
[[ $(size "$main_window") == 700x520 ]] || fail "the client area at scale 1 is $(size "$main_window")"
import -window "$main_window" "$scratch/scale1.png"

# Keyboard only: Tab goes day, month, button, year; "2" completes the year to 2000; Shift+Tab back to the
# button, and Space presses it.
for _ in $(seq 100); do [[ $(xdotool getwindowfocus 2>/dev/null) == "$main_window" ]] && break; sleep 0.05; done
xdotool key --delay 50 Tab Tab Tab 2 shift+Tab space
result=$(find_window "$program" Form2)
if [[ -z $result ]]; then
    fail "the result window did not open from the keyboard"
else
    transient=$(xprop -id "$result" WM_TRANSIENT_FOR | grep -o '0x[0-9a-f]*' || true)
    [[ $((transient)) -eq $((main_window)) ]] ||
        fail "the result window is not transient for the main window (WM_TRANSIENT_FOR $transient)"
    # Neither window asks to be left off the taskbar: the main window has its entry, the result window none
    # because it is transient.
    grep -q SKIP_TASKBAR <<<"$(xprop -id "$main_window" _NET_WM_STATE)" && fail "the main window skips the taskbar"
fi
stop

# --- the same window at scale 2
start 2
[[ $(size "$main_window") == 1400x1040 ]] || fail "the client area at scale 2 is $(size "$main_window")"
import -window "$main_window" "$scratch/scale2.png"
stop

# Halved, the scaled window matches the unscaled one: the whole, and the prompt, the button and the "X",
# whose text would be half as large if fonts did not scale.
convert "$scratch/scale2.png" -resize 50% "$scratch/scale2-halved.png"
difference() {  # normalised RMSE, 0 to 1, of a region (WxH+X+Y) of the two pictures
    { compare -metric RMSE "$scratch/scale1.png[$1]" "$scratch/scale2-halved.png[$1]" null: 2>&1 || true; } |
        sed -E 's/.*\((.*)\).*/\1/'
}
for region in 700x520+0+0 384x33+169+16 465x41+120+128 31x60+648+440; do
    rmse=$(difference "$region")
    awk -v d="$rmse" 'BEGIN { exit !(d < 0.08) }' || fail "region $region differs between the scales (RMSE $rmse)"
    echo "region $region: RMSE $rmse"
done

[[ $failed -eq 0 ]] && echo "identity, icon, result window and scaling are right on X11"
exit $failed
