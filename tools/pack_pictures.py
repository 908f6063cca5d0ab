#!/usr/bin/python3
"""Packs the pictures the browser build fetches after its first frame into one file, and writes
the C++ header that names them and gives the pack's SHA-256 (the app takes the pack only with it).

Each entry: the name's length (4 bytes, little-endian), the name ("images/NAME.png"), the data's
length (4 bytes) and the file's bytes.

usage: pack_pictures.py OUT_PACK OUT_HEADER PICTURE.png...
"""

import hashlib
import os
import sys


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    pack_path, header_path, pictures = argv[1], argv[2], argv[3:]
    pack = bytearray()
    names = []
    for path in pictures:
        name = "images/" + os.path.basename(path)
        with open(path, "rb") as f:
            data = f.read()
        encoded = name.encode("utf-8")
        pack += len(encoded).to_bytes(4, "little") + encoded + len(data).to_bytes(4, "little") + data
        names.append(name)
    with open(pack_path, "wb") as f:
        f.write(pack)
    listed = "".join('    "%s",\n' % n for n in names)
    header = ("// Written by tools/pack_pictures.py: the pictures the page fetches after the first frame.\n"
              "#pragma once\n\n#include <string_view>\n\nnamespace kuis {\n"
              "inline constexpr std::string_view kLatePictures[] = {\n%s};\n"
              "inline constexpr char kLatePicturesSha256[] = \"%s\";\n}  // namespace kuis\n"
              % (listed, hashlib.sha256(pack).hexdigest()))
    old = open(header_path).read() if os.path.exists(header_path) else None
    if old != header:
        with open(header_path, "w") as f:
            f.write(header)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
