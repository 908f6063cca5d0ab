#!/usr/bin/python3
"""Draws every bitmap the quiz uses and writes it to assets/images/.

Everything is built from plain geometric shapes so the artwork stays ours and
can be regenerated at any time. Shapes are drawn at 4x and reduced with
LANCZOS, which gives clean anti-aliased edges without extra tooling.
Output is deterministic: no randomness is involved.
"""

import math
import os
import sys

from PIL import Image, ImageChops, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
OUT_DIR = os.path.normpath(os.path.join(HERE, "..", "assets", "images"))

SS = 4  # supersampling factor


def rgb(hex_str, a=255):
    h = hex_str.lstrip("#")
    return (int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16), a)


CREAM = rgb("#FFF8EC")
WHITE = rgb("#FFFFFF")
INK = rgb("#1F2933")
BLUE = rgb("#1E5AA8")
DARK = rgb("#163F75")
GOLD = rgb("#F2A900")
GREEN = rgb("#1B7F3B")
RED = rgb("#B3261E")
SOFT_BLUE = rgb("#DCE8F7")
SOFT_GOLD = rgb("#FCEFC7")
CLEAR = (0, 0, 0, 0)


class Canvas:
    """A supersampled RGBA image addressed in final-pixel coordinates."""

    def __init__(self, w, h, bg=CLEAR):
        self.w, self.h = w, h
        self.img = Image.new("RGBA", (w * SS, h * SS), bg)
        self.d = ImageDraw.Draw(self.img)

    @staticmethod
    def _p(v):
        return v * SS

    def _box(self, box):
        return [c * SS for c in box]

    def _pts(self, pts):
        return [(x * SS, y * SS) for x, y in pts]

    def circle(self, cx, cy, r, fill):
        self.d.ellipse(self._box((cx - r, cy - r, cx + r, cy + r)), fill=fill)

    def ring(self, cx, cy, r, width, fill):
        # r is the centre line of the stroke
        o = r + width / 2
        self.d.ellipse(self._box((cx - o, cy - o, cx + o, cy + o)),
                       outline=fill, width=round(width * SS))

    def ellipse(self, box, fill):
        self.d.ellipse(self._box(box), fill=fill)

    def rrect(self, box, radius, fill):
        self.d.rounded_rectangle(self._box(box), radius=radius * SS, fill=fill)

    def rect(self, box, fill):
        self.d.rectangle(self._box(box), fill=fill)

    def poly(self, pts, fill):
        self.d.polygon(self._pts(pts), fill=fill)

    def line(self, pts, width, fill, caps=True):
        self.d.line(self._pts(pts), fill=fill, width=round(width * SS),
                    joint="curve")
        if caps:
            for x, y in (pts[0], pts[-1]):
                self.circle(x, y, width / 2, fill)

    def arc(self, cx, cy, r, start, end, width, fill, caps=True):
        """Stroke along a circle of radius r (centre line), angles in degrees,
        clockwise from 3 o'clock like Pillow."""
        o = r + width / 2
        self.d.arc(self._box((cx - o, cy - o, cx + o, cy + o)), start, end,
                   fill=fill, width=round(width * SS))
        if caps:
            for a in (start, end):
                t = math.radians(a)
                self.circle(cx + r * math.cos(t), cy + r * math.sin(t),
                            width / 2, fill)

    def paste(self, other, x=0, y=0):
        """Composite another Canvas on top, offset in final pixels."""
        self.img.alpha_composite(other.img, (round(x * SS), round(y * SS)))

    def clip_to(self, mask_canvas):
        """Keep only what lies inside mask_canvas's opaque area."""
        a = ImageChops.multiply(self.img.getchannel("A"),
                                mask_canvas.img.getchannel("A"))
        self.img.putalpha(a)

    def erase(self, mask_canvas):
        """Punch mask_canvas's opaque area out of this canvas."""
        inv = ImageChops.invert(mask_canvas.img.getchannel("A"))
        a = ImageChops.multiply(self.img.getchannel("A"), inv)
        self.img.putalpha(a)

    def final(self):
        return self.img.resize((self.w, self.h), Image.LANCZOS)


# ---------------------------------------------------------------- shapes

