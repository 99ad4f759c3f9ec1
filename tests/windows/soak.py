#!/usr/bin/env python3
"""A seeded stream of random user events against the Windows program under Wine.

The event mix is the Linux soak's (tests/e2e/soak.py: its keys and letters are taken from there): clicks
anywhere in both windows' client areas and in the pickers' open lists, the wheel, keys, Latin and
Cyrillic letters, a long text typed over a highlighted field; and what the Windows build adds to a user's
hands: F4, Ctrl+Z, Ctrl+X and pastes (Ctrl+V, Shift+Insert) of random text. No Alt, no clicks on frames
(Wine draws them itself), none on the birth-date window's red "X".

Every --check events a checkpoint first presses the button with whatever the random input left in the
fields, before anything is retyped: the result must be the one the three fields call for at that moment,
a field that names no item counting as none (no year: the error box). Then it types a random date into the
pickers and requires that date's digit. Results are read from the result window's label, digit and text.
After every event the program's window must answer a message within a second (else it hangs), and the
program must still run (else it crashed). Memory: the working set, sampled after every checkpoint; from
event 10,000 to the end it may grow by at most --memory-growth KiB (1 MiB; medians of five samples at
either end), which one leaked allocation of a few dozen bytes per event would pass on a 100,000-event run.
Runs shorter than 20,000 events report it from half the run without judging it: until then Wine's heap
still grows, a step of about 1 MiB at a time, which is the whole bound.

usage: soak.py --program EXE --probe PROBE [--events N] [--seed N] [--check N] [--progress]
(inside a session of wine-session.sh)
"""

import argparse
import importlib.util
import os
import random
import statistics
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
import wineprogram as w  # noqa: E402


