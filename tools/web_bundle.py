#!/usr/bin/python3
"""Finishes the browser build's folder: copies the page, the manifest and the music, draws the
icons, writes the service worker with every file, its digest and a version that changes
whenever any file does, and puts a precompressed .gz and .br beside each file that shrinks.

usage: web_bundle.py WEB_SOURCE_DIR OUT_DIR MUSIC_FILE [PICTURES_PACK]
"""

import concurrent.futures
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
COPIED = ("index.html", "manifest.webmanifest")
WORKER = "sw.js"
MUSIC = "music.ogg"
PICTURES = "pictures.pack"


def digest_of(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def vorbis_rate(path):
    """The sample rate in an Ogg Vorbis file's identification header."""
    with open(path, "rb") as f:
        head = f.read(128)
    start = 27 + head[26]  # after the first page's header and its segment table
    if head[:4] != b"OggS" or head[start:start + 7] != b"\x01vorbis":
        raise SystemExit("error: %s is not an Ogg Vorbis file" % path)
    return int.from_bytes(head[start + 12:start + 16], "little")


def minified(path, out):
    """The script at path with short names for its own, no comments and no spaces, written to out."""
    subprocess.run(["node", os.path.join(HERE, "minify_js.mjs"), path, out], check=True)


def inline_scripts(page, source):
    """The page with each of its own scripts (`<script src="NAME.js"></script>`) written into it,
    minified: one file to fetch, and nothing for the offline copy to miss."""
    def inline(match):
        with tempfile.TemporaryDirectory() as work:
            small = os.path.join(work, match.group(1))
            minified(os.path.join(source, match.group(1)), small)
            with open(small, encoding="utf-8") as f:
                return "<script>" + f.read() + "</script>"
    return re.sub(r'<script src="([a-z_]+\.js)"></script>', inline, page)


def precompress(path):
    """path.gz (zopfli) and path.br (brotli) beside it, kept only when smaller than the file."""
    for suffix, command in ((".gz", ["zopfli", "-c", path]), (".br", ["brotli", "-q", "11", "-c", path])):
        packed = subprocess.run(command, check=True, capture_output=True).stdout
        if len(packed) < os.path.getsize(path):
            with open(path + suffix, "wb") as f:
                f.write(packed)


def main(argv):
    if len(argv) not in (4, 5):
        print(__doc__, file=sys.stderr)
        return 2
    source, out, music = argv[1], argv[2], argv[3]
    pictures = argv[4] if len(argv) == 5 else None
    for stale in os.listdir(out):
        if stale.endswith((".gz", ".br")):
            os.remove(os.path.join(out, stale))
    # The link's symbol map is for the size map, not for the page.
    symbols = os.path.join(out, "kuis.js.symbols")
    if os.path.isfile(symbols):
        os.replace(symbols, os.path.join(os.path.dirname(os.path.abspath(out)), "kuis.wasm.symbols"))
    wasm = os.path.join(out, "kuis.wasm")
    if not os.path.isfile(wasm):
        print("error: kuis.wasm is missing from %s" % out, file=sys.stderr)
        return 1
    # The code's copies first: the page's bar counts the bytes of the copy the host sends.
    precompress(wasm)
    sent = {suffix: os.path.getsize(wasm + suffix) if os.path.isfile(wasm + suffix) else os.path.getsize(wasm)
            for suffix in (".br", ".gz")}
    with open(os.path.join(source, "index.html"), encoding="utf-8") as f:
        page = inline_scripts(f.read(), source).replace("@WASM_BYTES@", str(os.path.getsize(wasm)))
        page = page.replace("@WASM_BR_BYTES@", str(sent[".br"])).replace("@WASM_GZ_BYTES@", str(sent[".gz"]))
        page = page.replace("@MUSIC_RATE@", str(vorbis_rate(music)))
    with open(os.path.join(out, "index.html"), "w", encoding="utf-8") as f:
        f.write(page)
    shutil.copyfile(os.path.join(source, "manifest.webmanifest"), os.path.join(out, "manifest.webmanifest"))
    shutil.copyfile(music, os.path.join(out, MUSIC))
    if pictures:
        shutil.copyfile(pictures, os.path.join(out, PICTURES))
    # The icons, drawn, then recompressed as the app's pictures are (a first visit fetches them).
    with tempfile.TemporaryDirectory() as drawn:
        subprocess.run([sys.executable, os.path.join(HERE, "make_web_icons.py"), drawn], check=True)
        subprocess.run([sys.executable, os.path.join(HERE, "squeeze_pictures.py"), drawn, out], check=True,
                       stdout=subprocess.DEVNULL)

    # Every file the page can ask for, whatever the build left there (kuis.js, kuis.wasm, ...).
    files = sorted(f for f in os.listdir(out)
                   if os.path.isfile(os.path.join(out, f)) and f != WORKER and not f.endswith((".gz", ".br")))
    for needed in COPIED + (MUSIC, "kuis.js", "kuis.wasm", "icon-192.png", "icon-512.png"):
        if needed not in files:
            print("error: %s is missing from %s" % (needed, out), file=sys.stderr)
            return 1
    digests = {name: digest_of(os.path.join(out, name)) for name in files}
    version = hashlib.sha256(b"".join(n.encode() + b"\0" + bytes.fromhex(d) for n, d in digests.items()))
    with open(os.path.join(source, WORKER), encoding="utf-8") as f:
        worker = f.read()
    # The page itself is asked for as the folder.
    listed = [["./" if n == "index.html" else n, d] for n, d in digests.items()]
    worker = worker.replace("@VERSION@", version.hexdigest()[:16])
    worker = worker.replace("@FILES@", json.dumps(listed))
    with open(os.path.join(out, WORKER), "w", encoding="utf-8") as f:
        f.write(worker)
    minified(os.path.join(out, WORKER), os.path.join(out, WORKER))

    # The pictures and the music too: compressed in their own way, their headers and pages still
    # give up a few per cent (the music about 3 %), and a copy is kept only where it is smaller.
    squeezable = [os.path.join(out, n) for n in files + [WORKER] if n != "kuis.wasm"]
    with concurrent.futures.ThreadPoolExecutor() as pool:
        list(pool.map(precompress, squeezable))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