def sparkle(c, cx, cy, r, fill, inner=0.28):
    pts = []
    for i in range(8):
        rr = r if i % 2 == 0 else r * inner
        t = math.radians(-90 + i * 45)
        pts.append((cx + rr * math.cos(t), cy + rr * math.sin(t)))
    c.poly(pts, fill)


def star(c, cx, cy, r, fill, inner=0.45, points=5, rot=-90):
    pts = []
    for i in range(points * 2):
        rr = r if i % 2 == 0 else r * inner
        t = math.radians(rot + i * 180 / points)
        pts.append((cx + rr * math.cos(t), cy + rr * math.sin(t)))
    c.poly(pts, fill)


def question_mark(c, cx, cy, size, fill):
    """A question mark built from a hook arc, a short stem and a dot.
    (cx, cy) is the centre of the whole glyph, size its height."""
    w = size * 0.15
    r = size * 0.22
    hy = cy - size * 0.5 + w / 2 + r          # centre of the hook
    c.arc(cx, hy, r, 190, 450, w, fill)       # left, over the top, to bottom
    stem_top = hy + r
    stem_bot = cy + size * 0.18
    c.line([(cx, stem_top), (cx, stem_bot)], w, fill)
    c.circle(cx, cy + size * 0.5 - w * 0.62, w * 0.62, fill)


def rounded_polygon(c, pts, radius, fill):
    """Polygon with softened corners: fill, then stroke the outline with a
    round pen of the corner radius."""
    c.poly(pts, fill)
    c.line(pts + [pts[0]], radius * 2, fill)


# ---------------------------------------------------------------- artwork

def title_emblem():
    c = Canvas(320, 320)
    # Drop layer in dark blue gives the bubble some weight.
    for dy, col in ((10, DARK), (0, BLUE)):
        c.rrect((28, 34 + dy, 272, 236 + dy), 64, col)
        tail = curve((84, 200 + dy), (92, 262 + dy), (60, 292 + dy)) \
            + curve((60, 292 + dy), (118, 276 + dy), (150, 220 + dy))
        rounded_polygon(c, tail, 3, col)
    # Soft inner highlight along the top edge.
    hl = Canvas(320, 320)
    hl.rrect((50, 52, 250, 120), 40, rgb("#FFFFFF", 40))
    bubble = Canvas(320, 320)
    bubble.rrect((28, 34, 272, 236), 64, WHITE)
    hl.clip_to(bubble)
    c.paste(hl)
    # Shadowed gold question mark.
    question_mark(c, 154, 140, 156, DARK)
    question_mark(c, 150, 135, 156, GOLD)
    # Sparkles around the bubble.
    sparkle(c, 286, 42, 24, GOLD)
    sparkle(c, 302, 98, 12, SOFT_GOLD)
    sparkle(c, 22, 40, 14, GOLD)
    sparkle(c, 262, 272, 18, GOLD)
    c.circle(230, 300, 5, BLUE)
    c.circle(300, 148, 4, GOLD)
    return c


def badge():
    c = Canvas(128, 128)
    c.circle(64, 64, 61, SOFT_BLUE)
    c.ring(64, 64, 55, 2, rgb("#FFFFFF", 170))
    return c


def ch_geography():
    c = badge()
    c.circle(88, 40, 11, GOLD)
    # Mountain rising out of a green island.
    rounded_polygon(c, [(36, 80), (58, 44), (68, 58), (76, 50), (94, 80)], 2,
                    BLUE)
    c.poly([(52, 54), (58, 44), (64, 53), (60, 58), (56, 54)], WHITE)
    c.ellipse((20, 72, 108, 92), GREEN)
    # Waves.
    for y, x0 in ((100, 34), (109, 46)):
        pts = [(x0 + i * 0.5, y + 2.2 * math.sin(i / 48 * 3 * math.pi))
               for i in range(0, 97)]
        c.line(pts, 4, BLUE)
    return c


