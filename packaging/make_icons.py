#!/usr/bin/python3
"""Draws the app's menu icon at the sizes the desktop's icon theme asks for.

The icon is the title screen's emblem, drawn by tools/make_artwork.py, so the
icon changes whenever the artwork does. Each size is reduced from the large
supersampled drawing rather than from a smaller PNG, which keeps the edges
clean at 512 px.

Usage: make_icons.py OUT_DIR ICON_NAME SIZE...
writes OUT_DIR/SIZExSIZE/apps/ICON_NAME.png for every SIZE.
"""

import os
import sys

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import make_artwork  # noqa: E402  (found through the path above)


def main(argv):
    if len(argv) < 4:
        print(__doc__.strip().splitlines()[-2], file=sys.stderr)
        return 2
    out_dir, name, sizes = argv[1], argv[2], [int(s) for s in argv[3:]]
    drawing = make_artwork.title_emblem().img
    for size in sizes:
        if size > drawing.width:
            print("make_icons: %d px is larger than the drawing (%d px)" % (size, drawing.width),
                  file=sys.stderr)
            return 1
        folder = os.path.join(out_dir, "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        icon = drawing.resize((size, size), Image.LANCZOS)
        icon.save(os.path.join(folder, name + ".png"), optimize=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
