#!/usr/bin/python3
"""Kuis as a desktop screen reader meets it: found over AT-SPI, walked, pressed and listened to
with pyatspi, as Orca does. Runs inside a private D-Bus session with an X server of its own
(tests/desktop/reader_session.sh); the window is offscreen where no keys are needed.

Environment: KUIS_APP (the app), KUIS_READER_HOST (the app in a window of a given size),
KUIS_QUESTIONS (assets/questions.json, for the right answers), KUIS_READER_SCREENS (each screen
of the tour as the app's own description of it has it, which the browser's checks compare with
too).
"""

import json
import os
import re
import signal
import sys
import threading
import subprocess
import tempfile
import time
import unittest

import gi
import pyatspi
from gi.repository import GLib

APP = os.environ["KUIS_APP"]
HOST = os.environ["KUIS_READER_HOST"]
QUESTIONS = json.load(open(os.environ["KUIS_QUESTIONS"], encoding="utf-8"))
UPRIGHT, TURNED = (450, 800), (800, 450)


def described_screens():
    """The tour's screens as the description has them: {name: [line, ...]}."""
    screens, lines = {}, None
    with open(os.environ["KUIS_READER_SCREENS"], encoding="utf-8") as f:
        for line in f.read().splitlines():
            if line.startswith("# "):
                lines = screens.setdefault(line[2:], [])
            elif line:
                lines.append(line)
    return screens


DESCRIBED = described_screens()
VERDICT = re.compile(r"^(Benar|Salah)\. Poin: (\d+)$")
SCORE = re.compile(r"^Nilai kamu (\d+) dari 100$")
OPTION = re.compile(r"^([A-D])\.\s+\S")
# Right after a dialog closes, the app holds back a second press where its control was, as it does taps.
AFTER_DIALOG = 0.35


def pump(until=None, timeout=5.0):
    """Runs the reader's event loop until `until()` holds (or for `timeout` when none is given)."""
    context = GLib.MainContext.default()
    end = time.monotonic() + timeout
    while True:
        while context.iteration(False):
            pass
        if until is not None and until():
            return True
        if time.monotonic() >= end:
            return until is None
        time.sleep(0.005)


def states(acc):
    return set(acc.getState().getStates())


def descendants(acc):
    """The nodes below, as they are now; one that went while the walk read it is left out."""
    try:
        children = [c for c in acc if c is not None]
    except GLib.GError:
        return
    for child in children:
        try:
            child.getRoleName()
        except GLib.GError:
            continue
        yield child
        yield from descendants(child)


def outline(frame):
    """(role, name) of every node below the window, in reading order."""
    return [(node.getRoleName(), node.name) for node in descendants(frame)]


ROLE_WORDS = {"heading": "heading", "label": "text", "push button": "button", "grouping": "group",
              "dialog": "dialog", "image": "image"}


def reader_outline(frame):
    """The tree in the form of the described screens: a line a node, nested, a heading with its
    level, "*" on the reader's focus; a notification (said in place of an announcement) is no node of the
    screen's."""
    lines = []

    def walk(acc, depth):
        for node in [c for c in acc if c is not None]:
            role = node.getRoleName()
            if role == "notification":
                continue
            mark = " *" if pyatspi.STATE_FOCUSED in states(node) else ""
            word = ROLE_WORDS.get(role, role)
            if role == "heading":  # with its level, the attribute a reader says as "heading level 2"
                word += " " + dict(a.split(":", 1) for a in node.getAttributes()).get("level", "?")
            lines.append("  " * depth + f"{word} {re.sub(' +', ' ', node.name)}{mark}")
            walk(node, depth + 1)
    try:
        walk(frame, 0)
    except GLib.GError:  # the tree changed under the walk
        return None
    return lines


