#!/usr/bin/env python3
"""A seeded stream of random user events against the real program, on the X display in $DISPLAY.

The stream clicks anywhere in both windows' client areas and in the pickers' open lists, turns the wheel,
presses keys (Tab, Enter, Escape, arrows, Backspace, Delete, digits, Latin and Cyrillic letters) and now and
then selects a picker's text and types a long string over it. It never closes the birth-date window: no
Alt (so no Alt+F4 and no window menu), no clicks on title bars, none on that window's red "X".

Now and then, at random moments, the soak presses the button with whatever the random input left in the fields.
It reads what the three fields show first, as a user would copy it (a click into each, Ctrl+A, Ctrl+C), and
requires the outcome those texts call for: a field that names no item counts as none, no year gives the error box,
anything else the message of the digit of the date the fields name. Every --check events a checkpoint types a random date into the three pickers itself, presses the button and
requires the result window to show, pixel for pixel, the reference picture of the digit that an independent
calculation here expects. The nine references are made at the start from dates chosen the same way and must
all differ. A checkpoint that gets no result window, or no picture at all, within a few seconds is a hang.
After every event a probe (xping: a _NET_WM_PING, which the program answers from its event loop) must be
answered within --probe-limit seconds, or the program hangs.
Memory: VmRSS after the first 10,000 events (half the run when it is shorter) against the highest VmRSS seen
from then on, every 1000 events and at the end: it may grow by at most --memory-growth KiB (1 MiB), which one
leaked allocation of a few dozen bytes per event would exceed on a 100,000-event run. Runs of fewer than 2000
events report memory without judging it.
"""

import argparse
import os
import random
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "testsupport"))
import pixels  # noqa: E402
from birthdate import (BUTTON, DAYS, LABEL, MAIN_TITLE, MAIN_X, MONTHS, PICKER_HEIGHT, PICKER_TOP,  # noqa: E402
                       PICKERS, RESULT_X, YEARS, digit_of, magic_number, named_item)
from xdo import recent, xdotool  # noqa: E402

BARE_PICTURE = (40, 300)

# The clipboard's content while a field is copied: Ctrl+C copies nothing from an empty field.
NOTHING_COPIED = "soak: nothing copied"
# The share of events after which the button is pressed and judged by what the fields show.
JUDGED_PRESSES = 0.005

KEYS = ["Tab", "shift+Tab", "Return", "Escape", "Up", "Down", "Left", "Right", "Home", "End", "BackSpace",
        "Delete", "space", "ctrl+a", "Page_Up", "Page_Down"]
LETTERS = "0123456789abcxyzабвгдеёжзийклмнопрстуфхцчшщъыьэюяАМЯ"


def clipboard():
    out = subprocess.run(["xclip", "-out", "-selection", "clipboard", "-target", "UTF8_STRING"],
                         capture_output=True, timeout=10)
    return out.stdout.decode("utf-8", "replace") if out.returncode == 0 else None


def visible_windows(title):
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
                         capture_output=True, text=True).stdout
    return [int(w) for w in out.split()]


def client_origin(window):
    out = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True, text=True).stdout
    values = {}
    for line in out.splitlines():
        key, _, value = line.strip().partition(":")
        values[key] = value.strip()
    return int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]), \
        values.get("Map State") == "IsViewable"


def client_rect(window):
    """The window's client area on the screen: x, y, width, height."""
    out = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True, text=True).stdout
    values = dict(line.strip().partition(":")[::2] for line in out.splitlines() if ":" in line)
    return tuple(int(values[key].strip()) for key in
                 ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))


def on_frame(sx, sy, x, y, w, h):
    """Whether a screen point lies on the frame openbox draws round a client area (1 px border, 20 px title
    bar, a margin for the resize grips), where a click would move, iconify, maximise or close the window."""
    rx, ry = sx - x, sy - y
    return -8 <= rx < w + 8 and -24 <= ry < h + 8 and not (0 <= rx < w and 0 <= ry < h)


def proc_status(pid):
    fields = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            key, _, value = line.partition(":")
            fields[key] = value.strip()
    return fields


def kib(value):
    return int(value.split()[0])


class Failure(Exception):
    pass


