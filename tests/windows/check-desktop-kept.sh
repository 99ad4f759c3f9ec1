#!/usr/bin/env bash
# The session's desktop outlives each program: without the session's idle program Wine ends its desktop a
# second after the last program, and a test starting just then gets no window at all.
set -euo pipefail
: "${WINE:?run inside wine-session.sh}" "${WINEPREFIX:?run inside wine-session.sh}"
source "$(dirname "${BASH_SOURCE[0]}")/wine-session.sh"
wine_quiet cmd /c exit || { echo "FAIL: Wine did not run cmd /c exit"; exit 1; }
sleep 3
# This session's desktop: other sessions on the machine have their own prefixes.
for pid in $(pgrep -f 'explorer.exe /desktop' || true); do
    [[ $(ps -o stat= -p "$pid" 2>/dev/null) == Z* ]] && continue
    if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
        echo "ok: the desktop (process $pid) is still there 3 s after the last program ended"
        exit 0
    fi
done
echo "FAIL: no desktop of prefix $WINEPREFIX is left 3 s after the last program ended"
exit 1