class Events:
    """What the app told the reader, for the event types asked for."""

    def __init__(self, *kinds):
        self.kinds = kinds
        self.seen = []
        pyatspi.Registry.registerEventListener(self._take, *kinds)

    def _take(self, event):
        source = event.source
        self.seen.append((event.type, source.getRoleName() if source else "", source.name if source else "",
                          event.detail1, event.any_data, time.monotonic()))

    def close(self):
        pyatspi.Registry.deregisterEventListener(self._take, *self.kinds)

    def announcements(self):
        return [str(e[4]) for e in self.seen if e[0] == "object:announcement"]

    def notifications(self):
        return [e[2] for e in self.seen
                if e[0].startswith("object:state-changed:showing") and e[1] == "notification" and e[3] == 1]

    def focused(self):
        return [e[2] for e in self.seen if e[0].startswith("object:state-changed:focused") and e[3] == 1]

    def focused_at(self, name):
        """When the reader's focus first came to the node of that name."""
        return next(e[5] for e in self.seen if e[0].startswith("object:state-changed:focused") and e[3] == 1
                    and e[2] == name)


# A reader keeps its copy of the tree right by the events it listens for, as Orca does.
KEEPING_CACHE = ("object:children-changed", "object:property-change", "object:state-changed")


def keep_cache(event):
    pass


pyatspi.Registry.registerEventListener(keep_cache, *KEEPING_CACHE)


KEY_READER = """
import pyatspi
def take(event):
    print(event.id, flush=True)
    return False
pyatspi.Registry.registerKeystrokeListener(take, kind=(pyatspi.KEY_PRESSED_EVENT,), synchronous=False)
print("ready", flush=True)
pyatspi.Registry.start()
"""


class KeyReader:
    """A reader of its own process that listens for keys, as Orca does for its commands: the
    keysyms the app passed on to it, in order."""

    def __init__(self):
        self.process = subprocess.Popen([sys.executable, "-c", KEY_READER], stdout=subprocess.PIPE, text=True,
                                        stderr=subprocess.DEVNULL)
        self.keys = []
        if self.process.stdout.readline().strip() != "ready":
            raise AssertionError("the key reader did not start")
        self.reading = threading.Thread(target=self._read, daemon=True)
        self.reading.start()

    def _read(self):
        for line in self.process.stdout:
            self.keys.append(int(line))

    def close(self):
        self.process.terminate()
        self.process.wait()


class Running:
    """The app in a process of its own, found on the reader's desktop by its process id."""

    def __init__(self, size=None, video="offscreen", env=None):
        argv = [HOST, str(size[0]), str(size[1])] if size else [APP]
        self.env = dict(os.environ, SDL_VIDEODRIVER=video, SDL_AUDIODRIVER="dummy")
        for name, value in (env or {}).items():
            if value is None:
                self.env.pop(name, None)
            else:
                self.env[name] = value
        self.errors = tempfile.TemporaryFile()
        self.process = subprocess.Popen(argv, env=self.env, stdout=subprocess.DEVNULL, stderr=self.errors)
        self.app = None

    def find(self, timeout=10.0):
        def there():
            for app in pyatspi.Registry.getDesktop(0):
                if app is not None and app.get_process_id() == self.process.pid and app.childCount and app[0].childCount:
                    self.app = app
                    return True
            return False
        if not pump(there, timeout):
            self.stop()  # a check that fails here leaves no app behind
            raise AssertionError("the app never showed up on the accessibility bus")
        return self

    @property
    def frame(self):
        return self.app[0]

    def stop(self):
        """Ends the app as a desktop does; its exit status and what it wrote to stderr."""
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        try:
            code = self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            code = self.process.wait()
        self.errors.seek(0)
        return code, self.errors.read().decode(errors="replace")

    def node(self, role, name, timeout=5.0):
        """The one node of that role whose name matches, once it is there."""
        found = []

        def there():
            try:
                found[:] = [n for n in descendants(self.frame)
                            if n.getRoleName() == role and (name(n.name) if callable(name) else n.name == name)]
            except GLib.GError:  # the tree changed under the walk
                return False
            return len(found) == 1
        if not pump(there, timeout):
            raise AssertionError(f"no single {role} {name!r} in {outline(self.frame)}")
        return found[0]

    def press(self, name):
        button = self.node("push button", name)
        action = button.queryAction()
        self.assert_equal(action.nActions, 1)
        action.doAction(0)

    def focused_name(self):
        try:
            for node in descendants(self.frame):
                if pyatspi.STATE_FOCUSED in states(node):
                    return node.name
        except GLib.GError:  # the tree changed under the walk
            pass
        return None

    def wait_focus(self, name, timeout=5.0):
        if not pump(lambda: self.focused_name() == name, timeout):
            raise AssertionError(f"the reader's focus is on {self.focused_name()!r}, not {name!r}")

    @staticmethod
    def assert_equal(a, b):
        if a != b:
            raise AssertionError(f"{a!r} != {b!r}")


