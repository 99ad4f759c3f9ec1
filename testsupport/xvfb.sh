# Sourced by the tests that need an X server of their own: a private Xvfb on a free display.
#   xvfb_start DIR SCREEN   starts Xvfb with one screen of SCREEN (WIDTHxHEIGHTxDEPTH), its log in DIR/xvfb.log;
#                           exports DISPLAY and sets xvfb_pid, by which the caller ends it
#   start_failed NAME PID LOG   reports a server that ended as it started
xvfb_pid=

# start_failed NAME PID LOG: a server of PID that ended as it started: how it ended, and its log.
start_failed() {
    local status=0
    wait "$2" || status=$?
    echo "$1 ended with status $status as it started; its log:" >&2
    cat "$3" >&2
}

xvfb_start() {
    local dir=$1 screen=$2 i
    # -displayfd: the server picks a free display number and writes it once it accepts clients.
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for ((i = 0; i < 200; i++)); do
        [[ -s $dir/display ]] && break
        kill -0 "$xvfb_pid" 2>/dev/null || { start_failed Xvfb "$xvfb_pid" "$dir/xvfb.log"; return 1; }
        sleep 0.05
    done
    [[ -s $dir/display ]] || { echo "Xvfb did not start within 10 s; its log's last lines:" >&2; tail -n 20 "$dir/xvfb.log" >&2; return 1; }
    export DISPLAY=:$(tr -d '[:space:]' <"$dir/display")
}
