# Sourced by the end-to-end tests: a private X session (Xvfb on a free display, openbox) and the
# program under test in it, each ended by the PID this file recorded; nothing else is ever signalled.
#   xsession_start            sets DISPLAY and XDG_RUNTIME_DIR
#   program_start EXE         sets program_pid; stdout and stderr go to $xsession_dir/program.log; the
#                             program runs in the POSIX locale, that of a session with no LANG
#   program_wait_exit SECS    waits for the program to end by itself; sets program_status
#   xsession_stop             ends whatever of the above is still running (safe to call twice)

# shellcheck source=testsupport/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../testsupport/xvfb.sh"

xsession_dir=
xsession_xvfb_pid=
xsession_wm_pid=
program_pid=
program_status=

xsession_start() {
    xsession_dir=$(mktemp -d)
    # Qt wants a private runtime directory; a fresh one keeps the run free of the caller's state.
    mkdir -m 700 "$xsession_dir/runtime"
    export XDG_RUNTIME_DIR=$xsession_dir/runtime
    local started=0
    xvfb_start "$xsession_dir" 1280x1024x24 && started=1
    xsession_xvfb_pid=$xvfb_pid
    ((started)) || return 1
    local i

    openbox --sm-disable >"$xsession_dir/openbox.log" 2>&1 &
    xsession_wm_pid=$!
    # The manager is ready once it announces itself on the root window.
    for ((i = 0; i < 200; i++)); do
        if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
            # With Cyrillic in the keymap xdotool types it in the second group; without, it remaps a
            # spare key code for each letter, and the program reads some of them under the old mapping.
            setxkbmap -layout us,ru
            return 0
        fi
        kill -0 "$xsession_wm_pid" 2>/dev/null || { start_failed openbox "$xsession_wm_pid" "$xsession_dir/openbox.log"; return 1; }
        sleep 0.05
    done
    echo "openbox did not announce itself within 10 s; its log's last lines:" >&2
    tail -n 20 "$xsession_dir/openbox.log" >&2
    return 1
}

program_start() {
    env -u LANG -u LANGUAGE LC_ALL=POSIX QT_QPA_PLATFORM=xcb "$1" >>"$xsession_dir/program.log" 2>&1 </dev/null &
    program_pid=$!
    program_status=
}

program_wait_exit() {
    local i tenths=$(($1 * 10))
    for ((i = 0; i < tenths; i++)); do
        if ! kill -0 "$program_pid" 2>/dev/null; then
            program_status=0
            wait "$program_pid" || program_status=$?
            program_pid=
            return 0
        fi
        sleep 0.1
    done
    return 1
}

xsession_stop() {
    local pid
    for pid in $program_pid $xsession_wm_pid $xsession_xvfb_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    program_pid=
    xsession_wm_pid=
    xsession_xvfb_pid=
    [[ -n $xsession_dir ]] && rm -rf "$xsession_dir"
    xsession_dir=
}

# The one mapped window whose title is exactly $1, within $2 seconds (default 10); prints its id.
window_wait() {
    local name=$1 tenths=$((${2:-10} * 10)) i ids
    for ((i = 0; i < tenths; i++)); do
        ids=$(xdotool search --onlyvisible --name "^${name}\$" 2>/dev/null || true)
        if [[ -n $ids ]]; then
            if [[ $(wc -l <<<"$ids") -ne 1 ]]; then
                echo "more than one window titled '$name'" >&2
                return 1
            fi
            echo "$ids"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# True when no window titled exactly $1 is mapped.
window_absent() {
    [[ -z $(xdotool search --onlyvisible --name "^${1}\$" 2>/dev/null || true) ]]
}

# Waits up to $2 seconds (default 5) until window $1 is no longer viewable.
window_wait_unmapped() {
    local tenths=$((${2:-5} * 10)) i
    for ((i = 0; i < tenths; i++)); do
        xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable' || return 0
        sleep 0.1
    done
    return 1
}

# "X Y W H" of window $1's client area on the screen.
window_client() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
        /^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print x, y, w, h }'
}