def check_places(test, run, size):
    """Every node lies inside the window, and its place on the screen is the window's plus its own."""
    frame = run.frame.queryComponent()
    window = frame.getExtents(pyatspi.WINDOW_COORDS)
    screen = frame.getExtents(pyatspi.DESKTOP_COORDS)
    test.assertEqual((window.width, window.height), size)
    for node in descendants(run.frame):
        if node.getRoleName() == "notification":
            continue
        box = node.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
        on_screen = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        where = f"{node.getRoleName()} {node.name!r} at {box.x},{box.y} {box.width}x{box.height}"
        test.assertTrue(box.width > 0 and box.height > 0, where)
        test.assertTrue(0 <= box.x and box.x + box.width <= size[0] + 1, where)
        test.assertTrue(0 <= box.y and box.y + box.height <= size[1] + 1, where)
        test.assertEqual((on_screen.x - screen.x, on_screen.y - screen.y), (box.x, box.y), where)


def check_controls(test, run):
    """Every button can be focused and pressed; nothing without a name is shown, and no name
    reads out a blank to fill in ("....")."""
    for node in descendants(run.frame):
        test.assertTrue(node.name.strip(), f"a {node.getRoleName()} without a name")
        test.assertNotRegex(node.name, r"(^|\s)\.{2,}(\s|$)", node.getRoleName())
        if node.getRoleName() == "push button":
            test.assertIn(pyatspi.STATE_FOCUSABLE, states(node), node.name)
            test.assertEqual(node.queryAction().getName(0), "click", node.name)


def check_dialog(test, run, buttons, focus):
    """Only the dialog is there to reach, its controls inside it, and the focus moved in."""
    children = [c for c in run.frame if c is not None and c.getRoleName() != "notification"]
    test.assertEqual([c.getRoleName() for c in children], ["dialog"], outline(run.frame))
    dialog = children[0]
    test.assertIn(pyatspi.STATE_MODAL, states(dialog))
    names = [n.name for n in descendants(dialog) if n.getRoleName() == "push button"]
    test.assertEqual(sorted(names), sorted(buttons))
    run.wait_focus(focus)


def question_text(chapter, question):
    return QUESTIONS["chapters"][chapter - 1]["questions"][question - 1]["text"]


def right_letter(chapter, question):
    return QUESTIONS["chapters"][chapter - 1]["questions"][question - 1]["correct"].upper()


def score_heard(events):
    """The score as a reader hears it: announced, or the words its reader lands on (then it
    is not announced as well)."""
    return [s for s in events.announcements()[10:] + events.focused() if SCORE.match(s)]