class Probe:
    """Asks the program, through xping, whether its event loop still runs; keeps the answer times."""

    def __init__(self, xping, limit):
        self.limit = limit
        self.times = []
        self.process = subprocess.Popen([xping, "--timeout-ms", str(int(limit * 1000))], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True)

    def answer_ms(self, window):
        """The answer's time in ms, or None when none came within the limit."""
        self.process.stdin.write(f"{window}\n")
        self.process.stdin.flush()
        reply = self.process.stdout.readline().split()
        if not reply:
            raise Failure("xping ended")
        if reply[0] == "unsupported":
            raise Failure("the birth-date window does not answer _NET_WM_PING")
        if reply[0] != "ok":
            return None
        self.times.append(float(reply[1]))
        return self.times[-1]

    def pointer_free(self):
        """Whether the pointer is free within the limit: a click that the window manager held to focus the window
        has then reached the program, and keys sent after it cannot overtake it."""
        self.process.stdin.write("pointer\n")
        self.process.stdin.flush()
        reply = self.process.stdout.readline().split()
        if not reply:
            raise Failure("xping ended")
        return reply[0] == "ok"

    def summary(self):
        times = sorted(self.times)
        return (f"probe answered {len(times)} times within {self.limit:g} s: median {times[len(times) // 2]:.1f} ms, "
                f"max {times[-1]:.1f} ms")

    def close(self):
        if self.process.poll() is None:
            self.process.stdin.close()
            self.process.wait(5)


