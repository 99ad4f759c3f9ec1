"""The Windows program under Wine, driven and read from outside, for the tests of tests/windows.

Input goes through the X server with xdotool, as a user's would. What the Windows side holds (the fields'
texts, the labels a screen reader reads, message boxes, focus, memory) comes from probe.exe, kept running
as one process that answers command after command. Needs the session of wine-session.sh ($WINE, $DISPLAY).
"""

import atexit
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "testsupport"))
from birthdate import *  # noqa: E402,F401,F403  (the windows' layout and the expected digits, for the tests here)
from birthdate import LEAD_IN  # noqa: E402
from xdo import recent, xdotool  # noqa: E402,F401

BOX_CAPTION = "magicnumber"


def interpretations():
    """The beginning of each digit's interpretation, from messages.txt beside this file."""
    beginnings = {}
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "messages.txt"), encoding="utf-8") as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                digit, _, beginning = line.rstrip("\n").partition("\t")
                beginnings[int(digit)] = beginning
    return beginnings


def shown_digit(message, beginnings):
    """The digit a result message shows, when the message is that digit's: lead-in, digit, its text."""
    if not message.startswith(LEAD_IN) or len(message) <= len(LEAD_IN):
        return None
    digit = message[len(LEAD_IN)]
    if not digit.isdigit() or int(digit) not in beginnings:
        return None
    return int(digit) if message[len(LEAD_IN) + 1:].startswith(". " + beginnings[int(digit)]) else None


class Probe:
    """probe.exe in its serving mode: one Windows process answering command after command."""

    def __init__(self, probe):
        self.process = subprocess.Popen([os.environ["WINE"], probe, "serve"], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, encoding="utf-8")

    def ask(self, *words):
        """The answer's lines; None when the window it names does not exist."""
        self.process.stdin.write("\t".join(str(w) for w in words) + "\n")
        self.process.stdin.flush()
        lines = []
        failed = False
        while True:
            line = self.process.stdout.readline()
            if not line:
                raise RuntimeError("probe.exe ended")
            line = line.rstrip("\r\n")
            if line == ".":
                break
            if line.startswith("! "):
                failed = True
            else:
                # A text beginning with "." or "!" comes with a "." in front.
                lines.append(line[1:] if line.startswith(".") else line)
        return None if failed else lines

    def visible(self, title):
        return self.ask("visible", title) == ["1"]

    def origin(self, title):
        lines = self.ask("origin", title)
        if not lines:
            return None
        x, y = lines[0].split()
        return int(x), int(y)

    def fields(self):
        return self.ask("fields", MAIN_TITLE) or []

    def labels(self, title):
        return self.ask("labels", title) or []

    def box(self):
        """The error box's lines (text, button, icon, owner), or None when none shows."""
        return self.ask("box", BOX_CAPTION)

    def close(self):
        if self.process.poll() is None:
            self.process.stdin.close()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def wait_for(condition, seconds=10, step=0.1):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(step)
    return None


def start_program(exe):
    """The program under Wine; its output and Wine's error messages are kept for a failure's report."""
    log = tempfile.NamedTemporaryFile(prefix="wine-program-", suffix=".log", delete=False)
    env = dict(os.environ, WINEDEBUG=os.environ["WINE_ERRORS_ONLY"])
    process = subprocess.Popen([os.environ["WINE"], exe], stdin=subprocess.DEVNULL, stdout=log,
                               stderr=subprocess.STDOUT, env=env)
    log.close()
    atexit.register(lambda: os.path.exists(log.name) and os.remove(log.name))
    process.log_path = log.name
    return process


def program_report(process, lines=20):
    """Whether the program still runs, or how it ended, and the last lines it and Wine wrote."""
    status = process.poll()
    report = ["the program is still running" if status is None else f"the program ended with status {status}"]
    try:
        with open(process.log_path, errors="replace") as log:
            tail = log.read().splitlines()[-lines:]
        report += ["its last lines and Wine's:"] + tail if tail else ["it wrote nothing"]
    except OSError as error:
        report.append(f"its log is unreadable: {error}")
    return "\n".join(report)