class Tour:
    """Every kind of screen, reached by the reader's press action alone: the title, the quit
    dialog, the menu, a chapter's ten questions before and after their answers, the result and
    the interstitial. Right answers for the odd questions, wrong ones for the even."""

    def __init__(self, test, size):
        self.test, self.size = test, size
        self.screens = {}
        self.described = {}
        self.heard_at = {}  # when the reader's focus came to a node, by its name

    def take(self, run, name):
        check_places(self.test, run, self.size)
        check_controls(self.test, run)
        self.screens[name] = outline(run.frame)
        # Once the reader has moved, the tree is the description's, node for node.
        pump(lambda: reader_outline(run.frame) == DESCRIBED[name], 3)
        self.described[name] = reader_outline(run.frame)

    def play(self):
        test = self.test
        events = Events("object:announcement", "object:state-changed:showing", "object:state-changed:focused")
        run = Running(self.size).find()
        try:
            run.node("push button", "Mulai")
            run.wait_focus("Kuis")  # the title's own first words
            self.take(run, "title")
            run.press("Keluar dari aplikasi")
            run.node("push button", "Batal")
            check_dialog(test, run, ["Batal", "Keluar"], "Batal")
            self.take(run, "quit dialog")
            run.press("Batal")
            run.node("push button", "Mulai")
            run.wait_focus("Keluar dari aplikasi")  # back where it was
            time.sleep(AFTER_DIALOG)
            run.press("Mulai")
            chapter = run.node("push button", "Bab 1: Geografi Indonesia")
            chapters = [n.name for n in descendants(run.frame) if n.name.startswith("Bab ")]
            test.assertEqual(len(chapters), 12, chapters)
            self.take(run, "menu")
            chapter.queryAction().doAction(0)
            for number in range(1, 11):
                run.node("label", f"Soal {number} dari 10")
                # The reader starts on the group of the new question's choices, which says the
                # question, not on what was pressed.
                start = f"Soal {number} dari 10. " + re.sub(r"\s+\.{2,}$", "", question_text(1, number))
                self.test.assertTrue(pump(lambda: run.focused_name() == start), (run.focused_name(), start))
                self.test.assertIn(("grouping", start), outline(run.frame))
                options = [n.name for n in descendants(run.frame) if n.getRoleName() == "push button" and OPTION.match(n.name)]
                test.assertEqual([OPTION.match(o).group(1) for o in options], list("ABCD"))
                if number == 1:
                    self.take(run, "question")
                right = right_letter(1, number)
                letter = right if number % 2 else next(x for x in "ABCD" if x != right)
                run.press(lambda n, letter=letter: n.startswith(letter + "."))
                next_name = "Lanjut" if number < 10 else "Lihat Nilai"
                run.node("push button", next_name)
                pump(lambda: len(events.announcements()) == number)
                test.assertFalse([n.name for n in descendants(run.frame)
                                  if n.getRoleName() == "push button" and OPTION.match(n.name)],
                                 "the options are still there to press")
                if number == 1:
                    self.take(run, "answered")
                run.press(next_name)
            run.node("push button", "Ulangi")
            pump(lambda: score_heard(events))
            self.take(run, "result")
            run.node("push button", "Tutup", timeout=6)
            check_dialog(test, run, ["Tutup"], "Tutup")
            self.take(run, "interstitial")
            run.press("Tutup")
            run.node("push button", "Ulangi")
            pump(lambda: not [c for c in run.frame if c is not None and c.getRoleName() == "dialog"])
            check_controls(test, run)
        finally:
            code, errors = run.stop()
            events.close()
        test.assertEqual(code, 0, errors)
        return events


