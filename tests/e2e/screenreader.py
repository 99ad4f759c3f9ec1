#!/usr/bin/env python3
"""What a screen reader hears of the real program, read through AT-SPI out of process.

Run inside a private D-Bus session, on the X display in $DISPLAY. Turns accessibility on as a screen reader
does (the accessibility bus's IsEnabled), listens to the events Orca listens to, starts the program and checks:
the windows' roles and names; every control's role and name, the pickers named by the labels that label them;
focus moving with Tab in the order day, month, button, year; the error box an alert that comes up with its text
and takes the focus; the result window a dialog, captioned "Form2", that comes up with its message; and the
main window's red X pressed through its accessible action ending the program.
"""

import argparse
import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Gio, GLib  # noqa: E402
import pyatspi  # noqa: E402

MAIN_TITLE = "Магическое число"
PICKERS = [("День рождения", "Дата"), ("Месяц рождения", "Месяц"), ("Год рождения", "Год")]
BUTTON = "Узнайте ваше магическое число!"
PROMPT = "Введите дату своего рождения"
MAIN_X = "Закрыть программу"
RESULT_X = "Скрыть результат"
# A year that names no item: the conversion error of the empty text, with the error report's full stop.
NO_YEAR = "'''' is not a valid integer value."
# 5 Март 1975: 5 + 3 + 1 + 9 + 7 + 5 = 30, whose digit sum is 3.
MESSAGE_3 = ("Ваше магическое число - 3. Означает неустойчивость, символизируется треугольником, который "
             "представляет прошлое, настоящее и будущее. Оно объединяет талант и веселость и символизирует "
             "собой приспосабливаемость.")

EVENTS = ["window:activate", "object:state-changed:focused"]


class Failure(Exception):
    pass


class Listener:
    """Keeps every event of the program, as a screen reader receives them."""

    def __init__(self):
        self.events = []
        pyatspi.Registry.registerEventListener(self.record, *EVENTS)

    def record(self, event):
        # Read at once: what the screen reader would speak is what the object says when the event comes.
        try:
            self.events.append((event.type, event.detail1, event.source, Describe(event.source)))
        except GLib.Error:
            pass  # an object already gone

    def pump(self, seconds):
        context = GLib.MainContext.default()
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            while context.iteration(False):
                pass
            time.sleep(0.01)

    def wait(self, what, matches, seconds=10):
        """The first event, recorded or coming, for which matches(type, detail1, description) holds; the events
        up to it are consumed."""
        context = GLib.MainContext.default()
        deadline = time.monotonic() + seconds
        while True:
            for index, (kind, detail, source, description) in enumerate(self.events):
                if matches(kind, detail, description):
                    del self.events[:index + 1]
                    return source, description
            if time.monotonic() > deadline:
                seen = "\n  ".join(f"{k} {d} {desc}" for k, d, _, desc in self.events) or "none"
                raise Failure(f"no event: {what}; the events were:\n  {seen}")
            context.iteration(False)
            time.sleep(0.01)


class Describe:
    """An accessible object as a screen reader names it: role, name, the names of the objects that label it."""

    def __init__(self, accessible):
        self.role = accessible.getRoleName()
        self.name = accessible.name
        self.labelled_by = Targets(accessible, pyatspi.RELATION_LABELLED_BY)

    def key(self):
        return self.role, self.name, tuple(self.labelled_by)

    def __repr__(self):
        labels = f" labelled by {self.labelled_by}" if self.labelled_by else ""
        return f"{self.role} {self.name!r}{labels}"


def Targets(accessible, relation_type):
    names = []
    for relation in accessible.getRelationSet():
        if relation.getRelationType() == relation_type:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


def Showing(accessible):
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


def Children(accessible):
    return [c for c in (accessible.getChildAtIndex(i) for i in range(accessible.childCount)) if c is not None]


def Controls(window):
    """The showing objects of a window a screen reader presents, a picker's list and field inside it left out."""
    found = []
    for child in Children(window):
        if Showing(child):
            found.append(child)
            if child.getRoleName() != "combo box":
                found += Controls(child)
    return found


def Text(accessible):
    text = accessible.queryText()
    return text.getText(0, text.characterCount)


def EnableAccessibility():
    """What a screen reader does as it starts: it tells the accessibility bus that assistive technology listens,
    and toolkits turn their bridges on."""
    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                  GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled", GLib.Variant("b", True))),
                  None, Gio.DBusCallFlags.NONE, 10000, None)


def xdotool(*args):
    subprocess.run(["xdotool", *[str(a) for a in args]], check=True)


def Check(condition, what):
    if not condition:
        raise Failure(what)


