#!/usr/bin/python3
"""Makes again the files the repository keeps instead of making them at every build, or checks
that the kept ones are what a fresh run makes (byte for byte).

usage: remake_kept_files.py [--check] [--root DIR] [--font-regular TTF] [--font-bold TTF]

The kept files are the UI fonts cut down to the texts' glyphs (assets/fonts/, and the browser
build's copies without the shaper's tables in assets/fonts/browser/, by tools/subset_fonts.py
with fonttools) and the menu icons drawn from the title emblem
(packaging/icons/, by packaging/make_icons.py with Pillow). They come out the same on every
machine, so a player's build takes them as they are and needs neither tool. Run this after
changing a text, the artwork or either script (needs `./tools/setup.sh test`).
"""

import argparse
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
FONTS = "/usr/share/fonts/truetype/dejavu"
APP_ID = "org.kuisquiz.Kuis"
ICON_SIZES = [48, 64, 128, 256, 512]  # what the desktop's icon theme asks for
FONT_DIR = os.path.join("assets", "fonts")
ICON_DIR = os.path.join("packaging", "icons")


def make(root, out, font_regular, font_bold):
    """Writes every kept file under `out`, laid out as in the repository; returns its error text."""
    fonts = os.path.join(out, FONT_DIR)
    os.makedirs(fonts)
    steps = [
        [os.path.join(root, "tools", "subset_fonts.py"),
         "--texts", os.path.join(root, "assets", "layout.json"), os.path.join(root, "assets", "questions.json"),
         "--font", font_regular, os.path.join(fonts, "regular.ttf"),
         "--font", font_bold, os.path.join(fonts, "bold.ttf"), "--unshaped", os.path.join(fonts, "browser")],
        [os.path.join(root, "packaging", "make_icons.py"), os.path.join(out, ICON_DIR), APP_ID,
         *map(str, ICON_SIZES)],
    ]
    for step in steps:
        run = subprocess.run([sys.executable, "-B", *step], capture_output=True, text=True)
        if run.returncode != 0:
            return "%s failed:\n%s" % (os.path.relpath(step[0], root), run.stderr.strip())
    return ""


def files_under(folder):
    found = set()
    for parent, _, names in os.walk(folder):
        found.update(os.path.relpath(os.path.join(parent, n), folder) for n in names)
    return found


def stale(root, fresh):
    """What differs between the kept files and a fresh run, one line each."""
    lines = []
    for part in (FONT_DIR, ICON_DIR):
        kept_dir, fresh_dir = os.path.join(root, part), os.path.join(fresh, part)
        kept, made = files_under(kept_dir), files_under(fresh_dir)
        for name in sorted(kept | made):
            path = os.path.join(part, name)
            if name not in kept:
                lines.append("%s: missing, a fresh run makes it" % path)
            elif name not in made:
                lines.append("%s: kept, but a fresh run no longer makes it" % path)
            elif not filecmp.cmp(os.path.join(kept_dir, name), os.path.join(fresh_dir, name), shallow=False):
                lines.append("%s: stale, a fresh run makes different bytes" % path)
    return lines


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare only; exit 1 when a kept file is stale")
    parser.add_argument("--root", default=ROOT, help="the repository (default: this script's)")
    parser.add_argument("--font-regular", default=os.path.join(FONTS, "DejaVuSans.ttf"))
    parser.add_argument("--font-bold", default=os.path.join(FONTS, "DejaVuSans-Bold.ttf"))
    args = parser.parse_args(argv)
    root = os.path.abspath(args.root)

    with tempfile.TemporaryDirectory(prefix="kuis-kept-") as fresh:
        error = make(root, fresh, args.font_regular, args.font_bold)
        if error:
            print("remake_kept_files: " + error, file=sys.stderr)
            return 1
        differences = stale(root, fresh)
        if args.check:
            for line in differences:
                print("remake_kept_files: " + line, file=sys.stderr)
            if differences:
                print("remake_kept_files: make them again with /usr/bin/python3 tools/remake_kept_files.py "
                      "and commit them", file=sys.stderr)
            return 1 if differences else 0
        for part in (FONT_DIR, ICON_DIR):
            shutil.rmtree(os.path.join(root, part), ignore_errors=True)
            shutil.copytree(os.path.join(fresh, part), os.path.join(root, part))
        for line in differences:
            print("remade " + line.split(":", 1)[0])
        return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
