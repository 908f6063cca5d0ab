#!/usr/bin/python3
"""Finishes the browser build's folder: copies the page and manifest, draws the icons,
and writes the service worker with the list of every file and a version that changes
whenever any of them does.

usage: web_bundle.py WEB_SOURCE_DIR OUT_DIR
"""

import hashlib
import json
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
COPIED = ("index.html", "manifest.webmanifest")
WORKER = "sw.js"


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    source, out = argv[1], argv[2]
    for name in COPIED:
        shutil.copyfile(os.path.join(source, name), os.path.join(out, name))
    subprocess.run([sys.executable, os.path.join(HERE, "make_web_icons.py"), out], check=True)

    # Every file the page can ask for, whatever the build left there (kuis.js, kuis.wasm, ...).
    files = sorted(f for f in os.listdir(out) if os.path.isfile(os.path.join(out, f)) and f != WORKER)
    for needed in COPIED + ("kuis.js", "kuis.wasm", "icon-192.png", "icon-512.png"):
        if needed not in files:
            print("error: %s is missing from %s" % (needed, out), file=sys.stderr)
            return 1
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b"\0")
        with open(os.path.join(out, name), "rb") as f:
            digest.update(hashlib.sha256(f.read()).digest())
    with open(os.path.join(source, WORKER), encoding="utf-8") as f:
        worker = f.read()
    worker = worker.replace("@VERSION@", digest.hexdigest()[:16])
    worker = worker.replace("@FILES@", json.dumps(["./"] + files))
    with open(os.path.join(out, WORKER), "w", encoding="utf-8") as f:
        f.write(worker)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
