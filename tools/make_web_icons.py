#!/usr/bin/python3
"""Writes the installed app's icons from the title emblem that make_artwork.py draws.

usage: make_web_icons.py OUT_DIR
Writes icon-192.png and icon-512.png (the emblem on a rounded cream tile) and
icon-maskable-512.png (full-bleed, the emblem inside the central safe circle).
"""

import os
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_artwork  # noqa: E402

CREAM = make_artwork.CREAM


def emblem():
    # The supersampled drawing, so large icons are reduced from more pixels, never enlarged.
    return make_artwork.title_emblem().img


def tile(size, emblem_fraction, radius_fraction):
    ss = 4
    big = Image.new("RGBA", (size * ss, size * ss), (0, 0, 0, 0))
    draw = ImageDraw.Draw(big)
    if radius_fraction:
        draw.rounded_rectangle((0, 0, size * ss - 1, size * ss - 1), int(size * ss * radius_fraction), fill=CREAM)
    else:
        draw.rectangle((0, 0, size * ss, size * ss), fill=CREAM)
    side = int(size * ss * emblem_fraction)
    art = emblem().resize((side, side), Image.LANCZOS)
    offset = (size * ss - side) // 2
    big.alpha_composite(art, (offset, offset))
    return big.resize((size, size), Image.LANCZOS)


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    out = argv[1]
    os.makedirs(out, exist_ok=True)
    icons = {
        "icon-192.png": tile(192, 0.84, 0.22),
        "icon-512.png": tile(512, 0.84, 0.22),
        # Launchers crop maskable icons to any shape inside the central 80 % circle.
        "icon-maskable-512.png": tile(512, 0.62, 0),
    }
    for name, image in icons.items():
        # A 256-colour palette: flat artwork loses nothing visible, and the download shrinks by half.
        image.quantize(colors=256, method=Image.Quantize.FASTOCTREE).save(os.path.join(out, name), optimize=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
