#!/usr/bin/python3
"""Kuis read aloud by Orca itself, headless: Orca in Indonesian with its speech going to a
speech-dispatcher whose one voice writes what it is given to a file, and Orca's own log of
what it said. Runs inside tests/desktop/reader_session.sh (an X server, a D-Bus session).

Environment: KUIS_APP (the app), KUIS_QUESTIONS (assets/questions.json).
"""

import json
import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

import pyatspi
from gi.repository import GLib

APP = os.environ["KUIS_APP"]
QUESTIONS = json.load(open(os.environ["KUIS_QUESTIONS"], encoding="utf-8"))

SPEECHD_CONF = """\
AddModule "capture" "sd_generic" "capture.conf"
DefaultModule capture
LanguageDefaultModule "id" "capture"
DefaultLanguage "id"
AudioOutputMethod "alsa"
LogLevel 1
"""
CAPTURE_CONF = """\
GenericExecuteSynth "printf '%s\\\\n' \\'$DATA\\' >> {spoken}"
GenericLanguage "id" "id" "utf-8"
AddVoice "id" "MALE1" "id"
"""


def pump(until, timeout):
    context = GLib.MainContext.default()
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        while context.iteration(False):
            pass
        if until():
            return True
        time.sleep(0.02)
    return until()


def stop(process):
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            return process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
    return process.wait()


class OrcaTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="kuis-orca-")
        home = os.path.join(self.work, "home")
        conf = os.path.join(self.work, "speechd")
        os.makedirs(os.path.join(conf, "modules"))
        os.makedirs(home)
        self.spoken = os.path.join(self.work, "spoken.txt")
        self.log = os.path.join(self.work, "orca.log")
        with open(os.path.join(conf, "speechd.conf"), "w", encoding="utf-8") as f:
            f.write(SPEECHD_CONF)
        with open(os.path.join(conf, "modules", "capture.conf"), "w", encoding="utf-8") as f:
            f.write(CAPTURE_CONF.format(spoken=self.spoken))
        # The voice only writes, but the module wants a sound device to start.
        with open(os.path.join(home, ".asoundrc"), "w", encoding="utf-8") as f:
            f.write("pcm.!default { type null }\nctl.!default { type hw card 0 }\n")
        socket = os.path.join(self.work, "speechd.sock")
        env = dict(os.environ, HOME=home, LANGUAGE="id", LANG="C.UTF-8", XDG_RUNTIME_DIR=self.work,
                   SPEECHD_ADDRESS="unix_socket:" + socket, XDG_CONFIG_HOME=os.path.join(home, ".config"))
        self.processes = []
        self.app = None
        # Whatever the set-up got to is ended, even when a step of it fails.
        self.addCleanup(self.end_all)
        self.processes.append(subprocess.Popen(
            ["speech-dispatcher", "-s", "-t", "0", "-C", conf, "-S", socket, "-c", "unix_socket"],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        self.processes.append(subprocess.Popen(
            ["orca", "-d", "braille", "-u", os.path.join(home, "orca"), "--debug-file", self.log],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        self.assertTrue(pump(lambda: self.said(), 20), "Orca did not start")
        # The app comes to a reader that is there already, as from the desktop's menu.
        self.app = subprocess.Popen([APP], env=dict(os.environ, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy"),
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        window = subprocess.run(["xdotool", "search", "--sync", "--pid", str(self.app.pid)], capture_output=True,
                                text=True, check=True, timeout=10).stdout.split()[0]
        # The window takes the input focus as a window manager would give it.
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True, timeout=10)
        self.wait_said("Kuis", since=0)

    def tearDown(self):
        print("\nOrca said: " + " / ".join(self.said()))
        self.assertEqual(stop(self.app), 0)

    def end_all(self):
        for process in reversed(self.processes):
            stop(process)
        if self.app:
            stop(self.app)
        shutil.rmtree(self.work, ignore_errors=True)

    def said(self):
        """What the voice was given to say, piece by piece (it splits sentences)."""
        try:
            with open(self.spoken, encoding="utf-8", errors="replace") as f:
                return [line.strip() for line in f if line.strip()]
        except FileNotFoundError:
            return []

    def wait_said(self, words, since=None, timeout=10):
        start = len(self.said()) if since is None else since
        found = lambda: words in " ".join(self.said()[start:])
        self.assertTrue(pump(found, timeout), f"Orca did not say {words!r}; it said {self.said()[start:]}")

    def app_node(self, name):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == self.app.pid:
                return pyatspi.findDescendant(app, lambda n: n.name == name)
        return None

    def focused(self):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == self.app.pid:
                node = pyatspi.findDescendant(app, lambda n: n.getState().contains(pyatspi.STATE_FOCUSED))
                return node.name if node else None
        return None

    def test_focus_move_says_the_buttons_name_and_an_answer_its_verdict(self):
        since = len(self.said())
        subprocess.run(["xdotool", "key", "Tab"], check=True, timeout=10)
        self.assertTrue(pump(lambda: self.focused() not in (None, "Kuis"), 5), self.focused())
        self.wait_said(self.focused() + " tombol tekan", since=since)
        self.app_node("Mulai").queryAction().doAction(0)
        self.assertTrue(pump(lambda: self.app_node("Bab 1: Geografi Indonesia") is not None, 5))
        self.app_node("Bab 1: Geografi Indonesia").queryAction().doAction(0)
        since = len(self.said())
        # The question, as the reader lands on its options' group; the blank it leaves to fill
        # in ("....") is no word.
        self.wait_said("Soal 1 dari 10. Ibu kota Provinsi Jawa Barat adalah pengelompokan", since=since)
        self.assertNotIn("titik", " ".join(self.said()[since:]))
        # The right answer by its key: the app acts on it, and Orca hears the verdict.
        right = QUESTIONS["chapters"][0]["questions"][0]["correct"]
        subprocess.run(["xdotool", "key", right], check=True, timeout=10)
        self.wait_said("Benar. Poin: 1")


if __name__ == "__main__":
    unittest.main(verbosity=2)