class TreeTest(unittest.TestCase):
    upright = None

    @classmethod
    def upright_tour(cls, test):
        if cls.upright is None:
            tour = Tour(test, UPRIGHT)
            tour.events = tour.play()
            cls.upright = tour
        return cls.upright

    def test_chapter_played_by_action_alone_says_each_verdict_once_and_the_score(self):
        events = self.upright_tour(self).events
        said = events.announcements()
        self.assertIn(len(said), (10, 11), said)
        points = [int(VERDICT.match(s).group(2)) for s in said[:10]]
        verdicts = [VERDICT.match(s).group(1) for s in said[:10]]
        self.assertEqual(verdicts, ["Benar", "Salah"] * 5)
        self.assertEqual(points, [1, 1, 2, 2, 3, 3, 4, 4, 5, 5])
        self.assertEqual([SCORE.match(s).group(1) for s in score_heard(events)], ["50"], said)
        # A reader that hears announcements is not told again by a notification.
        self.assertEqual(events.notifications(), [])

    def test_each_screen_is_the_description_node_for_node(self):
        described = self.upright_tour(self).described
        for screen, lines in DESCRIBED.items():
            self.assertEqual(described.get(screen), lines, screen)

    def test_the_score_is_heard_whole_before_the_interstitial_takes_the_reader(self):
        events = self.upright_tour(self).events
        waited = events.focused_at("Tutup") - events.focused_at("Nilai kamu 50 dari 100")
        # About a tenth of a second a character at a reader's usual rate: 2.2 s for these words.
        self.assertGreaterEqual(waited, 2.2)

    def test_each_screen_upright_names_its_controls(self):
        screens = self.upright_tour(self).screens
        buttons = lambda screen: [n for r, n in screens[screen] if r == "push button"]
        self.assertEqual(sorted(buttons("title")), ["Keluar dari aplikasi", "Matikan musik", "Mulai"])
        self.assertIn(("label", "Soal 1 dari 10"), screens["question"])
        self.assertIn("Lanjut", buttons("answered"))
        self.assertIn(("push button", "Ulangi"), screens["result"])
        self.assertIn(("push button", "Menu bab"), screens["result"])
        self.assertTrue(any(SCORE.match(n) or n.startswith("Nilai kamu") for _, n in screens["result"]), screens["result"])

    def test_turned_window_says_the_same_in_its_own_places(self):
        upright = self.upright_tour(self)
        turned = Tour(self, TURNED)
        turned.play()
        for screen, nodes in upright.screens.items():
            self.assertEqual(turned.screens[screen], nodes, screen)


class ReaderRequestTest(unittest.TestCase):
    def setUp(self):
        self.run_ = Running(UPRIGHT).find()

    def tearDown(self):
        code, errors = self.run_.stop()
        self.assertEqual(code, 0, errors)

    def test_focus_asked_for_moves_the_apps_focus(self):
        run = self.run_
        events = Events("object:state-changed:focused")
        try:
            run.node("push button", "Mulai").queryComponent().grabFocus()
            run.wait_focus("Mulai")
            # The app's focus went there too: Enter would press it.
            run.node("push button", "Keluar dari aplikasi").queryComponent().grabFocus()
            run.wait_focus("Keluar dari aplikasi")
            pump(lambda: len(events.focused()) >= 2)
            self.assertEqual(events.focused(), ["Mulai", "Keluar dari aplikasi"])
            # A label is no control: asking it for the focus does nothing.
            self.assertFalse(run.node("label", "Uji pengetahuanmu dalam dua belas bab seru!").queryComponent().grabFocus())
        finally:
            events.close()

    def test_a_point_on_the_screen_finds_what_is_drawn_there(self):
        run = self.run_
        for name in ("Mulai", "Matikan musik", "Keluar dari aplikasi"):
            box = run.node("push button", name).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            found = run.frame.queryComponent().getAccessibleAtPoint(box.x + box.width // 2, box.y + box.height // 2,
                                                                   pyatspi.DESKTOP_COORDS)
            self.assertEqual((found.getRoleName(), found.name) if found else None, ("push button", name))

    def test_music_toggle_renames_itself_and_keeps_the_focus(self):
        run = self.run_
        events = Events("object:property-change:accessible-name", "object:state-changed:focused")
        try:
            run.node("push button", "Matikan musik").queryComponent().grabFocus()
            run.wait_focus("Matikan musik")
            run.press("Matikan musik")
            run.node("push button", "Nyalakan musik")
            pump(lambda: any(e[0] == "object:property-change:accessible-name" for e in events.seen))
            run.wait_focus("Nyalakan musik")
            self.assertEqual(events.focused(), ["Matikan musik"])
        finally:
            events.close()

    def test_a_press_behind_a_dialog_is_refused(self):
        run = self.run_
        start = run.node("push button", "Mulai")
        run.press("Keluar dari aplikasi")
        run.node("push button", "Batal")
        # A reader holding on to an old node finds it leads nowhere.
        try:
            pressed = start.queryAction().doAction(0)
        except (NotImplementedError, GLib.GError):
            pressed = False
        self.assertFalse(pressed)
        pump(timeout=0.3)
        check_dialog(self, run, ["Batal", "Keluar"], "Batal")


