#!/usr/bin/python3
"""Cuts the UI fonts down to the glyphs the app's texts use, and fails when a text
needs a glyph that the cut font lacks.

usage: subset_fonts.py --texts FILE.json... --font IN OUT [--font IN OUT]... [--unshaped DIR]

--unshaped DIR also writes each cut, under its own name in DIR, without the tables only a text
shaper reads (glyph positioning and substitution, maths layout): the browser build draws its
texts without one, so there they are bytes to download and nothing else.

The texts are every string in the JSON files (the layout, with the app's own words such as
the verdicts and the banner's, and the questions). Printable ASCII is always kept: numbers
and scores are composed at run time.
"""

import argparse
import json
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

ASCII = {chr(c) for c in range(0x20, 0x7F)}
SHAPING_TABLES = ["GDEF", "GPOS", "GSUB", "MATH", "BASE", "JSTF"]


def json_texts(path):
    texts = []

    def walk(value):
        if isinstance(value, str):
            texts.append(value)
        elif isinstance(value, dict):
            for k, v in value.items():
                walk(k)
                walk(v)
        elif isinstance(value, list):
            for v in value:
                walk(v)

    with open(path, encoding="utf-8") as f:
        walk(json.load(f))
    return texts


def needed_characters(texts):
    chars = set(ASCII)
    for t in texts:
        chars.update(c for c in t if c.isprintable() or c == " ")
    return chars


def missing(font_path, chars):
    cmap = TTFont(font_path).getBestCmap()
    return sorted(c for c in chars if ord(c) not in cmap)


def describe(chars, texts):
    lines = []
    for c in chars:
        where = next((t for t in texts if c in t), "")
        lines.append("  U+%04X %r, used in %r" % (ord(c), c, where[:60]))
    return "\n".join(lines)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--texts", nargs="+", default=[])
    parser.add_argument("--font", nargs=2, action="append", metavar=("IN", "OUT"), required=True)
    parser.add_argument("--unshaped", metavar="DIR")
    args = parser.parse_args(argv)

    texts = [t for p in args.texts for t in json_texts(p)]
    chars = needed_characters(texts)
    failed = False
    for source, target in args.font:
        options = subset.Options()
        options.layout_features = ["kern", "liga", "clig", "calt", "ccmp", "locl", "mark", "mkmk"]
        options.name_IDs = ["*"]  # keeps the font's licence and copyright notice
        options.notdef_outline = True
        options.hinting = False  # drawn at phone pixel densities, hints buy nothing there
        options.drop_tables += ["FFTM"]  # a font tool's timestamp, nothing to draw with
        # The source font's own time stamp, not the clock's: the cut is kept in the repository
        # and checked against a fresh one, so the same texts must give the same bytes.
        font = TTFont(source, recalcTimestamp=False)
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=[ord(c) for c in chars])
        subsetter.subset(font)
        font.save(target)
        if args.unshaped:
            unshaped = TTFont(target, recalcTimestamp=False)
            for tag in SHAPING_TABLES:
                if tag in unshaped:
                    del unshaped[tag]
            os.makedirs(args.unshaped, exist_ok=True)
            unshaped.save(os.path.join(args.unshaped, os.path.basename(target)))
        lacking = missing(target, chars)
        if lacking:
            failed = True
            print("error: %s lacks glyphs the texts need (source font %s):\n%s"
                  % (target, source, describe(lacking, texts)), file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
