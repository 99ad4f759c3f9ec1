# Sourced by scripts/bench and the smoke test: a private Xvfb on a free display, with openbox.
# bench_start_servers sets DISPLAY; bench_stop_servers ends exactly the two servers it started.

bench_xvfb_pid=
bench_wm_pid=
bench_xdir=

bench_start_servers() {
    bench_xdir=$(mktemp -d)
    # Qt wants a private runtime directory; a fresh one also keeps the runs free of the caller's state.
    mkdir -m 700 "$bench_xdir/runtime"
    export XDG_RUNTIME_DIR=$bench_xdir/runtime
    # -displayfd: the server picks a free display number and writes it once it accepts clients.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$bench_xdir/display" \
        >"$bench_xdir/xvfb.log" 2>&1 &
    bench_xvfb_pid=$!
    local i
    for ((i = 0; i < 200; i++)); do
        [[ -s $bench_xdir/display ]] && break
        kill -0 "$bench_xvfb_pid" 2>/dev/null || { cat "$bench_xdir/xvfb.log" >&2; return 1; }
        sleep 0.05
    done
    [[ -s $bench_xdir/display ]] || { echo "Xvfb did not start" >&2; return 1; }
    export DISPLAY=:$(tr -d '[:space:]' <"$bench_xdir/display")

    openbox --sm-disable >"$bench_xdir/openbox.log" 2>&1 &
    bench_wm_pid=$!
    # The manager is ready once it announces itself on the root window.
    for ((i = 0; i < 200; i++)); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        kill -0 "$bench_wm_pid" 2>/dev/null || { cat "$bench_xdir/openbox.log" >&2; return 1; }
        sleep 0.05
    done
    echo "openbox did not start" >&2
    return 1
}

bench_stop_servers() {
    local pid
    for pid in $bench_wm_pid $bench_xvfb_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    bench_wm_pid=
    bench_xvfb_pid=
    [[ -n $bench_xdir ]] && rm -rf "$bench_xdir"
    bench_xdir=
}