def ch_history():
    c = badge()
    # Stepped terraces topped with a bell-shaped stupa.
    c.rrect((20, 92, 108, 102), 2, DARK)
    c.rrect((26, 82, 102, 92), 2, BLUE)
    c.rrect((32, 72, 96, 82), 2, DARK)
    # Bell: wide at the foot, rounded on top.
    bell = curve((38, 72), (50, 70), (50, 56)) + curve((50, 56), (64, 36), (78, 56)) \
        + curve((78, 56), (78, 70), (90, 72))
    c.poly(bell, BLUE)
    c.rrect((58, 38, 70, 46), 1.5, BLUE)
    c.poly([(59, 39), (69, 39), (64, 18)], BLUE)
    c.circle(64, 18, 4, GOLD)
    # Little stupas along the terraces.
    for x in (36, 50, 78, 92):
        c.d.pieslice(c._box((x - 5, 76, x + 5, 90)), 180, 360, fill=GOLD)
    for x in (42, 86):
        c.d.pieslice(c._box((x - 4, 66, x + 4, 78)), 180, 360, fill=GOLD)
    return c


def ch_culture():
    c = badge()
    # Gamelan gong hanging in its frame.
    c.rrect((28, 28, 36, 100), 3, BLUE)
    c.rrect((92, 28, 100, 100), 3, BLUE)
    c.rrect((20, 98, 44, 104), 3, DARK)
    c.rrect((84, 98, 108, 104), 3, DARK)
    c.rrect((22, 24, 106, 33), 4, DARK)
    c.line([(52, 33), (56, 46)], 3, DARK)
    c.line([(76, 33), (72, 46)], 3, DARK)
    c.circle(64, 70, 26, GOLD)
    c.ring(64, 70, 17, 3, SOFT_GOLD)
    c.circle(64, 70, 9, GOLD)
    c.circle(61, 67, 3, SOFT_GOLD)
    return c


def ch_science():
    c = badge()
    body = [(57, 50), (57, 38), (71, 38), (71, 50), (92, 92), (88, 100),
            (40, 100), (36, 92)]
    shape = Canvas(128, 128)
    rounded_polygon(shape, body, 3, WHITE)
    c.paste(shape)
    liquid = Canvas(128, 128)
    liquid.rect((0, 74, 128, 128), GREEN)
    liquid.clip_to(shape)
    c.paste(liquid)
    c.line(body + [body[0]], 5, BLUE)
    c.rrect((51, 31, 77, 39), 3, BLUE)
    # Bubbles rising.
    c.circle(56, 86, 4, WHITE)
    c.circle(70, 90, 3, WHITE)
    c.circle(66, 80, 2.5, WHITE)
    c.ring(80, 22, 5, 3, GREEN)
    c.ring(66, 14, 3.5, 2.5, GOLD)
    c.circle(50, 20, 3, GREEN)
    return c


def heart_points(cx, cy, scale, n=120):
    pts = []
    for i in range(n):
        t = 2 * math.pi * i / n
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) \
            - math.cos(4 * t)
        pts.append((cx + x * scale, cy - y * scale))
    return pts


def ch_body():
    c = badge()
    c.poly(heart_points(64, 62, 2.55), BLUE)
    # Heartbeat trace across the heart.
    c.line([(32, 64), (46, 64), (53, 52), (62, 78), (70, 44), (77, 64),
            (96, 64)], 5, WHITE)
    c.circle(84, 44, 4, WHITE)
    c.circle(96, 96, 6, GOLD)
    c.circle(30, 94, 4, GOLD)
    return c


def leaf_points(x0, y0, x1, y1, width, n=60):
    ang = math.atan2(y1 - y0, x1 - x0)
    length = math.hypot(x1 - x0, y1 - y0)
    ca, sa = math.cos(ang), math.sin(ang)
    side_a, side_b = [], []
    for i in range(n + 1):
        t = i / n
        half = width / 2 * math.sin(math.pi * t) ** 0.8 * (1 - 0.25 * t)
        for side, s in ((side_a, 1), (side_b, -1)):
            u, v = t * length, s * half
            side.append((x0 + u * ca - v * sa, y0 + u * sa + v * ca))
    return side_a + side_b[::-1]


