# Sourced by the Windows test runners: a private X server, a Wine prefix made ready for GUI tests, and a
# kept-alive wineserver. Everything started here is ended by the PID recorded here, or through this
# prefix's own wineserver; nothing else is signalled.
#   wine_session_start PREFIX [SCREEN]   sets DISPLAY, WINEPREFIX, WINEDEBUG, WINE; SCREEN: the X server's
#                                        WIDTHxHEIGHTxDEPTH, 1280x1024x24 unless given
#   wine_session_stop           ends what is still running (safe to call twice)
#   wine_quiet COMMAND...       a Windows command whose failure is shown, with what Wine said
#   wine_program_report PID LOG how a program started in the background stands, and its last lines

# shellcheck source=testsupport/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../testsupport/xvfb.sh"

wine_session_dir=
wine_session_xvfb_pid=
wine_session_server_pid=
wine_session_keeper_pid=
# Wine's error messages alone, for the runs whose failure prints what Wine said: its fixme lines are notes
# on what it does not implement, on every run.
export WINE_ERRORS_ONLY=err+all,fixme-all
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver64
[[ -x $WINE ]] || WINE=$(command -v wine64 || command -v wine)
[[ -x $WINESERVER ]] || WINESERVER=$(command -v wineserver)

# A step of making the prefix failed: what, and Wine's log, on stderr and kept beside the prefix
# ($WINEPREFIX.failures.log), where a later making keeps it.
wine_session_prefix_failed() {
    {
        echo "wine-session: $(date +%T) $1 for $WINEPREFIX; Wine's log:"
        cat "$wine_session_dir/wineboot.log"
    } | tee -a "$WINEPREFIX.failures.log" >&2
    return 1
}

# Makes $WINEPREFIX from nothing; returns 1 when a step fails (wine_session_prefix_failed).
wine_session_make_prefix() {
    local log=$wine_session_dir/wineboot.log status=0
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    "$WINE" wineboot --init >"$log" 2>&1 || status=$?
    "$WINESERVER" -w || true
    if ((status != 0)) || [[ ! -d $WINEPREFIX/drive_c/windows/Fonts ]]; then
        wine_session_prefix_failed "wineboot --init failed (status $status)"
        return 1
    fi
    # Wine loads its own Tahoma and Marlett only from the prefix's font folder.
    cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" || return 1
    # No window manager: Wine draws the frames itself and hides windows without waiting for one.
    # As fontconfig does on Linux: the "X" in Comic Neue, the face installed in its place.
    if ! "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >"$log" 2>&1 ||
        ! "$WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Comic Sans MS' /t REG_SZ /d 'Comic Neue' \
            /f >"$log" 2>&1; then
        wine_session_prefix_failed "the prefix's settings could not be written"
        return 1
    fi
    "$WINESERVER" -w || true
    touch "$WINEPREFIX/.made"
}

wine_session_start() {
    local prefix=$1 screen=${2:-1280x1024x24}
    wine_session_dir=$(mktemp -d)
    local started=0
    xvfb_start "$wine_session_dir" "$screen" && started=1
    wine_session_xvfb_pid=$xvfb_pid
    ((started)) || return 1
    # Before any Wine process: Wine reads the layouts once, and xdotool types Cyrillic only through ru.
    setxkbmap -layout us,ru

    # Wine takes no relative prefix.
    export WINEPREFIX=$(realpath -m "$prefix") WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml="
    export WINE WINESERVER
    # A prefix whose making was cut short is made again: one without the mark is never used.
    if [[ ! -f $WINEPREFIX/.made ]]; then
        if [[ -d $WINEPREFIX && -n $(ls -A "$WINEPREFIX") && ! -e $WINEPREFIX/dosdevices ]]; then
            echo "wine-session: $WINEPREFIX is not a Wine prefix; left alone" >&2
            return 1
        fi
        wine_session_make_prefix || wine_session_make_prefix || return 1
    fi
    # In the foreground: this PID is the server's own, which a failing test reports on (wine-run.sh).
    # Its log and the X server's are kept beside it, for the same report.
    "$WINESERVER" -f -p >"$wine_session_dir/wineserver.log" 2>&1 &
    wine_session_server_pid=$!
    export WINE_SESSION_SERVER_PID=$wine_session_server_pid WINE_SESSION_XVFB_PID=$wine_session_xvfb_pid
    export WINE_SESSION_DIR=$wine_session_dir
    "$WINE" cmd /c exit >/dev/null 2>&1 || true
    # Wine closes the desktop a second after its last program ends; a test starting as it closes gets no
    # window at all. A program waiting on a pipe for the whole session keeps the desktop open between tests.
    mkfifo "$wine_session_dir/keeper"
    "$WINE" cmd /c pause <"$wine_session_dir/keeper" >/dev/null 2>&1 &
    wine_session_keeper_pid=$!
    exec {wine_session_keeper_fd}>"$wine_session_dir/keeper"
}

# wine_quiet COMMAND...: runs a Windows command whose output no one reads; when it fails, says which, with
# its status and what it and Wine said.
wine_quiet() {
    local said status=0
    said=$(WINEDEBUG=$WINE_ERRORS_ONLY "$WINE" "$@" 2>&1) || status=$?
    if ((status != 0)); then
        echo "wine-session: '$*' failed with status $status; it and Wine said:" >&2
        printf '%s\n' "${said:-(nothing)}" >&2
    fi
    return $status
}

# wine_program_report PID LOG: whether the program of PID still runs, or how it ended, and LOG's last lines.
wine_program_report() {
    local pid=$1 log=$2 status=0
    if kill -0 "$pid" 2>/dev/null; then
        echo "the program (pid $pid) is still running"
    else
        wait "$pid" 2>/dev/null || status=$?
        echo "the program (pid $pid) ended with status $status"
    fi
    if [[ -s $log ]]; then
        echo "its last lines and Wine's:"
        tail -n 20 "$log"
    else
        echo "it wrote nothing"
    fi
}

wine_session_stop() {
    # The end of its input ends the keeper; the server's end ends it in any case.
    if [[ -n $wine_session_keeper_pid ]]; then exec {wine_session_keeper_fd}>&-; fi
    if [[ -n $WINEPREFIX && -n $wine_session_server_pid ]]; then
        "$WINESERVER" -k 2>/dev/null || true
        wait "$wine_session_server_pid" 2>/dev/null || true
        if [[ -n $wine_session_keeper_pid ]]; then wait "$wine_session_keeper_pid" 2>/dev/null || true; fi
        wine_session_keeper_pid=
        wine_session_server_pid=
    fi
    if [[ -n $wine_session_xvfb_pid ]]; then
        kill "$wine_session_xvfb_pid" 2>/dev/null || true
        wait "$wine_session_xvfb_pid" 2>/dev/null || true
        wine_session_xvfb_pid=
    fi
    [[ -n $wine_session_dir ]] && rm -rf "$wine_session_dir"
    wine_session_dir=
}
