"""User input through the X server, as a user's would arrive, for the end-to-end tests on X11 and under Wine."""

import subprocess


def xdotool(*args):
    # A click waits 100 ms after itself unless told otherwise.
    words = []
    for a in args:
        words.append(str(a))
        if a == "click":
            words += ["--delay", "0"]
    subprocess.run(["xdotool", *words], check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