def ch_nature():
    c = badge()
    c.poly(leaf_points(34, 92, 92, 30, 46), GREEN)
    c.line([(26, 102), (34, 92)], 4, GREEN)
    x0, y0, x1, y1 = 34, 92, 92, 30
    c.line([(x0 + 4, y0 - 4), (x0 + (x1 - x0) * 0.8, y0 + (y1 - y0) * 0.8)],
           3.5, WHITE)
    ang = math.atan2(y1 - y0, x1 - x0)
    for t, ln in ((0.3, 13), (0.5, 12), (0.68, 9)):
        bx, by = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
        for side in (1, -1):
            a = ang + side * math.radians(45)
            c.line([(bx, by), (bx + ln * math.cos(a), by + ln * math.sin(a))],
                   2.5, WHITE)
    # Paw print in the lower right.
    c.circle(88, 94, 15, SOFT_BLUE)
    c.ellipse((79, 88, 97, 102), BLUE)
    for x, y in ((76, 84), (83, 78), (93, 78), (100, 84)):
        c.ellipse((x - 3.5, y - 4.5, x + 3.5, y + 4.5), BLUE)
    return c


def ch_space():
    c = badge()
    cx, cy, pr = 60, 68, 24
    tilt = math.radians(-20)
    rx, ry = 42, 14

    def ring_pts(t0, t1, n=60):
        pts = []
        for i in range(n + 1):
            t = t0 + (t1 - t0) * i / n
            x, y = rx * math.cos(t), ry * math.sin(t)
            pts.append((cx + x * math.cos(tilt) - y * math.sin(tilt),
                        cy + x * math.sin(tilt) + y * math.cos(tilt)))
        return pts

    c.line(ring_pts(math.pi, 2 * math.pi), 5, GOLD)       # far side
    c.circle(cx, cy, pr, BLUE)
    bands = Canvas(128, 128)
    bands.rect((0, 60, 128, 64), DARK)
    bands.rect((0, 74, 128, 78), DARK)
    planet = Canvas(128, 128)
    planet.circle(cx, cy, pr, WHITE)
    bands.clip_to(planet)
    c.paste(bands)
    c.circle(52, 56, 4, rgb("#DCE8F7", 150))
    c.line(ring_pts(0, math.pi), 5, GOLD)                 # near side
    sparkle(c, 96, 32, 12, GOLD, 0.32)
    c.circle(30, 36, 3, BLUE)
    c.circle(100, 96, 2.5, GOLD)
    return c


def ch_math():
    c = badge()
    s, w = 11, 7
    # plus
    x, y = 46, 46
    c.line([(x - s, y), (x + s, y)], w, BLUE)
    c.line([(x, y - s), (x, y + s)], w, BLUE)
    # minus
    x, y = 82, 46
    c.line([(x - s, y), (x + s, y)], w, GOLD)
    # times
    x, y, k = 46, 82, s * 0.78
    c.line([(x - k, y - k), (x + k, y + k)], w, GREEN)
    c.line([(x - k, y + k), (x + k, y - k)], w, GREEN)
    # divide
    x, y = 82, 82
    c.line([(x - s, y), (x + s, y)], w, BLUE)
    c.circle(x, y - 10, 4, BLUE)
    c.circle(x, y + 10, 4, BLUE)
    return c


def curve(p0, p1, p2, n=24):
    """Quadratic Bezier points."""
    pts = []
    for i in range(n + 1):
        t = i / n
        a, b, cc = (1 - t) ** 2, 2 * t * (1 - t), t * t
        pts.append((a * p0[0] + b * p1[0] + cc * p2[0],
                    a * p0[1] + b * p1[1] + cc * p2[1]))
    return pts


def ch_language():
    c = badge()
    # Cover peeking out under the pages.
    cover = curve((18, 44), (42, 38), (64, 50)) + curve((64, 50), (86, 38), (110, 44)) \
        + [(110, 96)] + curve((110, 96), (86, 92), (64, 104)) \
        + curve((64, 104), (42, 92), (18, 96))
    rounded_polygon(c, cover, 3, BLUE)
    for sgn in (-1, 1):
        def X(v):
            return 64 + sgn * v
        page = curve((X(0), 44), (X(20), 30), (X(42), 36)) + [(X(42), 88)] \
            + curve((X(42), 88), (X(20), 84), (X(0), 96))
        c.poly(page, WHITE)
        for i in range(4):
            y0 = 48 + i * 10
            c.line(curve((X(8), y0 + 1), (X(20), y0 - 5), (X(34), y0 - 3), 12),
                   3, SOFT_BLUE if i else GOLD)
    c.line([(64, 46), (64, 96)], 2, DARK)
    # Bookmark ribbon.
    c.poly([(78, 86), (86, 86), (86, 106), (82, 101), (78, 106)], GOLD)
    return c