class NotificationTest(unittest.TestCase):
    def test_verdict_is_a_notification_when_no_reader_listens_for_announcements(self):
        events = Events("object:state-changed:showing")
        run = Running(UPRIGHT).find()
        try:
            run.press("Mulai")
            run.press("Bab 1: Geografi Indonesia")
            run.press(lambda n: n.startswith(right_letter(1, 1) + "."))
            run.node("push button", "Lanjut")
            pump(lambda: events.notifications(), timeout=3)
            pump(timeout=0.3)
            self.assertEqual(events.notifications(), ["Benar. Poin: 1"])
            run.press("Lanjut")
            run.node("label", "Soal 2 dari 10")
            # Gone with the screen it spoke for.
            pump(lambda: not [c for c in run.frame if c is not None and c.getRoleName() == "notification"])
        finally:
            code, errors = run.stop()
            events.close()
        self.assertEqual(code, 0, errors)


class KeysTest(unittest.TestCase):
    """Under the X server: keys reach the app from X, and the reader hears them too."""

    def setUp(self):
        self.events = Events("object:state-changed:focused", "window:activate", "object:state-changed:active")
        self.reader = None
        self.run_ = Running(UPRIGHT, video="x11").find()
        try:
            window = subprocess.run(["xdotool", "search", "--sync", "--pid", str(self.run_.process.pid)],
                                    capture_output=True, text=True, check=True, timeout=10).stdout.split()[0]
            subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True, timeout=10)
            self.window = window
        except (subprocess.SubprocessError, IndexError):
            self.run_.stop()
            self.events.close()
            raise

    def tearDown(self):
        if self.reader:
            self.reader.close()
        self.events.close()
        code, errors = self.run_.stop()
        self.assertEqual(code, 0, errors)

    def key(self, *names):
        subprocess.run(["xdotool", "key", "--delay", "30", *names], check=True, timeout=10)

    def test_window_reports_itself_active_once_it_has_the_input_focus(self):
        frame = self.run_.frame
        activated = lambda: any(e[0] == "window:activate" and e[1] == "frame" for e in self.events.seen)
        self.assertTrue(pump(activated), self.events.seen)
        self.assertIn(pyatspi.STATE_ACTIVE, states(frame))

    def test_focus_follows_tab_in_reading_order(self):
        run = self.run_
        pump(lambda: pyatspi.STATE_ACTIVE in states(run.frame))
        buttons = [n.name for n in descendants(run.frame) if n.getRoleName() == "push button"]
        moved = []
        for _ in buttons:
            self.key("Tab")
            # Each Tab moves the reader on to a button it had not been on.
            self.assertTrue(pump(lambda: run.focused_name() in buttons and run.focused_name() not in moved),
                            (moved, run.focused_name()))
            moved.append(run.focused_name())
        self.assertEqual(sorted(moved), sorted(buttons))
        # Each move was told as it happened, in that order.
        self.assertTrue(pump(lambda: self.events.focused()[-len(moved):] == moved), self.events.focused())
        self.key("shift+Tab")
        self.assertTrue(pump(lambda: run.focused_name() == moved[-2]), run.focused_name())

    def test_keys_are_passed_on_to_the_reader_while_the_app_acts_on_them(self):
        self.reader = KeyReader()
        run = self.run_
        pump(lambda: pyatspi.STATE_ACTIVE in states(run.frame))
        self.key("Tab", "Escape")
        tab, escape = 0xFF09, 0xFF1B
        pump(lambda: escape in self.reader.keys)
        self.assertEqual([k for k in self.reader.keys if k in (tab, escape)], [tab, escape])
        # Escape on the title asks whether to quit: the app acted on it.
        run.node("push button", "Batal")


    def ring_pixels(self, name):
        """How many pixels of the ring's dark band the window shows just above and below a button."""
        gi.require_version("Gdk", "3.0")
        gi.require_version("GdkX11", "3.0")
        from gi.repository import Gdk, GdkX11
        Gdk.init([])
        box = self.run_.node("push button", name).queryComponent().getExtents(pyatspi.WINDOW_COORDS)
        window = GdkX11.X11Window.foreign_new_for_display(Gdk.Display.get_default(), int(self.window, 0))
        count = 0
        for top in (box.y - 8, box.y + box.height):
            shot = Gdk.pixbuf_get_from_window(window, box.x, top, box.width, 8)
            pixels, stride, channels = shot.get_pixels(), shot.get_rowstride(), shot.get_n_channels()
            for y in range(shot.get_height()):
                for x in range(shot.get_width()):
                    at = y * stride + x * channels
                    count += all(abs(pixels[at + i] - c) <= 10 for i, c in enumerate((0x10, 0x18, 0x20)))
        return count

    def test_a_readers_focus_move_shows_the_ring_and_enter_presses_there(self):
        run = self.run_
        pump(lambda: pyatspi.STATE_ACTIVE in states(run.frame))
        pump(timeout=0.3)
        self.assertEqual(self.ring_pixels("Mulai"), 0, "the title opens with no ring")
        run.node("push button", "Keluar dari aplikasi").queryComponent().grabFocus()
        run.wait_focus("Keluar dari aplikasi")
        self.assertTrue(pump(lambda: self.ring_pixels("Keluar dari aplikasi") > 40), "the ring where the reader went")
        self.assertEqual(self.ring_pixels("Mulai"), 0)
        self.key("Return")
        run.node("push button", "Batal")

    def title_with_focus_on_mulai(self):
        run = self.run_
        pump(lambda: pyatspi.STATE_ACTIVE in states(run.frame))
        run.node("push button", "Mulai").queryComponent().grabFocus()
        run.wait_focus("Mulai")
        return run

    def on_title(self):
        pump(timeout=0.3)
        return any(n.name == "Mulai" for n in descendants(self.run_.frame))

    def test_keypad_enter_is_the_readers_while_one_listens_for_keys(self):
        run = self.title_with_focus_on_mulai()
        self.reader = KeyReader()
        self.key("shift")  # any key: the app hears of the reader
        pump(lambda: self.reader.keys)
        pump(timeout=0.2)
        self.key("KP_Enter")  # the reader's "where am I"
        self.assertTrue(pump(lambda: 0xFF8D in self.reader.keys), self.reader.keys)
        self.assertTrue(self.on_title(), outline(run.frame))
        self.key("Return")
        run.node("push button", "Bab 1: Geografi Indonesia")

    def test_keypad_enter_is_the_apps_with_no_reader_listening_and_its_1_no_answer_without_num_lock(self):
        run = self.title_with_focus_on_mulai()
        self.key("KP_Enter")
        run.node("push button", "Bab 1: Geografi Indonesia").queryAction().doAction(0)
        run.node("label", "Soal 1 dari 10")
        self.key("KP_End")  # the keypad's 1 with Num Lock off: a move, no answer
        pump(timeout=0.3)
        self.assertFalse([n for n in descendants(run.frame) if n.name == "Lanjut"])
        self.key("1")
        run.node("push button", "Lanjut")


