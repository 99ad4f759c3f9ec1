#!/usr/bin/env bash
# The program on a Wayland compositor: weston with its headless backend, on a socket of its own. The client's
# side of the protocol (WAYLAND_DEBUG) shows that the program opened its main window as a top-level with its
# identity and title, took the compositor's configuration, and drew the window into a buffer of at least the
# client area (Qt adds its own title bar and frame on Wayland).
# usage: check_wayland.sh <magicnumber> <app-id> <scratch-dir>
set -euo pipefail
exe=$1
app_id=$2
scratch=$3
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }
rm -rf "$scratch"
mkdir -p "$scratch"
export XDG_RUNTIME_DIR=$scratch/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; wait 2>/dev/null || true; }
trap cleanup EXIT

socket=magicnumber-test
weston --backend=headless-backend.so --socket=$socket --idle-time=0 --width=1280 --height=1024 \
    >"$scratch/weston.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do [[ -S $XDG_RUNTIME_DIR/$socket ]] && break; sleep 0.05; done
[[ -S $XDG_RUNTIME_DIR/$socket ]] || { cat "$scratch/weston.log"; echo "FAIL: weston did not start"; exit 1; }

log=$scratch/program.log
env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=$socket WAYLAND_DEBUG=client "$exe" >"$log" 2>&1 &
program=$!
pids+=("$program")
# Until the first frame of the main window has been handed to the compositor.
for _ in $(seq 200); do
    grep -q 'wl_surface@[0-9]*\.commit' "$log" && grep -q 'wl_surface@[0-9]*\.attach(wl_buffer' "$log" && break
    kill -0 "$program" 2>/dev/null || break
    sleep 0.05
done
sleep 0.5
kill -0 "$program" 2>/dev/null || fail "the program ended on Wayland: $(grep -v '^\[' "$log" | head -5)"

grep -q "xdg_toplevel@[0-9]*\\.set_app_id(\"$app_id\")" "$log" || fail "the top-level's app id is not $app_id"
grep -q 'xdg_toplevel@[0-9]*\.set_title("Магическое число")' "$log" || fail "the top-level's title is not the caption"
grep -q 'xdg_surface@[0-9]*\.ack_configure' "$log" || fail "the program did not take the compositor's configuration"
# create_buffer(id, offset, width, height, stride, format)
read -r width height < <(sed -nE 's/.*create_buffer\(new id wl_buffer@[0-9]+, [0-9]+, ([0-9]+), ([0-9]+),.*/\1 \2/p' "$log" |
    sort -n -r | head -1) || true
if [[ -z ${width:-} ]]; then
    fail "the program drew nothing"
elif ((width < 700 || height < 520)); then
    fail "the window's buffer is $width x $height, smaller than the client area"
fi
grep -v '^\[' "$log" | grep -iE 'warning|error|failed' && fail "the program complained on Wayland"

[[ $failed -eq 0 ]] && echo "the main window runs under weston: $width x $height with its frame"
exit $failed