def ch_sport():
    c = badge()
    cx, cy, R = 64, 64, 38
    c.circle(cx, cy, R + 3, BLUE)
    c.circle(cx, cy, R, WHITE)
    panels = Canvas(128, 128)

    def pent(px, py, r, rot):
        return [(px + r * math.cos(math.radians(rot + k * 72)),
                 py + r * math.sin(math.radians(rot + k * 72)))
                for k in range(5)]

    # Centre panel, with one outer panel beyond each of its corners.
    centre = pent(cx, cy, R * 0.28, -90)
    rounded_polygon(panels, centre, 1.5, BLUE)
    outer = []
    for k in range(5):
        a = -90 + k * 72
        t = math.radians(a)
        ox, oy = cx + R * 0.9 * math.cos(t), cy + R * 0.9 * math.sin(t)
        pts = pent(ox, oy, R * 0.28, a + 180)   # first corner faces inward
        outer.append(pts)
        rounded_polygon(panels, pts, 1.5, BLUE)
        panels.line([centre[k], pts[0]], 3, BLUE)
    # Seams closing the hexagons between neighbouring outer panels.
    for k in range(5):
        p, q = outer[k], outer[(k + 1) % 5]
        a_pt, b_pt = min(((u, v) for u in p[1:] for v in q[1:]),
                         key=lambda uv: math.dist(uv[0], uv[1]))
        panels.line([a_pt, b_pt], 3, BLUE)
        mx, my = (a_pt[0] + b_pt[0]) / 2, (a_pt[1] + b_pt[1]) / 2
        d = math.hypot(mx - cx, my - cy)
        panels.line([(mx, my), (cx + (mx - cx) / d * R * 1.1,
                                cy + (my - cy) / d * R * 1.1)], 3, BLUE)
    ball = Canvas(128, 128)
    ball.circle(cx, cy, R, WHITE)
    panels.clip_to(ball)
    c.paste(panels)
    return c


def ch_world():
    c = badge()
    cx, cy, R = 64, 58, 34
    # Stand: gold arc and foot.
    c.arc(cx, cy, R + 7, 25, 155, 5, GOLD)
    c.rect((61, cy + R + 7, 67, 104), GOLD)
    c.rrect((46, 102, 82, 108), 3, GOLD)
    c.circle(cx, cy, R, BLUE)
    grid = Canvas(128, 128)
    for f in (1.0, 0.55):
        rx = R * f
        grid.d.ellipse(grid._box((cx - rx, cy - R, cx + rx, cy + R)),
                       outline=WHITE, width=round(2.5 * SS))
    grid.line([(cx, cy - R), (cx, cy + R)], 2.5, WHITE, caps=False)
    for dy in (-R * 0.5, 0, R * 0.5):
        grid.line([(cx - R, cy + dy), (cx + R, cy + dy)], 2.5, WHITE, caps=False)
    globe = Canvas(128, 128)
    globe.circle(cx, cy, R - 0.5, WHITE)
    grid.clip_to(globe)
    c.paste(grid)
    return c


def ch_technology():
    c = badge()
    c.rrect((40, 18, 88, 110), 11, DARK)
    c.rrect((43, 21, 85, 107), 9, BLUE)
    c.rrect((47, 32, 81, 94), 3, WHITE)
    c.rrect((58, 25, 70, 28), 1.5, DARK)
    c.circle(64, 100.5, 3.5, SOFT_BLUE)
    # Simple app layout on the screen.
    c.circle(64, 48, 8, GOLD)
    c.rrect((51, 62, 77, 68), 3, SOFT_BLUE)
    c.rrect((51, 72, 77, 78), 3, GREEN)
    c.rrect((51, 82, 77, 88), 3, SOFT_BLUE)
    return c


def marker():
    c = Canvas(56, 56)
    c.circle(28, 28, 26.5, DARK)
    c.circle(28, 28, 24, GOLD)
    c.line([(16.5, 28.5), (24.5, 36.5), (39.5, 20)], 5.5, WHITE)
    return c


