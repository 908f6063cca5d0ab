#!/usr/bin/python3
"""Recompresses the app's pictures for the browser build: a palette of at most 256 colours
(pngquant) where that keeps the picture as it looks, then the smallest deflate stream
(zopflipng). Each result is decoded again and compared with its original: the build stops
if any differs by more than the bound below, so a picture never changes visibly.

usage: squeeze_pictures.py IN_DIR OUT_DIR
"""

import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile

from PIL import Image

# The bound on what may change, over the pixels that are seen (colour weighted by opacity,
# on the 0-255 scale): the mean difference, and the largest one that 1 pixel in 1,000 may reach.
MEAN_LIMIT = 1.5
P999_LIMIT = 24


def difference(original, squeezed):
    """(mean, 99.9th percentile) of the seen difference between two PNG files."""
    a = Image.open(original).convert("RGBA")
    b = Image.open(squeezed).convert("RGBA")
    if a.size != b.size:
        return (float("inf"), float("inf"))
    counts = [0] * 256
    total = 0
    n = 0
    for (r1, g1, b1, a1), (r2, g2, b2, a2) in zip(a.getdata(), b.getdata()):
        d = max(abs(r1 * a1 - r2 * a2), abs(g1 * a1 - g2 * a2), abs(b1 * a1 - b2 * a2)) // 255
        d = max(d, abs(a1 - a2))
        counts[d] += 1
        total += d
        n += 1
    seen, p999 = 0, 0
    for value, count in enumerate(counts):
        seen += count
        if seen >= n * 0.999:
            p999 = value
            break
    return (total / max(n, 1), p999)


def squeeze(source, out):
    with tempfile.TemporaryDirectory() as tmp:
        candidates = []
        quantised = os.path.join(tmp, "q.png")
        # Exit code 99: the palette could not reach the quality asked for; the lossless one stands.
        q = subprocess.run(["pngquant", "--quality=80-100", "--speed=1", "--strip", "--force",
                            "--output", quantised, source], capture_output=True)
        if q.returncode == 0:
            candidates.append(quantised)
        candidates.append(source)
        best = None
        for i, candidate in enumerate(candidates):
            packed = os.path.join(tmp, "z%d.png" % i)
            subprocess.run(["zopflipng", "-y", "--lossy_transparent", candidate, packed],
                           check=True, capture_output=True)
            mean, p999 = difference(source, packed)
            if mean > MEAN_LIMIT or p999 > P999_LIMIT:
                continue
            size = os.path.getsize(packed)
            if best is None or size < best[0]:
                best = (size, packed, mean, p999)
        if best is None:
            raise SystemExit("error: %s: no recompressed form stays within the bound" % source)
        size, packed, mean, p999 = best
        # Never larger than it came.
        if size >= os.path.getsize(source):
            shutil.copyfile(source, out)
        else:
            shutil.copyfile(packed, out)
        # The build's own check of what it wrote.
        mean, p999 = difference(source, out)
        if mean > MEAN_LIMIT or p999 > P999_LIMIT:
            raise SystemExit("error: %s differs from its original by %.2f (mean), %d (99.9%%)" % (out, mean, p999))
        return (os.path.basename(source), os.path.getsize(source), os.path.getsize(out), mean, p999)


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    source, out = argv[1], argv[2]
    os.makedirs(out, exist_ok=True)
    names = sorted(n for n in os.listdir(source) if n.endswith(".png"))
    with concurrent.futures.ThreadPoolExecutor() as pool:
        results = list(pool.map(lambda n: squeeze(os.path.join(source, n), os.path.join(out, n)), names))
    before = sum(r[1] for r in results)
    after = sum(r[2] for r in results)
    for name, a, b, mean, p999 in results:
        print("  %-20s %7d -> %7d bytes  (difference: mean %.2f, 99.9%% %d)" % (name, a, b, mean, p999))
    print("pictures: %d -> %d bytes" % (before, after))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