class Soak:
    def __init__(self, args):
        self.args = args
        self.rng = random.Random(args.seed)
        self.shot_path = os.path.join(args.out, "soak-screen.ppm")
        self.program = None
        self.main = None
        self.main_origin = None
        self.result = None
        self.result_origin = None
        self.references = {}
        self.boxes = 0
        self.checkpoints = 0
        self.judged = 0
        self.probe = None

    # --- the program and its windows

    def start(self):
        env = dict(os.environ, QT_QPA_PLATFORM="xcb")
        self.log = open(os.path.join(self.args.out, "soak-program.log"), "w")
        self.program = subprocess.Popen([self.args.program], env=env, stdin=subprocess.DEVNULL,
                                        stdout=self.log, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            windows = visible_windows(MAIN_TITLE)
            if windows:
                self.main = windows[0]
                break
            time.sleep(0.1)
        else:
            raise Failure("no birth-date window within 30 s")
        x, y, _ = client_origin(self.main)
        self.main_origin = (x, y)
        self.wait_for(lambda: self.active_window() == self.main, 10, "the birth-date window is not activated")

    def active_window(self):
        out = subprocess.run(["xprop", "-root", "_NET_ACTIVE_WINDOW"], capture_output=True, text=True).stdout
        try:
            return int(out.rsplit("#", 1)[1].strip(), 16)
        except (IndexError, ValueError):
            return None

    def input_state(self):
        """Where input went, for a failure's report: the active window, and whether a grab holds the pointer."""
        active = self.active_window()
        named = {self.main: "the birth-date window", self.result: "the result window"}.get(active, f"window {active}")
        return f"active: {named}, pointer {'free' if self.probe.pointer_free() else 'grabbed'}"

    def alive(self):
        if self.program.poll() is not None:
            return False
        return proc_status(self.program.pid).get("State", "Z")[0] not in "ZX"

    def wait_for(self, condition, seconds, what):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if condition():
                return
            if not self.alive():
                raise Failure(f"the program ended ({what})")
            time.sleep(0.05)
        raise Failure(f"hang: {what} within {seconds} s")

    def result_visible(self):
        return self.result is not None and client_origin(self.result)[2]

    def dismiss_boxes(self):
        """Answers every error box now shown, with Enter or a click on the box's button, chosen at random."""
        for _ in range(5):
            boxes = visible_windows("magicnumber")
            if not boxes:
                return
            self.boxes += len(boxes)
            if self.rng.random() < 0.5:
                xdotool("key", "Return")
            else:
                # The one button sits at the box's lower right.
                x, y, _ = client_origin(boxes[0])
                geometry = subprocess.run(["xwininfo", "-id", str(boxes[0])], capture_output=True, text=True).stdout
                w = int(geometry.split("Width:")[1].split()[0])
                h = int(geometry.split("Height:")[1].split()[0])
                xdotool("mousemove", x + w - 50, y + h - 22, "click", 1)
            time.sleep(0.1)
        raise Failure("an error box does not go away")

    # --- random events

    def main_point(self, cx, cy):
        """Screen point of a client point of the birth-date window, or None on its red X."""
        x, y, w, h = MAIN_X
        if x - 2 <= cx < x + w + 2 and y - 2 <= cy < y + h + 2:
            return None
        return self.main_origin[0] + cx, self.main_origin[1] + cy

    def safe_click(self, sx, sy, button=1):
        # Whatever lies on top at that point gets the click; the birth-date window's X must never be it.
        mx, my = sx - self.main_origin[0], sy - self.main_origin[1]
        x, y, w, h = MAIN_X
        if x - 2 <= mx < x + w + 2 and y - 2 <= my < y + h + 2:
            return
        # Nor the frames that lie over the birth-date window's client area: the result window's, and that of an
        # error box come up late. Iconifying the box, a modal dialog, iconifies the birth-date window with it.
        if self.result_origin and on_frame(sx, sy, *self.result_origin, 521, 395):
            return
        if any(on_frame(sx, sy, *client_rect(box)) for box in visible_windows("magicnumber")):
            return
        xdotool("mousemove", sx, sy, "click", button)

    def random_event(self):
        r = self.rng.random()
        rng = self.rng
        if r < 0.15:  # anywhere in the birth-date window
            p = self.main_point(rng.randrange(700), rng.randrange(520))
            if p:
                self.safe_click(*p)
        elif r < 0.25:  # into a picker's field
            px, pw, _ = rng.choice(PICKERS)
            self.safe_click(*self.main_point(px + rng.randrange(pw), PICKER_TOP + rng.randrange(PICKER_HEIGHT)))
        elif r < 0.33:  # a picker's arrow, then somewhere in its open list
            px, pw, rows = rng.choice(PICKERS)
            self.safe_click(*self.main_point(px + pw - 8, PICKER_TOP + 16))
            time.sleep(0.05)
            self.safe_click(*self.main_point(px + rng.randrange(pw),
                                             PICKER_TOP + PICKER_HEIGHT + rng.randrange(rows * 30)))
        elif r < 0.38:  # the button
            bx, by, bw, bh = BUTTON
            self.safe_click(*self.main_point(bx + rng.randrange(bw), by + rng.randrange(bh)))
        elif r < 0.44:  # anywhere in the result window's client area, its X included
            ox, oy = self.result_origin
            self.safe_click(ox + rng.randrange(521), oy + rng.randrange(395))
        elif r < 0.46:  # the result window's X
            x, y, w, h = RESULT_X
            ox, oy = self.result_origin
            self.safe_click(ox + x + rng.randrange(w), oy + y + rng.randrange(h))
        elif r < 0.49:  # the wheel over a picker
            px, pw, _ = rng.choice(PICKERS)
            sx, sy = self.main_point(px + rng.randrange(pw), PICKER_TOP + rng.randrange(PICKER_HEIGHT))
            self.safe_click(sx, sy, rng.choice([4, 5]))
        elif r < 0.75:
            xdotool("key", rng.choice(KEYS))
        elif r < 0.99:
            xdotool("type", "--delay", 0, rng.choice(LETTERS))
        else:  # select all and type a long text over it
            text = "".join(rng.choice(LETTERS + " ") for _ in range(rng.randrange(50, 400)))
            xdotool("key", "ctrl+a", "type", "--delay", 0, text)

    # --- checkpoints

    def settle(self):
        """Closes open lists and error boxes, and hides the result window, which covers the pickers."""
        xdotool("key", "Escape")
        # Events still on their way may raise an error box late; a box is modal and would take the clicks.
        time.sleep(0.3)
        self.dismiss_boxes()

        def hidden():
            if not self.result_visible():
                return True
            self.dismiss_boxes()
            x, y, w, h = RESULT_X
            xdotool("mousemove", self.result_origin[0] + x + w // 2, self.result_origin[1] + y + h // 2,
                    "click", 1)
            time.sleep(0.2)
            return not self.result_visible()

        self.wait_for(hidden, 5, "the result window's X hiding it")
        self.dismiss_boxes()

        # Keys go to the focused window, and the window manager gives the focus back to the birth-date window
        # a moment after the result window has gone: keys sent before would be lost. A click on the bare
        # picture gives it the focus at once, and does nothing else.
        def focused():
            if self.active_window() == self.main:
                return True
            xdotool("mousemove", *self.main_point(*BARE_PICTURE), "click", 1)
            time.sleep(0.1)
            return self.active_window() == self.main

        self.wait_for(focused, 5, "the birth-date window taking the focus")

    def click_then_keys(self, sx, sy, *keys):
        """Clicks, and sends the keys only once the program has the click: openbox holds a click to focus and
        raise the window under it, and keys sent meanwhile would reach the field before the click does."""
        xdotool("mousemove", sx, sy, "click", 1)
        if not self.probe.pointer_free():
            raise Failure(f"the pointer stays grabbed after a click at {sx}, {sy}")
        self.barrier()
        xdotool(*keys)

    def enter_date(self, day, month, year):
        for (px, pw, _), text in zip(PICKERS, [str(day), MONTHS[month - 1], str(year)]):
            sx, sy = self.main_point(px + 20, PICKER_TOP + PICKER_HEIGHT // 2)
            self.click_then_keys(sx, sy, "key", "ctrl+a", "type", "--delay", 10, text)
        bx, by, bw, bh = BUTTON
        xdotool("mousemove", *self.main_point(bx + bw // 2, by + bh // 2), "click", 1)

    def label(self):
        image = pixels.shot(self.shot_path)
        x, y, w, h = LABEL
        return image.crop(self.result_origin[0] + x, self.result_origin[1] + y, w, h).data

    def show(self, day, month, year):
        self.settle()
        self.enter_date(day, month, year)
        if self.result is None:
            def found():
                windows = visible_windows("Form2")
                if windows:
                    self.result = windows[0]
                return bool(windows)
            self.wait_for(found, 5, "the first result window")
            x, y, _ = client_origin(self.result)
            self.result_origin = (x, y)
        else:
            try:
                self.wait_for(self.result_visible, 5, "the result window")
            except Failure:
                if self.alive() and visible_windows("magicnumber"):
                    raise Failure(f"{day} {MONTHS[month - 1]} {year} typed, and an error box came instead of "
                                  "the result window")
                raise
            x, y, _ = client_origin(self.result)
            if (x, y) != self.result_origin:
                raise Failure(f"the result window moved from {self.result_origin} to {(x, y)}")

    def make_references(self):
        previous = None
        for digit in range(1, 10):
            year = next(y for y in range(1900, 2051) if magic_number(1, 1, y) == digit)
            self.show(1, 1, year)
            pictures = []

            def steady():
                pictures.append(self.label())
                return len(pictures) >= 2 and pictures[-1] == pictures[-2] and pictures[-1] != previous

            self.wait_for(steady, 5, f"a steady message for digit {digit}")
            self.references[digit] = previous = pictures[-1]
        if len(set(self.references.values())) != 9:
            raise Failure("the nine messages do not look different")

    def checkpoint(self):
        day, month, year = self.rng.randint(1, 31), self.rng.randint(1, 12), self.rng.randint(1900, 2050)
        self.show(day, month, year)
        self.expect_message(magic_number(day, month, year), f"{day} {MONTHS[month - 1]} {year}")
        self.checkpoints += 1

    def expect_message(self, expected, date):
        seen = []

        def matches():
            seen.append(self.label())
            return seen[-1] == self.references[expected]

        try:
            self.wait_for(matches, 3, "the expected message")
        except Failure:
            shown = [d for d, picture in self.references.items() if picture == seen[-1]]
            saved = os.path.join(self.args.out, "soak-failure.png")
            pixels.read_ppm(self.shot_path).write_png(saved)
            fields = ""
            if self.alive():
                # What the fields show tells a fault in the program from keys that reached them otherwise.
                try:
                    self.settle()
                    fields = "; the fields show " + ", ".join(repr(self.field_text(p)) for p in PICKERS)
                except Failure as reading:
                    fields = f"; the fields could not be read ({reading})"
            raise Failure(f"{date}: expected {expected}, the window shows "
                          f"{shown[0] if shown else 'no known message'}{fields} (screen: {saved})")

    def barrier(self):
        """Returns once the program has handled every event sent before: it answers the probe after them."""
        if self.probe.answer_ms(self.main) is None:
            raise Failure(f"hang: no answer to the probe within {self.args.probe_limit:g} s")

    def field_text(self, picker):
        px, _, _ = picker
        holder = subprocess.Popen(["xclip", "-quiet", "-in", "-selection", "clipboard", "-target", "UTF8_STRING"],
                                  stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            holder.stdin.write(NOTHING_COPIED.encode())
            holder.stdin.close()
            self.wait_for(lambda: clipboard() == NOTHING_COPIED, 5, "the clipboard held by xclip")
            self.click_then_keys(*self.main_point(px + 20, PICKER_TOP + PICKER_HEIGHT // 2), "key", "ctrl+a", "ctrl+c")
            self.barrier()
            text = clipboard()
        finally:
            if holder.poll() is None:
                holder.kill()
            holder.wait()
        if text is None:
            raise Failure("the clipboard could not be read")
        return "" if text == NOTHING_COPIED else text

    def judged_press(self):
        """Presses the button with what the random input left in the fields, and judges what comes by them."""
        self.settle()
        texts = [self.field_text(picker) for picker in PICKERS]
        day, month, year = (named_item(items, text) for items, text in zip([DAYS, MONTHS, YEARS], texts))
        bx, by, bw, bh = BUTTON
        xdotool("mousemove", *self.main_point(bx + self.rng.randrange(bw), by + self.rng.randrange(bh)), "click", 1)
        shown = "the fields show " + ", ".join(repr(t) for t in texts)
        if self.args.progress:
            print(f"  judged press: {shown}", flush=True)
        if year is None:
            self.wait_for(lambda: visible_windows("magicnumber"), 5, f"the error box ({shown}: no year)")
            if self.result_visible():
                raise Failure(f"{shown}: no year, yet the result window came up")
            self.dismiss_boxes()
        else:
            try:
                self.wait_for(self.result_visible, 5, f"the result window ({shown})")
            except Failure as failure:
                raise Failure(f"{failure}; then {self.input_state()}") from None
            self.expect_message(digit_of(day, month, year), shown)
        self.judged += 1

    # --- the run

    def run(self):
        started = time.monotonic()
        self.start()
        self.probe = Probe(self.args.ping, self.args.probe_limit)
        self.make_references()
        settled_at = min(10000, self.args.events // 2)
        rss_settled = rss_high = None
        for n in range(1, self.args.events + 1):
            self.random_event()
            if self.probe.answer_ms(self.main) is None:
                if not self.alive():
                    raise Failure(f"crash: the program ended after event {n}")
                raise Failure(f"hang: no answer to the probe within {self.args.probe_limit:g} s after event {n}")
            if n % 10 == 0:
                if not self.alive():
                    raise Failure(f"crash: the program ended after event {n}")
                self.dismiss_boxes()
            if self.rng.random() < JUDGED_PRESSES:
                self.judged_press()
            if n % self.args.check == 0:
                self.checkpoint()
            if n == settled_at:
                rss_settled = rss_high = kib(proc_status(self.program.pid)["VmRSS"])
            elif n > settled_at and n % 1000 == 0:
                rss_high = max(rss_high, kib(proc_status(self.program.pid)["VmRSS"]))
            if n % 1000 == 0 and self.args.progress:
                status = proc_status(self.program.pid)
                print(f"  {n} events, {self.checkpoints} checkpoints and {self.judged} judged presses right, VmRSS {kib(status['VmRSS']) / 1024:.1f} MiB, "
                      f"VmHWM {kib(status['VmHWM']) / 1024:.1f} MiB, {time.monotonic() - started:.0f} s", flush=True)
        self.checkpoint()
        status = proc_status(self.program.pid)
        rss_high = max(rss_high, kib(status["VmRSS"]))
        peak = kib(status["VmHWM"])
        # The birth-date window's red X ends the program, with status 0.
        self.settle()
        xdotool("mousemove", *[o + c + s // 2 for o, c, s in zip(self.main_origin, MAIN_X[:2], MAIN_X[2:])],
                "click", 1)
        try:
            status = self.program.wait(20)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end on its red X")
        elapsed = time.monotonic() - started
        print(f"events {self.args.events}, seed {self.args.seed}, checkpoints {self.checkpoints} right, "
              f"presses judged by the fields {self.judged} right, "
              f"error boxes answered {self.boxes}, crashes 0, hangs 0, exit status {status}")
        growth = rss_high - rss_settled
        print(f"VmRSS after {settled_at} events {rss_settled / 1024:.1f} MiB, highest after it "
              f"{rss_high / 1024:.1f} MiB (+{growth} KiB), peak VmHWM {peak / 1024:.1f} MiB, {elapsed:.0f} s")
        print(self.probe.summary())
        if status != 0:
            raise Failure(f"exit status {status}")
        # Shorter runs cannot tell growth from the first use of each part of the windows.
        if self.args.memory_bound and self.args.events >= 2000 and growth > self.args.memory_growth:
            raise Failure(f"memory grew: VmRSS {rss_high} KiB against {rss_settled} KiB after {settled_at} events, "
                          f"more than {self.args.memory_growth} KiB")

    def stop(self):
        if self.probe is not None:
            self.probe.close()
        if self.program is not None and self.program.poll() is None:
            self.program.kill()
            self.program.wait()


def program_state(pid):
    """What a running program is doing, for a failure's report: each thread's state and where it waits in the
    kernel, then, where gdb may attach, each thread's stack."""
    lines = [f"the program (pid {pid}), thread by thread (name, state, waiting in):"]
    try:
        for tid in sorted(os.listdir(f"/proc/{pid}/task"), key=int):
            task = f"/proc/{pid}/task/{tid}"
            with open(f"{task}/comm") as comm, open(f"{task}/stat") as stat, open(f"{task}/wchan") as wchan:
                state = stat.read().rsplit(")", 1)[1].split()[0]
                lines.append(f"  {tid} {comm.read().strip()}: {state}, {wchan.read().strip() or '-'}")
    except OSError as error:
        lines.append(f"  (unreadable: {error})")
    if shutil.which("gdb") is None:
        lines.append("no stacks: gdb is not installed")
        return lines
    try:
        out = subprocess.run(["gdb", "-nx", "-batch", "-p", str(pid), "-ex", "thread apply all bt 15"],
                             capture_output=True, text=True, timeout=60, stdin=subprocess.DEVNULL)
        stacks = [line for line in out.stdout.splitlines() if line.startswith(("#", "Thread "))]
        lines += ["the threads' stacks:"] + [f"  {line}" for line in stacks] if stacks else \
            [f"no stacks: gdb could not attach: {(out.stderr.strip().splitlines() or ['no reason given'])[-1]}"]
    except subprocess.TimeoutExpired:
        lines.append("no stacks: gdb did not answer within 60 s")
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--ping", required=True, help="the xping probe")
    parser.add_argument("--probe-limit", type=float, default=1.0, help="seconds the probe may wait for an answer")
    parser.add_argument("--events", type=int, default=2000)
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--check", type=int, default=100, help="events between checkpoints")
    parser.add_argument("--out", default=".")
    parser.add_argument("--no-memory-bound", dest="memory_bound", action="store_false",
                        help="report memory but judge nothing (sanitizer builds keep freed memory)")
    parser.add_argument("--memory-growth", type=int, default=1024,
                        help="KiB that VmRSS may grow by after the first 10,000 events (or half the run)")
    parser.add_argument("--progress", action="store_true")
    args = parser.parse_args()
    if args.seed is None:
        args.seed = random.SystemRandom().randrange(1, 2**31)
    os.makedirs(args.out, exist_ok=True)
    print(f"soak: {args.events} events, seed {args.seed} (repeat with --seed {args.seed})", flush=True)
    soak = Soak(args)
    try:
        soak.run()
    except Failure as failure:
        crashed = soak.program is not None and soak.program.poll() is not None
        print(f"FAIL: {failure}", file=sys.stderr)
        screen = os.path.join(args.out, "soak-failure-screen.png")
        try:
            pixels.shot(soak.shot_path).write_png(screen)
            print(f"the screen at the failure: {screen}", file=sys.stderr)
        except (OSError, subprocess.CalledProcessError, ValueError):
            pass
        print(f"seed {args.seed}, checkpoints right {soak.checkpoints}, crashes {int(crashed)}, "
              f"program status {soak.program.poll() if soak.program else None}", file=sys.stderr)
        print("the last input sent, oldest first:", *recent(), sep="\n", file=sys.stderr)
        if soak.program is not None and not crashed:
            print(*program_state(soak.program.pid), sep="\n", file=sys.stderr)
        log = os.path.join(args.out, "soak-program.log")
        if os.path.exists(log) and os.path.getsize(log):
            with open(log, errors="replace") as text:
                print("the program's output, the last lines:", *text.read().splitlines()[-20:], sep="\n",
                      file=sys.stderr)
        return 1
    finally:
        soak.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
