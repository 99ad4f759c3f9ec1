"""User input through the X server, as a user's would arrive, for the end-to-end tests on X11 and under Wine."""

import collections
import subprocess
import time

# The last commands sent, for a failure's report: when, what, and how xdotool ended.
history = collections.deque(maxlen=25)


def xdotool(*args):
    # A click waits 100 ms after itself unless told otherwise.
    words = []
    for a in args:
        words.append(str(a))
        if a == "click":
            words += ["--delay", "0"]
    done = subprocess.run(["xdotool", *words], check=False, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    history.append((time.monotonic(), words, done.returncode, done.stderr.decode("utf-8", "replace").strip()))


def recent(now=None):
    """The commands of `history`, oldest first, each with its age in seconds and any failure of xdotool's."""
    now = time.monotonic() if now is None else now
    lines = []
    for at, words, status, err in history:
        line = f"  -{now - at:6.2f} s  xdotool {' '.join(words)}"
        if status or err:
            line += f"  (status {status}{': ' + err.splitlines()[-1] if err else ''})"
        lines.append(line)
    return lines