def music(off):
    c = Canvas(64, 64)
    # Two eighth notes joined by a slanted beam.
    heads = [(19, 49), (45, 43)]
    for hx, hy in heads:
        head = Canvas(64, 64)
        head.ellipse((hx - 8, hy - 6, hx + 8, hy + 6), INK)
        head.img = head.img.rotate(20, center=(hx * SS, hy * SS),
                                   resample=Image.BICUBIC)
        c.paste(head)
    c.rect((24.5, 17, 28.5, 48), INK)
    c.rect((50.5, 11, 54.5, 42), INK)
    c.poly([(24.5, 15), (54.5, 9), (54.5, 18), (24.5, 24)], INK)
    if off:
        # Clear a gap around the slash so it reads against the note.
        gap = Canvas(64, 64)
        gap.line([(8, 12), (52, 56)], 9, WHITE)
        c.erase(gap)
        c.line([(8, 12), (52, 56)], 5.5, RED)
    return c


def quit_icon():
    c = Canvas(64, 64)
    c.arc(32, 34, 21, 270 + 38, 270 - 38 + 360, 6, INK)
    c.line([(32, 7), (32, 32)], 6, INK)
    return c


def trophy():
    c = Canvas(240, 240)
    # Handles.
    c.arc(68, 80, 24, 90, 270, 11, GOLD, caps=False)
    c.arc(172, 80, 24, 270, 450, 11, GOLD, caps=False)
    # Cup: straight rim section plus a rounded bowl.
    cup = Canvas(240, 240)
    cup.rect((64, 46, 176, 86), GOLD)
    cup.d.pieslice(cup._box((64, 20, 176, 146)), 0, 180, fill=GOLD)
    c.paste(cup)
    # Highlight stripe on the left of the bowl.
    hl = Canvas(240, 240)
    hl.ellipse((74, 30, 110, 150), SOFT_GOLD)
    inner = Canvas(240, 240)
    inner.ellipse((84, 22, 124, 144), WHITE)
    hl.erase(inner)
    hl.clip_to(cup)
    c.paste(hl)
    c.rrect((58, 38, 182, 50), 6, GOLD)
    c.rrect((64, 40, 176, 44), 2, SOFT_GOLD)
    star(c, 120, 88, 22, WHITE)
    # Stem, knot and base.
    c.poly([(110, 140), (130, 140), (126, 172), (114, 172)], GOLD)
    c.ellipse((102, 156, 138, 166), GOLD)
    c.rrect((86, 170, 154, 182), 5, GOLD)
    c.rrect((70, 182, 170, 212), 7, BLUE)
    c.rrect((70, 204, 170, 212), 4, DARK)
    c.rrect((98, 189, 142, 199), 3, GOLD)
    # Sparkles.
    sparkle(c, 34, 40, 18, GOLD)
    sparkle(c, 208, 30, 13, GOLD)
    sparkle(c, 210, 140, 16, GOLD)
    sparkle(c, 26, 130, 10, SOFT_GOLD)
    c.circle(214, 96, 4, BLUE)
    c.circle(46, 180, 4, BLUE)
    return c


def rotated_card(w, h, angle, draw_fn, shadow=DARK):
    """Build a card in its own layer, then rotate it. Returns the layer plus
    the offset that centres it at the origin."""
    pad = 30
    card = Canvas(w + 2 * pad, h + 2 * pad)
    card.rrect((pad + 4, pad + 8, pad + w + 4, pad + h + 8), 22,
               rgb("#163F75", 60) if shadow is None else shadow)
    draw_fn(card, pad, pad, w, h)
    card.img = card.img.rotate(angle, resample=Image.BICUBIC, expand=True)
    cw = card.img.width / SS
    ch = card.img.height / SS
    return card, cw, ch