class HeldCopyTest(unittest.TestCase):
    """While the tree holds the interstitial back until the score is said, the window's own
    state is not held with it: a window that gets the input focus then says so at once."""

    def test_window_becoming_active_is_told_while_the_readers_move_waits(self):
        events = Events("object:state-changed:focused", "window:activate")
        run = Running(UPRIGHT, video="x11").find()
        other = Running(UPRIGHT, video="x11")  # a window of another app that has the focus first
        window_of = lambda r: subprocess.run(["xdotool", "search", "--sync", "--pid", str(r.process.pid)],
                                             capture_output=True, text=True, check=True, timeout=10).stdout.split()[0]
        try:
            window = window_of(run)
            subprocess.run(["xdotool", "windowfocus", "--sync", window_of(other)], check=True, timeout=10)
            self.assertTrue(pump(lambda: pyatspi.STATE_ACTIVE not in states(run.frame)))
            run.press("Mulai")
            run.press("Bab 1: Geografi Indonesia")
            for number in range(1, 11):
                run.node("label", f"Soal {number} dari 10")
                run.press(lambda n: n.startswith("A."))
                run.press("Lanjut" if number < 10 else "Lihat Nilai")
            score = run.node("heading", SCORE.match)
            pump(lambda: score.name in events.focused())
            # The interstitial shows 2 s after the score, whose words take 2.6 s: its reader waits.
            pump(timeout=max(0.0, events.focused_at(score.name) + 2.1 - time.monotonic()))
            dialogs = lambda: [c for c in run.frame if c is not None and c.getRoleName() == "dialog"]
            self.assertEqual(dialogs(), [], "the interstitial's copy is held")
            subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True, timeout=10)
            given = time.monotonic()
            self.assertTrue(pump(lambda: pyatspi.STATE_ACTIVE in states(run.frame)))
            self.assertTrue(pump(lambda: bool(dialogs())), "the interstitial's copy comes after its wait")
            dialog_at = time.monotonic()
            run.wait_focus("Tutup")
            # Judged by when each was told, so a slow machine cannot make it pass or fail by chance;
            # a focus given once the hold was nearly over proves nothing either way.
            if given > events.focused_at(score.name) + 2.35:
                self.skipTest("the focus came too late in the hold on this machine to tell")
            activated = next(e[5] for e in events.seen if e[0] == "window:activate")
            self.assertLess(activated, dialog_at - 0.1, "told before the held copy came")
        finally:
            other.stop()
            code, errors = run.stop()
            events.close()
        self.assertEqual(code, 0, errors)


