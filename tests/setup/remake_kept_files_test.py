#!/usr/bin/python3
"""The check of the kept font cut and icons says which kept file a change made stale, stays
quiet when nothing the files are made from changed, and a remake makes them current again.
Each case edits a scratch copy of what the kept files are made from."""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
TOOL = os.path.join(ROOT, "tools", "remake_kept_files.py")
COPIED = ["assets/layout.json", "assets/questions.json", "assets/fonts", "tools/subset_fonts.py",
          "tools/make_artwork.py", "packaging/make_icons.py", "packaging/icons"]
FONTS = ["assets/fonts/bold.ttf", "assets/fonts/browser/bold.ttf", "assets/fonts/browser/regular.ttf",
         "assets/fonts/regular.ttf"]
ICON = "packaging/icons/%dx%d/apps/org.kuisquiz.Kuis.png"


def fonts_args():
    args = []
    for option, name in (("--font-regular", "KUIS_FONT_REGULAR"), ("--font-bold", "KUIS_FONT_BOLD")):
        if os.environ.get(name):
            args += [option, os.environ[name]]
    return args


def run(root, *extra):
    return subprocess.run([sys.executable, TOOL, "--root", root, *fonts_args(), *extra],
                          capture_output=True, text=True)


def edit_questions(root, change):
    path = os.path.join(root, "assets", "questions.json")
    with open(path, encoding="utf-8") as f:
        questions = json.load(f)
    change(questions["chapters"][0]["questions"][0])
    with open(path, "w", encoding="utf-8") as f:
        json.dump(questions, f, ensure_ascii=False, indent=2)


def replace_in(root, relative, old, new):
    path = os.path.join(root, relative)
    with open(path, encoding="utf-8") as f:
        text = f.read()
    assert old in text, "%s has no %r" % (relative, old)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text.replace(old, new, 1))


def reversed_words(question):
    question["text"] = " ".join(reversed(question["text"].split(" ")))


def remove(root, relative):
    os.remove(os.path.join(root, relative))


def add_copy(root, source, target):
    os.makedirs(os.path.dirname(os.path.join(root, target)), exist_ok=True)
    shutil.copy(os.path.join(root, source), os.path.join(root, target))


class KeptFiles(unittest.TestCase):
    def scratch(self):
        folder = tempfile.mkdtemp(prefix="kuis-kept-test-")
        self.addCleanup(shutil.rmtree, folder)
        for relative in COPIED:
            source, target = os.path.join(ROOT, relative), os.path.join(folder, relative)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            (shutil.copytree if os.path.isdir(source) else shutil.copy)(source, target)
        return folder

    def test_each_change_names_the_files_it_makes_stale(self):
        cases = [
            # (what changed, the change, the kept files it makes stale)
            ("nothing", lambda root: None, []),
            ("a text reworded with the characters it had", lambda root: edit_questions(root, reversed_words), []),
            ("a new character in a question",
             lambda root: edit_questions(root, lambda q: q.update(text=q["text"] + " Ж")), FONTS),
            ("a new character in the layout", lambda root: replace_in(root, "assets/layout.json", '"Menu"', '"Menü"'),
             FONTS),
            ("a changed picture: the emblem's gold", lambda root: replace_in(root, "tools/make_artwork.py",
                                                                             '"#F2A900"', '"#F2A901"'),
             [ICON % (s, s) for s in (128, 256, 48, 512, 64)]),
            ("a kept icon lost", lambda root: remove(root, ICON % (64, 64)), [ICON % (64, 64)]),
            ("a kept size nothing makes", lambda root: add_copy(root, ICON % (64, 64), ICON % (32, 32)),
             [ICON % (32, 32)]),
        ]
        for name, change, expected in cases:
            with self.subTest(name):
                root = self.scratch()
                change(root)
                result = run(root, "--check")
                named = sorted(line.split(": ")[1] for line in result.stderr.splitlines()
                               if line.count(": ") >= 2)
                self.assertEqual(named, sorted(expected), result.stderr)
                self.assertEqual(result.returncode, 1 if expected else 0, result.stderr)
                if expected:
                    self.assertIn("tools/remake_kept_files.py", result.stderr, "says how to mend it")

    def test_a_remake_makes_the_kept_files_current(self):
        root = self.scratch()
        edit_questions(root, lambda q: q.update(text=q["text"] + " Ж"))
        replace_in(root, "tools/make_artwork.py", '"#F2A900"', '"#F2A901"')
        remade = run(root)
        self.assertEqual(remade.returncode, 0, remade.stderr)
        self.assertIn("remade assets/fonts/regular.ttf", remade.stdout)
        check = run(root, "--check")
        self.assertEqual((check.returncode, check.stderr), (0, ""))

    def test_a_character_the_full_font_lacks_stops_the_remake(self):
        root = self.scratch()
        edit_questions(root, lambda q: q.update(text="Ibu kota: 東京"))
        result = run(root, "--check")
        self.assertEqual(result.returncode, 1)
        self.assertIn("U+6771", result.stderr)
        self.assertIn("Ibu kota: 東京", result.stderr)


if __name__ == "__main__":
    unittest.main()
