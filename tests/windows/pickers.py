#!/usr/bin/env python3
"""Every way a picker's field can change, under Wine with real keyboard and mouse input.

After each path the button is pressed, and the result must be the one for what the three fields show at
that moment, a field that names no item counting as none: the digit and its text read from the result
window's label, or the error box when the year field names no year. Where a path's field text is known,
it is checked too. The year stands at 2000 and the day names none, so the month alone moves the digit:
"Март" gives 3 + 2 = 5, no month 2.

usage: pickers.py <magicnumber.exe> <probe.exe>   (inside a session of wine-session.sh)
"""

import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
import wineprogram as w  # noqa: E402

MONTH = 1


def picker_point(origin, picker, dx=20):
    px, _, _ = w.PICKERS[picker]
    return origin[0] + px + dx, origin[1] + w.PICKER_TOP + w.PICKER_HEIGHT // 2


class Run:
    def __init__(self, exe, probe_exe):
        self.program = w.start_program(exe)
        self.probe = w.Probe(probe_exe)
        self.origin = w.wait_for(lambda: self.probe.visible(w.MAIN_TITLE) and self.probe.origin(w.MAIN_TITLE), 30)
        if not self.origin:
            raise SystemExit(f"FAIL: the birth-date window did not appear\n{w.program_report(self.program)}")
        time.sleep(0.5)
        self.beginnings = w.interpretations()
        self.failures = 0

    # --- the steps a path is made of

    def type_over(self, picker, text):
        w.xdotool("mousemove", *picker_point(self.origin, picker), "click", 1)
        time.sleep(0.2)
        w.xdotool("key", "ctrl+a")
        w.xdotool("type", "--delay", 50, text)
        time.sleep(0.2)

    def key(self, *keys):
        for k in keys:
            w.xdotool("key", k)
            time.sleep(0.3)

    def arrow(self, picker):
        px, pw, _ = w.PICKERS[picker]
        w.xdotool("mousemove", self.origin[0] + px + pw - 8, self.origin[1] + w.PICKER_TOP + w.PICKER_HEIGHT // 2,
                  "click", 1)
        time.sleep(0.4)

    def pick_item(self, picker, item):
        """Clicks the item in the open list, whichever row it is scrolled to."""
        left, top, width, _, height, first, is_open = (
            int(v) for v in self.probe.ask("droplist", w.MAIN_TITLE, picker)[0].split())
        if not is_open:
            raise AssertionError("the list is not open")
        w.xdotool("mousemove", left + width // 3, top + 1 + (item - first) * height + height // 2, "click", 1)
        time.sleep(0.4)

    def click_away(self):
        # On the picture above the pickers, beside the prompt.
        w.xdotool("mousemove", self.origin[0] + 40, self.origin[1] + 30, "click", 1)
        time.sleep(0.4)

    def wheel(self, picker, button):
        w.xdotool("mousemove", *picker_point(self.origin, picker), "click", button)
        time.sleep(0.3)

    def wheel_in_list(self, picker, button):
        left, top, width, height, _, _, _ = (int(v) for v in self.probe.ask("droplist", w.MAIN_TITLE, picker)[0].split())
        w.xdotool("mousemove", left + width // 3, top + height // 2, "click", button)
        time.sleep(0.3)

    def clip(self, text):
        self.probe.ask("clip", text)

    # --- one path

    def hide_result(self):
        if self.probe.visible(w.RESULT_TITLE):
            fx, fy = self.probe.origin(w.RESULT_TITLE)
            x, y, width, height = w.RESULT_X
            w.xdotool("mousemove", fx + x + width // 2, fy + y + height // 2, "click", 1)
            w.wait_for(lambda: not self.probe.visible(w.RESULT_TITLE), 5)

    def press_button(self):
        x, y, width, height = w.BUTTON
        w.xdotool("mousemove", self.origin[0] + x + width // 2, self.origin[1] + y + height // 2, "click", 1)

    def result(self):
        """What the button brought up: ("digit", n or the message) or ("box", its text)."""
        def shown():
            box = self.probe.box()
            if box:
                return ("box", box)
            if self.probe.visible(w.RESULT_TITLE):
                labels = self.probe.labels(w.RESULT_TITLE)
                if labels and labels[0]:
                    return ("digit", w.shown_digit(labels[0], self.beginnings) or labels[0])
            return None
        return w.wait_for(shown, 5)

    def check(self, name, steps, month_field):
        self.hide_result()
        self.type_over(2, "2000")
        # xdotool switches the keyboard group for a Cyrillic letter, and Wine now and then reads the key in
        # the Latin one: the start of each path is typed again until it stands as it should.
        for _ in range(3):
            self.type_over(MONTH, "м")
            if self.probe.fields()[MONTH] == "Март":
                break
        for step in steps:
            step()
        fields = self.probe.fields()
        wanted = w.expected_digit(fields)
        self.press_button()
        got = self.result()
        problems = []
        if month_field is not None and fields[MONTH] != month_field:
            problems.append(f"the field shows [{fields[MONTH]}], not [{month_field}]")
        if got is None:
            problems.append("neither a result nor an error box")
        elif wanted is None:
            if got[0] != "box":
                problems.append(f"wanted the error box, got {got}")
        elif got != ("digit", wanted):
            problems.append(f"wanted the digit {wanted}, got {got[1]}")
        if got and got[0] == "box":
            self.key("Return")
        if problems:
            self.failures += 1
            print(f"FAIL: {name} (fields {fields}): " + "; ".join(problems))
        else:
            print(f"ok: {name}: fields {fields}, {got[0]} {got[1] if got[0] == 'digit' else ''}")

    def paths(self):
        k, arrow, away, pick, wheel, clip = self.key, self.arrow, self.click_away, self.pick_item, self.wheel, self.clip
        paths = [
            ("typing completes м to Март", [], "Март"),
            ("Backspace over the completion", [lambda: k("BackSpace")], "М"),
            ("Delete over the completion", [lambda: k("Delete")], "М"),
            ("Ctrl+X cuts the completion", [lambda: k("ctrl+x")], "М"),
            ("Ctrl+V pastes май over the field", [lambda: clip("май"), lambda: k("ctrl+a", "ctrl+v")], "май"),
            ("Shift+Insert pastes ИЮЛЬ after Ctrl+A", [lambda: clip("ИЮЛЬ"), lambda: k("ctrl+a", "shift+Insert")],
             "ИЮЛЬ"),
            ("Ctrl+Z after Backspace", [lambda: k("BackSpace", "ctrl+z")], None),
            ("F4 opens, Escape closes", [lambda: k("BackSpace", "F4", "Escape")], None),
            ("F4 opens, Return closes", [lambda: k("BackSpace", "F4", "Return")], None),
            ("F4 opens, F4 closes", [lambda: k("BackSpace", "F4", "F4")], None),
            ("Alt+Down opens, Alt+Up closes", [lambda: k("BackSpace", "alt+Down", "alt+Up")], None),
            ("the arrow opens, a click elsewhere closes", [lambda: k("BackSpace"), lambda: arrow(MONTH), away], None),
            ("the arrow opens and closes", [lambda: k("BackSpace"), lambda: arrow(MONTH), lambda: arrow(MONTH)], None),
            ("the arrow opens, Down steps in the open list, Return", [lambda: k("BackSpace"), lambda: arrow(MONTH),
                                                                     lambda: k("Down", "Return")], None),
            ("an item picked with the mouse", [lambda: arrow(MONTH), lambda: pick(MONTH, 4)], "Май"),
            ("the wheel in the open list, then an item picked", [lambda: k("BackSpace"), lambda: arrow(MONTH),
                                                                lambda: self.wheel_in_list(MONTH, 5), lambda: pick(MONTH, 10)],
             "Ноябрь"),
            ("Down steps to the next month", [lambda: k("Down")], "Апрель"),
            ("Up steps to the previous month", [lambda: k("Up")], "Февраль"),
            ("the wheel turned down over the field", [lambda: wheel(MONTH, 5)], None),
            ("the wheel turned up over the field", [lambda: wheel(MONTH, 4)], None),
            ("a letter after Backspace that names no month", [lambda: k("BackSpace", "x")], "Мx"),
            # What the probe reads must not be taken for the end of its answer.
            ("Ctrl+V pastes a lone period over the field", [lambda: clip("."), lambda: k("ctrl+a", "ctrl+v")], "."),
        ]
        for name, steps, field in paths:
            self.check(name, steps, field)

    def stop(self):
        self.probe.close()
        if self.program.poll() is None:
            self.program.kill()
            self.program.wait()


def main():
    run = Run(sys.argv[1], sys.argv[2])
    try:
        run.paths()
        if run.program.poll() is not None:
            print("FAIL: the program ended")
            run.failures += 1
    finally:
        run.stop()
    return 1 if run.failures else 0


if __name__ == "__main__":
    sys.exit(main())