def linux_soak():
    here = os.path.dirname(os.path.abspath(__file__))
    sys.path.insert(0, os.path.join(here, "..", "e2e"))
    spec = importlib.util.spec_from_file_location("linux_soak", os.path.join(here, "..", "e2e", "soak.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


_linux = linux_soak()
KEYS, LETTERS = _linux.KEYS, _linux.LETTERS

WINDOWS_KEYS = ["F4", "ctrl+z", "ctrl+x", "ctrl+c"]

# The shortest run whose memory is judged.
MEMORY_JUDGED_FROM = 20000


class Failure(Exception):
    pass


class Soak:
    def __init__(self, args):
        self.args = args
        self.rng = random.Random(args.seed)
        self.program = None
        self.probe = None
        self.main = None
        self.result_origin = None
        self.result_frame = None
        self.beginnings = w.interpretations()
        self.boxes = 0
        self.restacked = 0
        self.retyped = 0
        self.closed = 0
        self.checkpoints = 0
        self.memory = []

    # --- the program and its windows

    def start(self):
        self.program = w.start_program(self.args.program)
        self.probe = w.Probe(self.args.probe)
        self.main = w.wait_for(lambda: self.probe.visible(w.MAIN_TITLE) and self.probe.origin(w.MAIN_TITLE), 30)
        if not self.main:
            raise Failure("no birth-date window within 30 s")
        time.sleep(0.5)

    def alive(self):
        return self.program.poll() is None

    def wait_for(self, condition, seconds, what):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            value = condition()
            if value:
                return value
            if not self.alive():
                raise Failure(f"crash: the program ended ({what})")
            time.sleep(0.05)
        raise Failure(f"hang: {what} within {seconds} s")

    def working_set(self):
        lines = self.probe.ask("memory", w.MAIN_TITLE)
        return int(lines[0].split()[0]) if lines else None

    def result_visible(self):
        return self.probe.visible(w.RESULT_TITLE)

    def learn_result_window(self):
        """Where the result window stands; it is shown once and then only hidden and shown again."""
        origin, frame = self.probe.origin(w.RESULT_TITLE), self.probe.ask("frame", w.RESULT_TITLE)
        if origin and frame:
            self.result_origin = origin
            self.result_frame = tuple(int(v) for v in frame[0].split()[:4])

    def dismiss_boxes(self):
        """Answers an error box now shown, with Enter or a click on its button, chosen at random."""
        for attempt in range(10):
            if not self.probe.box():
                return
            if attempt == 0:
                self.boxes += 1
            button = self.probe.ask("boxbutton", w.BOX_CAPTION)
            if self.rng.random() < 0.5 or not button:
                w.xdotool("key", "Return")
            else:
                w.xdotool("mousemove", *button[0].split(), "click", 1)
            time.sleep(0.1 * (attempt + 1))
        raise Failure("an error box does not go away")

    # --- random events

    def main_point(self, cx, cy):
        """Screen point of a client point of the birth-date window."""
        return self.main[0] + cx, self.main[1] + cy

    def keep_result_in_front(self):
        """Wine without a window manager lets a click on the birth-date window bury the result window it
        owns; Windows, and a window manager honouring the ownership, keep it in front. Done here as they do."""
        if self.result_visible() and w.RESULT_TITLE not in (self.probe.ask("above", w.MAIN_TITLE) or []):
            self.probe.ask("raise", w.RESULT_TITLE, w.MAIN_TITLE)
            self.restacked += 1

    def safe_click(self, sx, sy, button=1):
        # Whatever lies on top at that point gets the click; the birth-date window's X must never be it, nor
        # the result window's frame (title bar and its buttons) where it lies over the birth-date window.
        x, y, width, height = w.MAIN_X
        mx, my = sx - self.main[0], sy - self.main[1]
        if x - 2 <= mx < x + width + 2 and y - 2 <= my < y + height + 2:
            return
        if self.result_frame and self.result_visible():
            left, top, right, bottom = self.result_frame
            ox, oy = self.result_origin
            inside_frame = left - 2 <= sx < right + 2 and top - 2 <= sy < bottom + 2
            inside_client = ox <= sx < ox + w.RESULT_SIZE[0] and oy <= sy < oy + w.RESULT_SIZE[1]
            if inside_frame and not inside_client:
                return
        self.keep_result_in_front()
        w.xdotool("mousemove", sx, sy, "click", button)

    def random_event(self):
        r = self.rng.random()
        rng = self.rng
        if r < 0.15:  # anywhere in the birth-date window
            self.safe_click(*self.main_point(rng.randrange(700), rng.randrange(520)))
        elif r < 0.25:  # into a picker's field
            px, pw, _ = rng.choice(w.PICKERS)
            self.safe_click(*self.main_point(px + rng.randrange(pw), w.PICKER_TOP + rng.randrange(w.PICKER_HEIGHT)))
        elif r < 0.33:  # a picker's arrow, then somewhere in its open list
            px, pw, rows = rng.choice(w.PICKERS)
            self.safe_click(*self.main_point(px + pw - 8, w.PICKER_TOP + 16))
            time.sleep(0.05)
            self.safe_click(*self.main_point(px + rng.randrange(pw),
                                             w.PICKER_TOP + w.PICKER_HEIGHT + rng.randrange(rows * 29)))
        elif r < 0.38:  # the button
            bx, by, bw, bh = w.BUTTON
            self.safe_click(*self.main_point(bx + rng.randrange(bw), by + rng.randrange(bh)))
        elif r < 0.44:  # anywhere in the result window's client area, its X included
            if self.result_origin:
                ox, oy = self.result_origin
                self.safe_click(ox + rng.randrange(w.RESULT_SIZE[0]), oy + rng.randrange(w.RESULT_SIZE[1]))
        elif r < 0.46:  # the result window's X
            if self.result_origin:
                x, y, width, height = w.RESULT_X
                ox, oy = self.result_origin
                self.safe_click(ox + x + rng.randrange(width), oy + y + rng.randrange(height))
        elif r < 0.49:  # the wheel over a picker
            px, pw, _ = rng.choice(w.PICKERS)
            sx, sy = self.main_point(px + rng.randrange(pw), w.PICKER_TOP + rng.randrange(w.PICKER_HEIGHT))
            self.safe_click(sx, sy, rng.choice([4, 5]))
        elif r < 0.75:
            w.xdotool("key", rng.choice(KEYS + WINDOWS_KEYS))
        elif r < 0.99:
            w.xdotool("type", "--delay", 0, rng.choice(LETTERS))
        else:  # a long text over the highlighted field: typed, or pasted
            text = "".join(rng.choice(LETTERS + " ") for _ in range(rng.randrange(50, 400)))
            if rng.random() < 0.5:
                w.xdotool("key", "ctrl+a", "type", "--delay", 0, text)
            else:
                # Now and then a month or a year, so that pastes also name items.
                if rng.random() < 0.5:
                    text = rng.choice(w.MONTHS + w.YEARS)
                    text = text.upper() if rng.random() < 0.3 else text
                self.probe.ask("clip", text)
                w.xdotool("key", "ctrl+a", rng.choice(["ctrl+v", "shift+Insert"]))

    # --- checkpoints

    def quiet(self):
        """Waits until the program has taken in the input sent so far: a long text typed with no delay
        reaches the fields for a while after xdotool is done, so the fields must stand still for a moment."""
        last = self.probe.fields()
        seen = [last]
        for _ in range(60):
            time.sleep(0.25)
            now = self.probe.fields()
            if now == last:
                return now
            last = now
            seen.append(now)
        raise Failure(f"hang: the fields keep changing 15 s after the last input: first {seen[:4]}, last {seen[-4:]}")

    def settle(self):
        """Closes an open list and error boxes, and hides the result window, which covers the button."""
        self.quiet()
        w.xdotool("key", "Escape")
        time.sleep(0.3)
        self.dismiss_boxes()
        self.keep_result_in_front()

        clicks = []

        def hidden():
            if not self.result_visible():
                return True
            if self.result_origin is None:
                # Shown since the last look, by input still on its way (a click on the button, Enter on it).
                self.learn_result_window()
                if self.result_origin is None:
                    return False
            self.dismiss_boxes()
            self.keep_result_in_front()
            clicks.append(1)
            if len(clicks) > 2:
                # Wine's stacking and the X server's now and then disagree, and the X lies under the
                # birth-date window whatever Wine says: the title bar's close button does the same.
                self.probe.ask("close", w.RESULT_TITLE)
                self.closed += 1
                time.sleep(0.2)
                return not self.result_visible()
            x, y, width, height = w.RESULT_X
            w.xdotool("mousemove", self.result_origin[0] + x + width // 2, self.result_origin[1] + y + height // 2,
                      "click", 1)
            time.sleep(0.2)
            return not self.result_visible()

        try:
            self.wait_for(hidden, 5, "the result window's X hiding it")
        except Failure as failure:
            raise Failure(f"{failure}; the result window: {self.probe.ask('frame', w.RESULT_TITLE)}") from None
        self.dismiss_boxes()
        self.quiet()

    def press_and_read(self):
        """Presses the button; ("box", lines) or ("digit", the digit shown, or the message when it is none)."""
        bx, by, bw, bh = w.BUTTON
        w.xdotool("mousemove", *self.main_point(bx + bw // 2, by + bh // 2), "click", 1)

        def outcome():
            box = self.probe.box()
            if box:
                return ("box", box)
            if self.result_visible():
                labels = self.probe.labels(w.RESULT_TITLE)
                if labels and labels[0]:
                    return ("digit", w.shown_digit(labels[0], self.beginnings) or labels[0])
            return None

        got = self.wait_for(outcome, 5, "a result or an error box after the button")
        if got[0] == "digit" and self.result_origin is None:
            self.learn_result_window()
        return got

    def judge(self, wanted, got, what):
        if wanted is None and got[0] != "box":
            raise Failure(f"{what}: no year, yet the result window shows {got[1]}")
        if wanted is not None and got != ("digit", wanted):
            shown = "the error box" if got[0] == "box" else got[1]
            raise Failure(f"{what}: expected {wanted}, the program shows {shown}")

    def checkpoint(self):
        self.settle()
        # What the random input left, judged before anything is retyped.
        fields = self.quiet()
        got = self.press_and_read()
        self.judge(w.expected_digit(fields), got, f"after random input, fields {fields}")
        self.settle()

        day, month, year = self.rng.randint(1, 31), self.rng.randint(1, 12), self.rng.randint(1900, 2050)
        texts = [str(day), w.MONTHS[month - 1], str(year)]
        # xdotool switches the keyboard group for each Cyrillic letter, and Wine now and then reads a key
        # in the Latin group ("Янваhm"): what did not arrive as typed is typed again.
        for attempt in range(3):
            for (px, _, _), text, shown in zip(w.PICKERS, texts, self.probe.fields() if attempt else ["", "", ""]):
                if attempt and shown == text:
                    continue
                if attempt:
                    self.retyped += 1
                sx, sy = self.main_point(px + 20, w.PICKER_TOP + w.PICKER_HEIGHT // 2)
                w.xdotool("mousemove", sx, sy, "click", 1, "key", "ctrl+a", "type", "--delay", 10, text)
            fields = self.quiet()
            if fields == texts:
                break
        wanted = w.magic_number(day, month, year)
        if fields != texts:
            raise Failure(f"typed {day} {w.MONTHS[month - 1]} {year} three times, the fields show {fields}")
        self.judge(wanted, self.press_and_read(), f"{day} {w.MONTHS[month - 1]} {year}")
        self.checkpoints += 1

    # --- the run

    def run(self):
        started = time.monotonic()
        self.start()
        judged = self.args.events >= MEMORY_JUDGED_FROM
        base_at = 10000 if judged else self.args.events // 2
        for n in range(1, self.args.events + 1):
            self.random_event()
            answer = self.probe.ask("ping", w.MAIN_TITLE)
            if not self.alive() or answer is None:
                raise Failure(f"crash: the program ended after event {n}")
            if answer != ["ok"]:
                raise Failure(f"hang: no answer within a second after event {n}")
            # Its frame must be known before the next click could land on it.
            if self.result_origin is None and self.result_visible():
                self.learn_result_window()
            if n % 10 == 0:
                self.dismiss_boxes()
            if n % self.args.check == 0:
                self.checkpoint()
                # Sampled in the same state each time: right after a checkpoint's result.
                self.memory.append((n, self.working_set()))
            if n % 1000 == 0 and self.args.progress:
                print(f"  {n} events, {self.checkpoints} checkpoints right, working set "
                      f"{self.working_set() / 1024:.1f} MiB, {time.monotonic() - started:.0f} s", flush=True)
        self.checkpoint()
        self.memory.append((self.args.events, self.working_set()))
        # The birth-date window's red X ends the program.
        self.settle()
        x, y, width, height = w.MAIN_X
        w.xdotool("mousemove", *self.main_point(x + width // 2, y + height // 2), "click", 1)
        try:
            status = self.program.wait(20)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end on its red X")
        # The working set moves by some hundred KiB from one sample to the next (Wine's heap gives pages back
        # and takes them again): the median of the first five samples from event base_at on against that of
        # the last five, and the highest after base_at, reported.
        later = [ws for n, ws in self.memory if n >= base_at]
        base, end = statistics.median(later[:5]), statistics.median(later[-5:])
        growth = int(end - base)
        print(f"events {self.args.events}, seed {self.args.seed}, checkpoints {self.checkpoints} right "
              f"(each: the fields as random input left them, then a typed date), error boxes answered "
              f"{self.boxes}, result window put back in front {self.restacked} times and closed by its close "
              f"button {self.closed} times, fields typed again {self.retyped} times, crashes 0, hangs 0, "
              f"exit status {status}")
        print(f"working set from event {base_at} {base / 1024:.1f} MiB, at the end {end / 1024:.1f} MiB "
              f"(growth {growth} KiB{'' if judged else ', not judged in a run this short'}), highest from "
              f"event {base_at} on {max(later) / 1024:.1f} MiB, {time.monotonic() - started:.0f} s")
        if self.args.progress:
            print("working set after each checkpoint, KiB: " + " ".join(f"{n}:{ws}" for n, ws in self.memory))
        if status != 0:
            raise Failure(f"exit status {status}")
        if judged and growth > self.args.memory_growth:
            raise Failure(f"memory grew by {growth} KiB after event {base_at}, more than {self.args.memory_growth} KiB")

    def stop(self):
        if self.probe is not None:
            self.probe.close()
        if self.program is not None and self.program.poll() is None:
            self.program.kill()
            self.program.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--probe", required=True, help="probe.exe")
    parser.add_argument("--events", type=int, default=1000)
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--check", type=int, default=100, help="events between checkpoints")
    parser.add_argument("--memory-growth", type=int, default=1024, help="KiB the working set may grow")
    parser.add_argument("--progress", action="store_true")
    args = parser.parse_args()
    if args.seed is None:
        args.seed = random.SystemRandom().randrange(1, 2**31)
    print(f"soak: {args.events} events, seed {args.seed} (repeat with --seed {args.seed})", flush=True)
    soak = Soak(args)
    try:
        soak.run()
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        screen = os.path.join(os.environ.get("TMPDIR", "/tmp"), f"windows-soak-{args.seed}.png")
        subprocess.run(["import", "-window", "root", screen], check=False)
        print(f"the screen at the failure: {screen}", file=sys.stderr)
        print(f"seed {args.seed}, checkpoints right {soak.checkpoints}", file=sys.stderr)
        print("the last input sent, oldest first:", *w.recent(), sep="\n", file=sys.stderr)
        if soak.program is not None:
            print(w.program_report(soak.program), file=sys.stderr)
        return 1
    finally:
        soak.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