def house_ad():
    c = Canvas(600, 300, SOFT_GOLD)
    # Cheerful background dots and sparkles.
    for x, y, r, col in ((40, 40, 10, GOLD), (560, 256, 12, GOLD),
                         (120, 262, 6, BLUE), (500, 34, 7, BLUE),
                         (300, 18, 5, GREEN), (574, 120, 5, GREEN),
                         (20, 170, 6, BLUE)):
        c.circle(x, y, r, col)
    c.ring(86, 110, 14, 4, WHITE)
    c.ring(520, 176, 18, 5, WHITE)

    def side_card(fill, qcol, bar):
        def fn(card, x, y, w, h):
            card.rrect((x, y, x + w, y + h), 22, fill)
            question_mark(card, x + w / 2, y + 62, 74, qcol)
            for i in range(3):
                by = y + 118 + i * 24
                card.rrect((x + 20, by, x + w - 20, by + 16), 8,
                           bar if i != 1 else qcol)
        return fn

    def centre_card(card, x, y, w, h):
        card.rrect((x, y, x + w, y + h), 26, BLUE)
        card.rrect((x + 14, y + 14, x + w - 14, y + 130), 18, DARK)
        question_mark(card, x + w / 2 + 3, y + 75, 96, DARK)
        question_mark(card, x + w / 2, y + 72, 96, GOLD)
        for i in range(2):
            by = y + 146 + i * 32
            card.rrect((x + 18, by, x + w - 18, by + 22), 11,
                       SOFT_BLUE if i else WHITE)
            card.circle(x + 32, by + 11, 6, GOLD if i == 0 else BLUE)

    layers = [
        (rotated_card(150, 200, 12, side_card(SOFT_BLUE, BLUE, WHITE)), 168, 156),
        (rotated_card(150, 200, -12, side_card(WHITE, GREEN, SOFT_BLUE)), 432, 156),
        (rotated_card(180, 230, 0, centre_card), 300, 150),
    ]
    for (card, cw, ch), x, y in layers:
        c.paste(card, x - cw / 2, y - ch / 2)
    sparkle(c, 402, 46, 20, GOLD)
    sparkle(c, 196, 250, 14, WHITE)
    sparkle(c, 150, 40, 14, GOLD)
    return c


# ---------------------------------------------------------------- output

CHAPTERS = [ch_geography, ch_history, ch_culture, ch_science, ch_body,
            ch_nature, ch_space, ch_math, ch_language, ch_sport, ch_world,
            ch_technology]

# name -> (builder, size, opaque background?)
ARTWORK = {"title_emblem.png": (title_emblem, (320, 320), False)}
for _i, _fn in enumerate(CHAPTERS, 1):
    ARTWORK["chapter_%02d.png" % _i] = (_fn, (128, 128), False)
ARTWORK.update({
    "marker.png": (marker, (56, 56), False),
    "music_on.png": (lambda: music(False), (64, 64), False),
    "music_off.png": (lambda: music(True), (64, 64), False),
    "quit.png": (quit_icon, (64, 64), False),
    "result_trophy.png": (trophy, (240, 240), False),
    "house_ad.png": (house_ad, (600, 300), True),
})


def verify():
    """Re-open what was written and make sure the app will get what it expects."""
    problems = []
    for name, (_, size, opaque) in ARTWORK.items():
        path = os.path.join(OUT_DIR, name)
        if not os.path.isfile(path):
            problems.append("%s: missing" % name)
            continue
        with Image.open(path) as im:
            im.load()
            if im.format != "PNG":
                problems.append("%s: not a PNG (%s)" % (name, im.format))
            if im.size != size:
                problems.append("%s: size %s, expected %s" % (name, im.size, size))
            # An opaque picture has no alpha to store: it decodes with less scratch memory.
            expected_mode = "RGB" if opaque else "RGBA"
            if im.mode != expected_mode:
                problems.append("%s: mode %s, expected %s" % (name, im.mode, expected_mode))
                continue
            if opaque:
                continue
            lo, hi = im.getchannel("A").getextrema()
            if not opaque:
                corners = [(0, 0), (size[0] - 1, 0), (0, size[1] - 1),
                           (size[0] - 1, size[1] - 1)]
                if any(im.getpixel(p)[3] != 0 for p in corners):
                    problems.append("%s: corners should be transparent" % name)
                if hi != 255:
                    problems.append("%s: nothing solid was drawn" % name)
    return problems


def main():
    os.makedirs(OUT_DIR, exist_ok=True)
    for name, (build, size, opaque) in ARTWORK.items():
        img = build().final()
        assert img.size == size, name
        if opaque:
            assert img.getchannel("A").getextrema()[0] == 255, name + ": background should be fully opaque"
            img = img.convert("RGB")
        img.save(os.path.join(OUT_DIR, name), optimize=True)
    problems = verify()
    for p in problems:
        print("error:", p, file=sys.stderr)
    if problems:
        return 1
    print("wrote %d images to %s" % (len(ARTWORK), OUT_DIR))
    return 0


if __name__ == "__main__":
    sys.exit(main())