class WithoutReaderTest(unittest.TestCase):
    """No session bus, or a session bus without an accessibility bus: the app plays as ever,
    says nothing about it and ends in order."""

    def run_briefly(self, env):
        start = time.monotonic()
        run = Running(env=env)
        time.sleep(1.0)
        self.assertIsNone(run.process.poll(), "the app ended by itself")
        code, errors = run.stop()
        self.assertEqual((code, errors), (0, ""))
        return time.monotonic() - start

    def test_no_session_bus(self):
        self.run_briefly({"DBUS_SESSION_BUS_ADDRESS": None})

    def test_session_bus_without_accessibility_bus(self):
        with tempfile.TemporaryDirectory() as folder:
            config = os.path.join(folder, "bare.conf")
            with open(config, "w", encoding="utf-8") as f:
                f.write('<busconfig><type>session</type><listen>unix:tmpdir=%s</listen>'
                        '<policy context="default"><allow send_destination="*" eavesdrop="true"/>'
                        '<allow eavesdrop="true"/><allow own="*"/></policy>'
                        '</busconfig>' % folder)
            bus = subprocess.Popen(["dbus-daemon", "--config-file", config, "--nofork", "--print-address=1"],
                                   stdout=subprocess.PIPE, text=True)
            try:
                address = bus.stdout.readline().strip()
                self.run_briefly({"DBUS_SESSION_BUS_ADDRESS": address, "DISPLAY": None})
            finally:
                bus.terminate()
                bus.wait()


if __name__ == "__main__":
    unittest.main(verbosity=2)