class ScreenReader:
    def __init__(self, args):
        self.args = args
        self.program = None
        self.listener = None

    def application(self, seconds=30):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            desktop = pyatspi.Registry.getDesktop(0)
            for app in Children(desktop):
                if app.name == "magicnumber" and app.get_process_id() == self.program.pid:
                    return app
            if self.program.poll() is not None:
                raise Failure(f"the program ended with status {self.program.returncode}")
            self.listener.pump(0.1)
        raise Failure("the program is not on the accessibility bus")

    def window(self, role, name):
        windows = [w for w in Children(self.application()) if (w.getRoleName(), w.name) == (role, name)]
        Check(len(windows) == 1, f"one {role} {name!r} among the program's windows: "
              f"{[Describe(w) for w in Children(self.application())]}")
        return windows[0]

    def focused(self, what, key):
        """Waits for the focus to move to the object that key() describes."""
        return self.listener.wait(f"focus on {what}", lambda kind, detail, d: kind == "object:state-changed:focused"
                                  and detail == 1 and d.key() == key)

    def run(self):
        EnableAccessibility()
        self.listener = Listener()
        env = dict(os.environ, QT_QPA_PLATFORM="xcb")
        env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)  # the bus alone turns the bridge on
        self.log = open(os.path.join(self.args.out, "screenreader-program.log"), "w")
        self.program = subprocess.Popen([self.args.program], env=env, stdin=subprocess.DEVNULL, stdout=self.log,
                                        stderr=subprocess.STDOUT)

        # The main window comes up as a frame that is announced, and the day picker has the focus.
        self.listener.wait("the main window activated", lambda kind, detail, d: kind == "window:activate"
                           and (d.role, d.name) == ("frame", MAIN_TITLE), 30)
        main = self.window("frame", MAIN_TITLE)
        pickers = [("combo box", text, (label,)) for label, text in PICKERS]
        self.focused("the day picker first", pickers[0])

        # Every control by role and name; the pickers' names come from the labels that label them.
        shown = sorted(Describe(c).key() for c in Controls(main))
        expected = sorted(pickers + [("push button", BUTTON, ()), ("label", PROMPT, ()),
                                     ("push button", MAIN_X, ()), ("filler", "", ())])
        Check(shown == expected, f"the main window's controls: {shown}, expected {expected}")
        for picker in (c for c in Controls(main) if c.getRoleName() == "combo box"):
            label, text = next(p for p in PICKERS if [p[0]] == Targets(picker, pyatspi.RELATION_LABELLED_BY))
            labels = [c for c in Children(main) if c.getRoleName() == "label" and c.name == label]
            Check(len(labels) == 1 and Targets(labels[0], pyatspi.RELATION_LABEL_FOR) == [text],
                  f"the label {label!r} labels its picker")
            fields = [c for c in Children(picker) if c.getRoleName() == "text"]
            Check(len(fields) == 1 and Text(fields[0]) == text, f"the picker {label!r} has a field reading {text!r}")

        # Tab goes round in the order day, month, button, year.
        button = ("push button", BUTTON, ())
        for what, key in [("month", pickers[1]), ("button", button), ("year", pickers[2]), ("day", pickers[0])]:
            xdotool("key", "Tab")
            self.focused(f"the {what} after Tab", key)

        # No year: the error box is an alert that comes up with its text and takes the focus; Enter answers it.
        xdotool("key", "Tab", "Tab")
        self.focused("the button", button)
        xdotool("key", "space")
        source, alert = self.listener.wait("the error box activated", lambda kind, detail, d: kind == "window:activate"
                                           and d.role == "alert")
        Check(alert.name == "magicnumber", f"the error box's caption: {alert.name!r}")
        texts = [c.name for c in Controls(source) if c.getRoleName() == "label"]
        Check(texts == [NO_YEAR], f"the error box's text: {texts}")
        self.focused("the error box's OK", ("push button", "OK", ()))
        xdotool("key", "Return")
        self.listener.wait("the main window activated again", lambda kind, detail, d: kind == "window:activate"
                           and (d.role, d.name) == ("frame", MAIN_TITLE))
        self.focused("the button again", button)

        # A date: the result window comes up as a dialog with its caption and its message.
        for what, key, text in [("year", pickers[2], "1975"), ("day", pickers[0], "5"), ("month", pickers[1], "м")]:
            xdotool("key", "Tab")
            self.focused(f"the {what}", key)
            xdotool("type", "--delay", 50, text)
        xdotool("key", "Tab")
        xdotool("key", "space")
        source, result = self.listener.wait("the result window activated", lambda kind, detail, d:
                                            kind == "window:activate" and d.name == "Form2")
        Check(result.role == "dialog", f"the result window's role: {result.role}")
        shown = [Describe(c).key() for c in Controls(source)]
        Check(shown == [("label", MESSAGE_3, ()), ("push button", RESULT_X, ())],
              f"the result window's controls: {shown}")
        Check([Describe(w).key() for w in Children(self.application()) if Showing(w)]
              == [("frame", MAIN_TITLE, ()), ("dialog", "Form2", ())], "the program's windows with the result")

        # The red X, pressed as a screen reader presses a button, ends the program.
        close = next(c for c in Controls(main) if Describe(c).key() == ("push button", MAIN_X, ()))
        action = close.queryAction()
        Check(action.nActions >= 1, "the red X has an action")
        action.doAction(0)
        try:
            status = self.program.wait(20)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end on its red X's action")
        Check(status == 0, f"exit status {status}")
        print("screen reader: the windows, the controls, the focus order, the error box and the result as heard")

    def stop(self):
        if self.program is not None and self.program.poll() is None:
            self.program.kill()
            self.program.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--out", default=".")
    args = parser.parse_args()
    reader = ScreenReader(args)
    try:
        reader.run()
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        reader.stop()
        with open(os.path.join(args.out, "screenreader-program.log")) as log:
            output = log.read()
        if output:
            print(f"--- the program's output:\n{output}", file=sys.stderr)
        return 1
    finally:
        reader.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
