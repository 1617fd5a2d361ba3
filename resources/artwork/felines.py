"""Parametric cat portraits.

Every animal is the same construction - body, ears, head, markings, eyes,
muzzle, whiskers - driven by a row in the table at the bottom of this file.
The head is drawn in its own "head units" (half the head is about 100 wide,
y = 0 on the eye line, y grows downwards) and then scaled into the frame, so
one set of proportions serves a kitten and a tiger alike.
"""

import math
import random
import zlib
from dataclasses import dataclass

import scenes
from colour import darker, lighter, mix
from svgkit import (Doc, circle, ellipse, group, mirror_outline, num, path, pt,
                    smooth_closed, taper)

# --------------------------------------------------------------------------
# Head geometry presets.  Young and domestic heads are round with the eyes
# low and large; big cats get a longer muzzle, smaller eyes set higher and
# small round ears.  Outline = left half, top centre to chin centre.
# --------------------------------------------------------------------------

PROFILES = {
    "kitten": dict(
        outline=[(0, -92), (-52, -89), (-90, -62), (-106, -15), (-104, 30), (-84, 64), (-44, 84), (0, 88)],
        eye=(40, 10, 26, 25, 0), eye_shape="round",
        nose=(38, 8, 7), pad=(11, 7, 14, 10),
        ear=((-98, -36), (-30, -86), (-90, -142))),
    "cat": dict(
        outline=[(0, -84), (-50, -81), (-86, -56), (-101, -14), (-104, 28), (-84, 62), (-44, 84), (0, 90)],
        eye=(40, 0, 21, 16, 3), eye_shape="almond",
        nose=(32, 11, 9), pad=(13, 8, 16, 11),
        ear=((-94, -36), (-34, -80), (-86, -136))),
    "wedge": dict(
        outline=[(0, -86), (-48, -82), (-82, -55), (-95, -12), (-89, 30), (-62, 66), (-28, 92), (0, 98)],
        eye=(37, 0, 21, 13, 6), eye_shape="almond",
        nose=(42, 10, 8), pad=(12, 7, 14, 10),
        ear=((-94, -22), (-26, -82), (-104, -150))),
    "wild": dict(
        outline=[(0, -82), (-50, -79), (-86, -54), (-101, -10), (-104, 34), (-84, 70), (-44, 94), (0, 100)],
        eye=(38, -4, 19, 14, 4), eye_shape="almond",
        nose=(42, 14, 11), pad=(16, 8, 20, 14),
        ear=((-92, -40), (-30, -80), (-80, -136))),
    "cheetah": dict(
        outline=[(0, -84), (-50, -81), (-84, -58), (-98, -16), (-98, 28), (-80, 68), (-44, 96), (0, 104)],
        eye=(36, -6, 19, 14, 3), eye_shape="almond",
        nose=(46, 15, 11), pad=(16, 8, 21, 15),
        round_ear=((-70, -76), 21, -28)),
    "big": dict(
        outline=[(0, -72), (-50, -70), (-86, -52), (-104, -20), (-106, 18), (-92, 56), (-64, 90), (-34, 112),
                 (0, 118)],
        eye=(41, -8, 20, 13.5, 4), eye_shape="almond",
        nose=(50, 23, 15), pad=(21, 10, 30, 21),
        round_ear=((-80, -56), 27, -34)),
}

# Painters drawn on top of the muzzle rather than under it.
LATE_MARKS = {"tears", "muzzle_spots"}

INK = "#231815"  # eye rims, mouth and pupils


@dataclass(frozen=True)
class Feline:
    key: str
    coat: str                      # main fur colour
    light: str                     # muzzle, chin and chest fur
    mark: str                      # stripes, spots, ear rims
    eye: str                       # iris colour
    scene: str
    scene_args: dict
    head: str = "cat"
    ears: str = "pointed"          # pointed | round | tufted | tall
    ear_inner: str = "#f2a6ae"
    ear_coat: str = ""             # ears differently coloured from the head (Siamese)
    nose: str = "#e98b98"
    pupil: str = "slit"            # slit | round | kitten
    size: float = 0.7              # head half-width in frame pixels / 100
    cy: float = 122                # eye line in frame pixels
    fluff: int = 0                 # number of cheek tufts
    muzzle: str = "pads"           # pads | wide | none
    marks: tuple = ()              # marking painters, drawn in order
    body_marks: str = ""           # stripes | spots | rosettes
    body_width: float = 1.0
    chest: bool = True
    whisker: str = "#ffffff"
    eye_scale: float = 1.0
    extras: tuple = ()             # blush, tuft, ruff, mane

    @property
    def outline_col(self):
        return darker(self.coat, 0.45)


def rng_for(cat):
    # Seeded from the animal's name so spots stay put between runs.
    return random.Random(zlib.crc32(cat.key.encode()))


def _head_outline(cat):
    pts = list(PROFILES[cat.head]["outline"])
    if cat.fluff:
        pts = pts[:3] + _tufts(pts[3:7], cat.fluff, 9) + pts[7:]
    return mirror_outline(pts)


def _tufts(chain, count, depth):
    """Replace a stretch of outline with fur tufts that sweep downwards,
    which is what makes a cheek read as fluffy rather than smooth."""
    lengths = [math.dist(chain[i], chain[i + 1]) for i in range(len(chain) - 1)]
    total = sum(lengths)

    def at(t):
        s = t * total
        for i, seg in enumerate(lengths):
            if s <= seg or i == len(lengths) - 1:
                f = min(1.0, s / seg)
                a, b = chain[i], chain[i + 1]
                tx, ty = (b[0] - a[0]) / seg, (b[1] - a[1]) / seg
                return (a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f), (tx, ty)
            s -= seg

    out = [chain[0]]
    for i in range(count):
        (x, y), (tx, ty) = at((i + 0.6) / count)
        ox, oy = -ty, tx          # outward normal on the left half
        out.append((x + ox * depth + tx * depth * 0.7, y + oy * depth + ty * depth * 0.7))
        (x, y), _ = at((i + 1) / count)
        out.append((x - ox * 2, y - oy * 2))
    out[-1] = chain[-1]
    return out


# --------------------------------------------------------------------------
# Ears
# --------------------------------------------------------------------------

def _ear_pointed(cat, rim):
    (bo, bi, tip) = PROFILES[cat.head]["ear"]
    coat = cat.ear_coat or cat.coat
    # Slightly convex edges; the tip stays sharp (cats' ears are pointed).
    mo = ((bo[0] + tip[0]) / 2 - 7, (bo[1] + tip[1]) / 2)
    mi = ((bi[0] + tip[0]) / 2 + 5, (bi[1] + tip[1]) / 2 - 4)
    d = f"M{pt(bo)}Q{pt(mo)} {pt(tip)}Q{pt(mi)} {pt(bi)}L-40,-40Z"
    cx, cy = (bo[0] + bi[0] + tip[0]) / 3, (bo[1] + bi[1] + tip[1]) / 3

    def shrink(p, k=0.62, drop=8):
        return (cx + (p[0] - cx) * k, cy + (p[1] - cy) * k + drop)

    ibo, ibi, itip = shrink(bo), shrink(bi), shrink(tip, 0.7)
    inner = f"M{pt(ibo)}Q{pt(shrink(mo))} {pt(itip)}Q{pt(shrink(mi))} {pt(ibi)}Z"
    hairs = "".join(f"M{pt(shrink(bo, 0.4 + k * 0.12, 14))}L{pt(shrink(tip, 0.55 - k * 0.08, 4))}"
                    for k in range(3))
    out = [path(d, fill=coat, stroke=rim, sw=6), path(d, fill=coat),
           path(inner, fill=cat.ear_inner),
           path(hairs, stroke=lighter(cat.light, 0.2), sw=2, extra='opacity="0.8"')]
    if cat.ears == "tufted":
        # Lynx: black rims and the long black tuft on each tip.
        out.append(path(f"M{pt(bo)}Q{pt(mo)} {pt(tip)}Q{pt(mi)} {pt(bi)}", stroke=cat.mark, sw=6))
        out.append(_fill(taper((tip[0] + 2, tip[1] + 6), -96, 40, 7, bend=-5), cat.mark))
    return out


def _dome(r, k=1.0, dy=0.0):
    """Rounded ear of a big cat: a dome a little taller than wide."""
    r *= k
    return (f"M{pt((-r, r * 0.3 + dy))}C{pt((-r, -r * 0.7 + dy))} {pt((-r * 0.45, -r * 1.25 + dy))} "
            f"{pt((0, -r * 1.25 + dy))}C{pt((r * 0.45, -r * 1.25 + dy))} {pt((r, -r * 0.7 + dy))} "
            f"{pt((r, r * 0.3 + dy))}Z")


def _ear_round(cat, rim):
    (cx, cy), r, tilt = PROFILES[cat.head]["round_ear"]
    inner_col = cat.ear_inner
    hairs = f"M{pt((-r * 0.2, r * 0.3))}L{pt((-r * 0.1, -r * 0.6))}M{pt((r * 0.25, r * 0.3))}L{pt((r * 0.2, -r * 0.5))}"
    return [f'<g transform="translate({num(cx)},{num(cy)}) rotate({num(tilt)})">'
            + path(_dome(r), fill=cat.coat, stroke=rim, sw=8)
            + path(_dome(r, 0.6, r * 0.18), fill=inner_col)
            + path(hairs, stroke=lighter(inner_col, 0.4), sw=2.5, extra='opacity="0.8"')
            + "</g>"]


def _ear_tall(cat, rim):
    """Serval: huge oval ears, its signature."""
    return ['<g transform="translate(-60,-102) rotate(-14)">'
            + ellipse(0, 0, 31, 58, cat.coat, f'stroke="{rim}" stroke-width="6"')
            + ellipse(3, 8, 20, 44, cat.ear_inner)
            + path("M-4,40L-6,-20M6,40L8,-14", stroke=lighter(cat.ear_inner, 0.5), sw=2.5,
                   extra='opacity="0.8"')
            + "</g>"]


def ears(cat, droop=0):
    """Both ears; `droop` (degrees) lets them sag outwards for a sad face."""
    rim = cat.mark if cat.ears in ("round", "tufted", "tall") else cat.outline_col
    if cat.ears == "round":
        one = _ear_round(cat, rim)
    elif cat.ears == "tall":
        one = _ear_tall(cat, rim)
    else:
        one = _ear_pointed(cat, rim)
    left = group(one, f'transform="rotate({num(-droop)} -60 -60)"') if droop else group(one)
    return [left, group([left], 'transform="scale(-1,1)"')]


# --------------------------------------------------------------------------
# Markings: each painter returns SVG (head units) that is clipped to the head.
# Most markings are drawn on the left and mirrored, as faces are symmetric.
# --------------------------------------------------------------------------

def _both(items):
    return [group(items), group(items, 'transform="scale(-1,1)"')]


def _fill(d, colour, extra=""):
    return path(d, fill=colour, extra=extra)


def mark_tabby(doc, cat, rng):
    c = cat.mark
    left = [_fill(taper((-8, -92), 88, 44, 8), c), _fill(taper((-24, -90), 98, 34, 7), c),
            _fill(taper((-42, -86), 110, 26, 7), c),
            _fill(taper((-112, 8), -6, 42, 8), c), _fill(taper((-112, 32), 2, 44, 8), c),
            _fill(taper((-110, -30), 12, 26, 8), c),
            _fill(taper((-60, 4), 172, 26, 4.5), c)]
    return _both(left)


def mark_tiger(doc, cat, rng):
    c = cat.mark
    white = cat.light
    left = [ellipse(-38, -25, 19, 9, white), ellipse(-64, 44, 40, 34, white),
            ellipse(-20, -10, 8, 10, white, 'opacity="0.6"')]
    for (x, y, a, l, w, b) in [(-114, -52, 14, 44, 12, 4), (-114, -24, 6, 56, 14, 4), (-114, 6, -4, 50, 12, -3),
                               (-114, 36, -12, 52, 12, 4), (-114, 64, -22, 44, 11, 3), (-100, 92, -38, 32, 9, 2),
                               (-4, -60, 192, 30, 7, 3), (-4, -44, 188, 20, 6, 2), (-6, -76, 200, 34, 7, 2),
                               (-32, -86, 100, 28, 8, -3), (-58, -82, 114, 30, 9, 3),
                               (-58, 26, 196, 22, 5, 2)]:
        left.append(_fill(taper((x, y), a, l, w, b), c))
    return _both(left)


def _scatter(rng, count, avoid, area, min_gap):
    """Spots on the left half of the face, kept off the eyes and muzzle."""
    pts = []
    tries = 0
    while len(pts) < count and tries < count * 60:
        tries += 1
        x = rng.uniform(area[0], area[1])
        y = rng.uniform(area[2], area[3])
        if (x / 104) ** 2 + (y / 100) ** 2 > 1.15:
            continue
        if any((x - ax) ** 2 / rx ** 2 + (y - ay) ** 2 / ry ** 2 < 1 for ax, ay, rx, ry in avoid):
            continue
        if any(math.dist((x, y), p) < min_gap for p in pts):
            continue
        pts.append((x, y))
    return pts


def _face_avoid(cat):
    p = PROFILES[cat.head]
    ex, ey, erx, ery, _ = p["eye"]
    ny, nw, nh = p["nose"]
    return [(-ex, ey, erx + 8, ery + 8), (0, ny + 16, 46, 40), (0, -20, 12, 34)]


def mark_spots(doc, cat, rng):
    """Cheetah: solid round spots, small on the face and bigger outward."""
    items = []
    for (x, y) in _scatter(rng, 46, _face_avoid(cat), (-110, -4, -95, 100), 11):
        r = 2.2 + 3.2 * min(1, math.hypot(x, y) / 100)
        items.append(circle(x, y, r, cat.mark))
    return _both(items)


def _rosette(rng, x, y, r, colour, centre):
    out = [circle(x, y, r * 0.75, centre)]
    n = rng.choice((4, 5))
    start = rng.uniform(0, 6.28)
    for k in range(n):
        a = start + k * 2 * math.pi / n + rng.uniform(-0.2, 0.2)
        bx, by = x + math.cos(a) * r, y + math.sin(a) * r
        out.append(f'<ellipse cx="{num(bx)}" cy="{num(by)}" rx="{num(r * 0.55)}" ry="{num(r * 0.3)}" '
                   f'fill="{colour}" transform="rotate({num(math.degrees(a) + 90)} {num(bx)} {num(by)})"/>')
    return out


def mark_rosettes(doc, cat, rng):
    """Leopard family: small solid spots on the face, rosettes on the sides."""
    items = []
    centre = darker(cat.coat, 0.12)
    for (x, y) in _scatter(rng, 40, _face_avoid(cat), (-112, -4, -95, 110), 12):
        dist = math.hypot(x, y)
        if dist > 78:
            items += _rosette(rng, x, y, 7.5, cat.mark, centre)
        else:
            items.append(circle(x, y, 2.0 + 2.6 * dist / 80, cat.mark))
    return _both(items)


def mark_tears(doc, cat, rng):
    """Cheetah's black 'tear lines' from the inner eye corner to the mouth."""
    ex, ey, erx, ery, _ = PROFILES[cat.head]["eye"]
    ny, nw, nh = PROFILES[cat.head]["nose"]
    d = (f"M{pt((-ex + erx * 0.75, ey + 1))}C{pt((-ex + erx * 0.3, ey + 30))} {pt((-ex - 4, ny + 10))} "
         f"{pt((-ex + 4, ny + nh + 22))}")
    return _both([path(d, stroke=cat.mark, sw=7.5)])


def mark_brows(doc, cat, rng):
    """Pale patches above and below the eyes, typical of wild cats."""
    ex, ey, erx, ery, _ = PROFILES[cat.head]["eye"]
    soft = f'filter="{doc.blur(2.5)}"'
    return _both([ellipse(-ex + 2, ey - ery - 8, erx, 6, cat.light, f'opacity="0.7" {soft}'),
                  ellipse(-ex - 2, ey + ery + 5, erx + 2, 6, cat.light, f'opacity="0.8" {soft}')])


def mark_blaze(doc, cat, rng):
    """Tuxedo cat: white stripe up the nose widening into a white muzzle."""
    half = [(0, -46), (-8, -22), (-16, 8), (-40, 34), (-62, 62), (-46, 94), (0, 100)]
    return [path(smooth_closed(mirror_outline(half)), fill=cat.light)]


def mark_mask(doc, cat, rng):
    """Siamese colour points: the dark mask fades out from the muzzle."""
    grad = doc.radial([(0, cat.mark), (0.5, cat.mark, 0.85), (1, cat.mark, 0)], 0, 34, 82, user=True)
    return [ellipse(0, 30, 86, 84, grad)]


def mark_muzzle_spots(doc, cat, rng):
    """Puma and lioness: dark patches where the whiskers start."""
    ny, nw, nh = PROFILES[cat.head]["nose"]
    dx, dy, rx, ry = PROFILES[cat.head]["pad"]
    y = ny + nh + dy
    return _both([ellipse(-dx - rx * 0.75, y - ry * 0.35, rx * 0.4, ry * 0.45, cat.mark, 'opacity="0.7"')])


def mark_serval(doc, cat, rng):
    """Serval: lines running up over the head and bold spots on the cheeks."""
    items = [_fill(taper((-6, -24), -96, 64, 6), cat.mark), _fill(taper((-22, -26), -104, 60, 6), cat.mark)]
    for (x, y) in _scatter(rng, 14, _face_avoid(cat) + [(-20, -60, 30, 40)], (-110, -30, -50, 90), 16):
        items.append(circle(x, y, 4 + 2 * math.hypot(x, y) / 100, cat.mark))
    return _both(items)


def mark_lynx(doc, cat, rng):
    items = [_fill(taper((-112, 30), -10, 40, 6), cat.mark), _fill(taper((-112, 52), -18, 36, 6), cat.mark),
             _fill(taper((-10, -90), 92, 30, 5), cat.mark), _fill(taper((-28, -88), 100, 24, 5), cat.mark)]
    for (x, y) in _scatter(rng, 10, _face_avoid(cat), (-100, -20, -70, 30), 16):
        items.append(circle(x, y, 2.5, darker(cat.coat, 0.35)))
    return _both(items)


def mark_bridge(doc, cat, rng):
    """The long nose bridge of a big cat, framed by two soft creases that
    run from the inner eye corners to the whisker pads."""
    p = PROFILES[cat.head]
    ex, ey, erx, ery, _ = p["eye"]
    ny, nw, nh = p["nose"]
    dx, dy, rx, ry = p["pad"]
    top, inner = ey - ery - 4, -ex + erx * 0.8
    bridge = (f"M{pt((inner + 4, top))}Q0,{num(top - 6)} {pt((-inner - 4, top))}"
              f"L{pt((nw * 1.1, ny - nh * 0.4))}L{pt((-nw * 1.1, ny - nh * 0.4))}Z")
    crease = f"M{pt((inner, ey + 4))}Q{pt((-nw * 1.25, ny - 8))} {pt((-dx - rx * 0.6, ny + nh + dy * 0.2))}"
    return [path(bridge, fill=mix(cat.coat, cat.light, 0.25), extra='opacity="0.7"')] + _both(
        [path(crease, stroke=darker(cat.coat, 0.3), sw=3, extra='opacity="0.6"')])


MARKS = {
    "bridge": mark_bridge,
    "tabby": mark_tabby, "tiger": mark_tiger, "spots": mark_spots, "rosettes": mark_rosettes,
    "tears": mark_tears, "brows": mark_brows, "blaze": mark_blaze, "mask": mark_mask,
    "muzzle_spots": mark_muzzle_spots, "serval": mark_serval, "lynx": mark_lynx,
}


# --------------------------------------------------------------------------
# Face parts
# --------------------------------------------------------------------------

def _eye_path(cx, cy, rx, ry, tilt, side, shape):
    if shape == "round":
        return (f"M{pt((cx - rx, cy))}A{num(rx)},{num(ry)} 0 1 0 {pt((cx + rx, cy))}"
                f"A{num(rx)},{num(ry)} 0 1 0 {pt((cx - rx, cy))}Z")
    inner = (cx - side * rx, cy + tilt)
    outer = (cx + side * rx, cy - tilt)
    k = 1.36
    u1 = (inner[0] + (outer[0] - inner[0]) * 0.12, cy - ry * k)
    u2 = (outer[0] + (inner[0] - outer[0]) * 0.22, cy - ry * k)
    l1 = (outer[0] + (inner[0] - outer[0]) * 0.2, cy + ry * k)
    l2 = (inner[0] + (outer[0] - inner[0]) * 0.2, cy + ry * k)
    return f"M{pt(inner)}C{pt(u1)} {pt(u2)} {pt(outer)}C{pt(l1)} {pt(l2)} {pt(inner)}Z"


def eyes(doc, cat, mood="calm"):
    ex, ey, erx, ery, tilt = PROFILES[cat.head]["eye"]
    erx, ery = erx * cat.eye_scale, ery * cat.eye_scale
    shape = PROFILES[cat.head]["eye_shape"]
    out = []
    for side in (-1, 1):
        cx, cy = side * ex, ey
        if mood == "happy":
            # Closed, smiling eyes: upturned arcs.
            out.append(path(f"M{pt((cx - erx, cy + 4))}Q{pt((cx, cy - ery * 1.6))} {pt((cx + erx, cy + 4))}",
                            stroke=INK, sw=6))
            continue
        d = _eye_path(cx, cy, erx, ery, tilt, side, shape)
        iris = doc.radial([(0, lighter(cat.eye, 0.45)), (0.55, cat.eye), (1, darker(cat.eye, 0.35))],
                          cx, cy + ery * 0.25, max(erx, ery) * 1.05, user=True)
        shade = doc.linear([(0, "#000000", 0.5), (0.45, "#000000", 0)], 0, cy - ery, 0, cy + ery, user=True)
        if cat.head in ("big", "cheetah", "wild") and cat.muzzle != "none":
            # Wild cats have a pale ring of fur round a dark eye line.
            out.append(path(d, fill="none", stroke=cat.light, sw=13, extra='opacity="0.8"'))
        out += [path(d, fill=INK, stroke=INK, sw=5), path(d, fill=iris), path(d, fill=shade)]
        if cat.pupil == "slit":
            out.append(ellipse(cx, cy, ery * 0.24, ery * 0.92, INK))
        else:
            out.append(circle(cx, cy + ery * 0.05, ery * (0.62 if cat.pupil == "kitten" else 0.5), INK))
        out += [circle(cx - erx * 0.28, cy - ery * 0.38, ery * 0.27, "#ffffff"),
                circle(cx + erx * 0.3, cy + ery * 0.38, ery * 0.12, "#ffffff", 'opacity="0.8"')]
        if mood == "sad":
            # Brows raised towards the middle.
            bx = cx - side * erx * 0.2
            out.append(path(f"M{pt((bx + side * erx, cy - ery - 10))}L{pt((bx - side * erx * 0.8, cy - ery - 22))}",
                            stroke=INK, sw=5))
    return out


def muzzle(cat, mood="calm"):
    """Whisker pads and chin (and an open mouth when the cat is happy)."""
    p = PROFILES[cat.head]
    ny, nw, nh = p["nose"]
    dx, dy, rx, ry = p["pad"]
    nb = ny + nh                     # bottom tip of the nose
    out = []
    pad = cat.light if cat.muzzle != "none" else lighter(cat.coat, 0.12)
    if cat.muzzle == "wide":
        out.append(ellipse(0, nb + 4, rx * 2.0, ry * 2.3, pad))
    out.append(ellipse(0, nb + dy + ry * 1.15, rx * 0.8, ry * 0.75, pad))        # chin
    if mood == "happy":
        out.append(path(f"M{pt((-rx * 1.2, nb + dy))}Q{pt((0, nb + dy + ry * 3.2))} {pt((rx * 1.2, nb + dy))}Z",
                        fill="#8e2f3a", stroke=INK, sw=4))
        out.append(ellipse(0, nb + dy + ry * 1.6, rx * 0.6, ry * 0.45, "#f07d8c"))
    out += [ellipse(-dx, nb + dy * 0.6, rx, ry, pad), ellipse(dx, nb + dy * 0.6, rx, ry, pad)]
    for side in (-1, 1):
        for k in range(3):
            out.append(circle(side * (dx + rx * (0.05 + 0.28 * k)), nb + dy * 0.6 - ry * 0.25 + k * ry * 0.22,
                              1.7, darker(cat.coat, 0.55), 'opacity="0.7"'))
    return out


def nose(doc, cat, mood="calm"):
    p = PROFILES[cat.head]
    ny, nw, nh = p["nose"]
    dx, dy, rx, ry = p["pad"]
    nb = ny + nh
    out = []
    # Mouth: the classic cat "w" under the nose.
    mouth = f"M0,{num(nb)}L0,{num(nb + dy * 0.95)}"
    if mood == "sad":
        mouth += (f"M{pt((-rx * 0.9, nb + dy + ry * 0.9))}Q{pt((0, nb + dy + ry * 0.1))} "
                  f"{pt((rx * 0.9, nb + dy + ry * 0.9))}")
    elif mood != "happy":
        for side in (-1, 1):
            mouth += f"M0,{num(nb + dy * 0.95)}Q{pt((side * rx * 0.35, nb + dy + ry * 0.75))} {pt((side * rx * 0.95, nb + dy + ry * 0.25))}"
    out.append(path(mouth, stroke=darker(cat.nose, 0.55), sw=3))
    # Nose: rounded triangle, lighter on top.
    d = (f"M{pt((-nw, ny - nh * 0.45))}C{pt((-nw * 0.35, ny - nh * 0.75))} {pt((nw * 0.35, ny - nh * 0.75))} "
         f"{pt((nw, ny - nh * 0.45))}C{pt((nw * 1.05, ny))} {pt((nw * 0.35, ny + nh * 0.7))} {pt((0, nb))}"
         f"C{pt((-nw * 0.35, ny + nh * 0.7))} {pt((-nw * 1.05, ny))} {pt((-nw, ny - nh * 0.45))}Z")
    fill = doc.linear([(0, lighter(cat.nose, 0.3)), (1, darker(cat.nose, 0.1))], 0, ny - nh, 0, nb, user=True)
    out += [path(d, fill=fill, stroke=darker(cat.nose, 0.5), sw=2.5),
            ellipse(-nw * 0.3, ny - nh * 0.3, nw * 0.32, nh * 0.15, "#ffffff", 'opacity="0.45"')]
    return out


def whiskers(cat):
    p = PROFILES[cat.head]
    ny, nw, nh = p["nose"]
    dx, dy, rx, ry = p["pad"]
    y0 = ny + nh + dy * 0.6
    d = ""
    for k in range(3):
        sx, sy = -(dx + rx * 0.6), y0 - 3 + k * 5
        ex, ey = -150 - k * 4, y0 - 26 + k * 22
        d += f"M{pt((sx, sy))}Q{pt(((sx + ex) / 2, sy - 8 + k * 4))} {pt((ex, ey))}"
    return _both([path(d, stroke=cat.whisker, sw=2, extra='opacity="0.9"')])


def blush(cat):
    ex, ey, *_ = PROFILES[cat.head]["eye"]
    return [ellipse(side * (ex + 18), ey + 36, 15, 8, "#ff8fa8", 'opacity="0.45"') for side in (-1, 1)]


# --------------------------------------------------------------------------
# Body, ruffs and manes (behind the head)
# --------------------------------------------------------------------------

def body(doc, cat, rng):
    w = cat.body_width
    # A neck a little narrower than the head, then the shoulders.
    half = [(0, 50), (-62 * w, 70), (-84 * w, 120), (-122 * w, 190), (-172 * w, 262), (-200 * w, 330), (0, 340)]
    d = smooth_closed(mirror_outline(half))
    items = [path(d, fill=cat.coat, stroke=cat.outline_col, sw=7), path(d, fill=cat.coat)]
    inner = []
    if cat.chest:
        inner.append(ellipse(0, 170, 62 * w, 96, cat.light))
    if cat.body_marks == "stripes":
        for k, (y, a) in enumerate([(120, -20), (160, -12), (200, -6), (240, 0)]):
            inner.append(_fill(taper((-190 * w, y), a, 90 * w, 16, 6), cat.mark))
            inner.append(_fill(taper((190 * w, y + 14), 180 - a, 90 * w, 16, -6), cat.mark))
    elif cat.body_marks in ("spots", "rosettes"):
        for _ in range(60):
            x, y = rng.uniform(-180, 180) * w, rng.uniform(80, 300)
            if abs(x) < 50 * w and cat.chest:
                continue
            if cat.body_marks == "spots":
                inner.append(circle(x, y, rng.uniform(5, 8), cat.mark))
            else:
                inner += _rosette(rng, x, y, 11, cat.mark, darker(cat.coat, 0.12))
    # The head casts a soft shadow on the neck and chest.
    inner.append(ellipse(0, 100, 95, 40, darker(cat.coat, 0.6), f'opacity="0.35" filter="{doc.blur(10)}"'))
    items.append(group(inner, f'clip-path="{doc.clip(path(d))}"'))
    return items


def ruff(cat):
    """Lynx sideburns: pointed tufts flaring out below the jaw."""
    half = [(0, 60), (-70, 20), (-118, 52), (-102, 66), (-136, 104), (-100, 100), (-112, 138), (-70, 120),
            (-44, 146), (0, 126)]
    d = smooth_closed(mirror_outline(half), tension=0.8)
    stripes = _both([_fill(taper((-126, 100), -25, 46, 6), cat.mark), _fill(taper((-104, 130), -38, 40, 6), cat.mark)])
    return [path(d, fill=cat.light, stroke=cat.outline_col, sw=6), path(d, fill=cat.light)] + stripes


def mane(doc, cat):
    """Lion: rings of shaggy locks, dark at the back and golden in front,
    hanging lower under the chin.  Each lock is an ellipse stretched along
    its radius, so the outline reads as fluffy hair rather than spikes."""
    rng = rng_for(cat)
    rings = [(20, 150, 44, 30, darker(cat.mark, 0.45)), (18, 124, 40, 27, darker(cat.mark, 0.2)),
             (16, 98, 36, 24, cat.mark), (14, 76, 30, 20, mix(cat.mark, cat.coat, 0.45))]
    out = []
    for n, radius, rl, rw, colour in rings:
        locks = []
        for k in range(n):
            a = (k + 0.5 * (n % 4 == 0)) / n * 2 * math.pi
            ca, sa = math.cos(a), math.sin(a)
            sag = 1 + 0.25 * max(0.0, sa)
            r = radius * sag * rng.uniform(0.96, 1.04)
            x, y = r * ca, 28 + r * sa
            deg = math.degrees(a) + 10 * (1 if ca > 0 else -1)
            locks.append(f'<ellipse cx="{num(x)}" cy="{num(y)}" rx="{num(rl * sag)}" ry="{num(rw)}" '
                         f'transform="rotate({num(deg)} {num(x)} {num(y)})"/>')
        shape = group(locks)
        out.append(group([shape], f'fill="{colour}" stroke="{darker(colour, 0.35)}" stroke-width="6"'))
        out.append(group([shape], f'fill="{colour}"'))
        hair = "".join(f"M{pt(((radius - 10) * math.cos(a), 28 + (radius - 10) * math.sin(a)))}"
                       f"q{pt((12 * math.cos(a + 0.6), 12 * math.sin(a + 0.6)))} "
                       f"{pt((26 * math.cos(a + 0.2), 26 * math.sin(a + 0.2)))}"
                       for a in (k / n * 2 * math.pi + 0.15 for k in range(n)))
        out.append(path(hair, stroke=darker(colour, 0.3), sw=3, extra='opacity="0.5"'))
    return out


def tuft(cat):
    """A baby-fluff tuft on top of the kitten's head."""
    d = "M-16,-84Q-14,-108 -4,-112Q-8,-98 2,-92Q6,-108 18,-110Q10,-98 14,-84Z"
    return [path(d, fill=cat.coat, stroke=cat.outline_col, sw=5), path(d, fill=cat.coat)]


# --------------------------------------------------------------------------
# Putting a head together
# --------------------------------------------------------------------------

def head(doc, cat, rng, mood="calm"):
    d = smooth_closed(_head_outline(cat))
    items = [path(d, fill=cat.coat, stroke=cat.outline_col, sw=7), path(d, fill=cat.coat)]
    inner = []
    for name in cat.marks:
        if name not in LATE_MARKS:
            inner += MARKS[name](doc, cat, rng)
    # Light from the upper left, fur darkening towards the edges.
    hi = doc.radial([(0, "#ffffff", 0.3), (1, "#ffffff", 0)], -34, -52, 115, user=True)
    rim = doc.radial([(0.62, "#000000", 0), (1, darker(cat.coat, 0.7), 0.45)], 0, 4, 128, user=True)
    inner += [ellipse(0, 0, 140, 140, hi), ellipse(0, 0, 150, 150, rim)]
    items.append(group(inner, f'clip-path="{doc.clip(path(d))}"'))
    if "blush" in cat.extras:
        items += blush(cat)
    items += muzzle(cat, mood)
    for name in cat.marks:
        if name in LATE_MARKS:
            items += MARKS[name](doc, cat, rng)
    items += nose(doc, cat, mood)
    items += eyes(doc, cat, mood)
    items += whiskers(cat)
    return items


def portrait(cat):
    """The 256 x 256 picture for one animal."""
    doc = Doc(256, 256)
    rng = rng_for(cat)
    scenes.paint(doc, cat.scene, cat.scene_args)
    layers = []
    if "mane" in cat.extras:
        layers += mane(doc, cat)
    layers += body(doc, cat, rng)
    if "ruff" in cat.extras:
        layers += ruff(cat)
    layers += ears(cat)
    if "tuft" in cat.extras:
        layers += tuft(cat)
    layers += head(doc, cat, rng)
    doc.add(group(layers, f'transform="translate(128,{num(cat.cy)}) scale({num(cat.size)})"'))
    return doc


# --------------------------------------------------------------------------
# The series, smallest to mightiest.  Heads grow in the frame as we go, and
# the scenery moves from a cushion indoors to the savanna at sunset.
# --------------------------------------------------------------------------

SERIES = [
    Feline("kitten", coat="#b9bec9", light="#ffffff", mark="#7d8391", eye="#62b3ea",
           scene="room", scene_args=dict(wall="#ffd3e0", accent="#ff9ab8"),
           head="kitten", pupil="kitten", size=0.62, cy=136, fluff=5, body_width=0.6,
           extras=("blush", "tuft"), muzzle="wide"),
    Feline("grey-tabby", coat="#a3a8ae", light="#f7f6f2", mark="#4f545b", eye="#9bcb4f",
           scene="room", scene_args=dict(wall="#cfeede", accent="#7cc7a4", window=True),
           size=0.66, cy=126, marks=("tabby",), body_marks="stripes", muzzle="wide"),
    Feline("ginger", coat="#ec9440", light="#fde9cf", mark="#b9581b", eye="#e7ac2a",
           scene="room", scene_args=dict(wall="#cfe6fb", accent="#7fb2e5"),
           size=0.69, cy=124, marks=("tabby",), body_marks="stripes", fluff=4),
    Feline("tuxedo", coat="#2a2a30", light="#ffffff", mark="#111114", eye="#bfd64a",
           scene="room", scene_args=dict(wall="#e4dcf6", accent="#a994dc", window=True),
           size=0.71, cy=124, marks=("blaze",), ear_inner="#e79aa8", nose="#f0a0b0"),
    Feline("siamese", coat="#f2e6d2", light="#f7efe2", mark="#4b3326", eye="#3f9ee6",
           scene="room", scene_args=dict(wall="#ffe2c7", accent="#f2a86b"),
           head="wedge", size=0.72, cy=126, marks=("mask",), ear_coat="#5a3d2d", ear_inner="#8a6a5a",
           nose="#5b4036", muzzle="none", chest=False),
    Feline("serval", coat="#dfab55", light="#fbf1de", mark="#2a1d14", eye="#e2aa3c",
           scene="savanna", scene_args=dict(sky_top="#8fcdf2", sky_bottom="#e7f4fb", grass="#d9b45a", tree=False),
           head="wild", ears="tall", ear_inner="#f6e9d4", size=0.66, cy=142, marks=("serval", "brows"),
           body_marks="spots", body_width=0.75, nose="#c9837a"),
    Feline("lynx", coat="#bca68b", light="#f4eee4", mark="#2f2620", eye="#d8bd4e",
           scene="snow_forest", scene_args=dict(sky_top="#a9c9e8", sky_bottom="#eef5fb", pine="#2f5b4a"),
           head="wild", ears="tufted", ear_inner="#efe3d2", size=0.74, cy=128, marks=("lynx", "brows"),
           muzzle="wide", fluff=5, extras=("ruff",), nose="#c98c84"),
    Feline("cheetah", coat="#e4b462", light="#f9efdc", mark="#1e1611", eye="#d99a2a",
           scene="savanna", scene_args=dict(sky_top="#f6b06a", sky_bottom="#fde6b8", grass="#c99a43", sun="#fff2c4"),
           head="cheetah", ears="round", pupil="round", ear_inner="#f4e7d0", size=0.8, cy=120, marks=("brows", "spots", "tears"),
           body_marks="spots", nose="#2b201c", muzzle="wide", eye_scale=1.15),
    Feline("puma", coat="#b58f6c", light="#f5ece0", mark="#2e221b", eye="#b9b04a",
           scene="mountains", scene_args=dict(sky_top="#f0a68a", sky_bottom="#fbe2c8", rock="#7e6a66"),
           head="big", ears="round", pupil="round", ear_inner="#eadccb", size=0.82, cy=120, marks=("brows", "bridge", "muzzle_spots"),
           muzzle="wide", nose="#c88a7c"),
    Feline("leopard", coat="#e3ab4f", light="#fbf0dc", mark="#221711", eye="#c9b23c",
           scene="jungle", scene_args=dict(back="#d8a35a", leaves=("#6f8f3a", "#4f7a2e", "#8aa548")),
           head="big", ears="round", pupil="round", ear_inner="#f2e2c6", size=0.86, cy=122, marks=("brows", "bridge", "rosettes"),
           body_marks="rosettes", muzzle="wide", nose="#d18b7e"),
    Feline("snow-leopard", coat="#d9d6cf", light="#fbfaf6", mark="#4b4a52", eye="#b6c7a2",
           scene="mountains", scene_args=dict(sky_top="#7fa6d4", sky_bottom="#dfeaf6", rock="#5b6a82", snow=True),
           head="big", ears="round", pupil="round", ear_inner="#efece6", size=0.88, cy=122, marks=("brows", "bridge", "rosettes"),
           body_marks="rosettes", muzzle="wide", fluff=5, nose="#c7a0a0"),
    Feline("tiger", coat="#ef8a2a", light="#fdf7ee", mark="#1b130f", eye="#e2b43c",
           scene="jungle", scene_args=dict(back="#2f6b3a", leaves=("#3f8f46", "#2e7a3a", "#5ea84d")),
           head="big", ears="round", pupil="round", ear_inner="#fbf1e4", size=0.94, cy=122, marks=("tiger",),
           body_marks="stripes", muzzle="wide", fluff=4, nose="#e59a8c"),
    Feline("white-tiger", coat="#f2efe9", light="#ffffff", mark="#2a2730", eye="#71b9e9",
           scene="jungle", scene_args=dict(back="#2f5f6b", leaves=("#3f8a7e", "#2e6f6a", "#5aa596")),
           head="big", ears="round", pupil="round", ear_inner="#ffffff", size=0.94, cy=122, marks=("tiger",),
           body_marks="stripes", muzzle="wide", fluff=4, nose="#eaa2a2"),
    Feline("black-panther", coat="#2b2831", light="#3a3641", mark="#16141a", eye="#d6e046",
           scene="night", scene_args=dict(top="#1d2150", bottom="#6c5a9e", moon="#fff6d8", leaves="#243a3a"),
           head="big", ears="round", pupil="round", ear_inner="#4a4452", size=0.96, cy=122, marks=("rosettes",),
           muzzle="none", nose="#2a2326", chest=False),
    Feline("lioness", coat="#d8a45c", light="#f8eedf", mark="#5a3a1c", eye="#d9962a",
           scene="savanna", scene_args=dict(sky_top="#f39a5a", sky_bottom="#fde0a4", grass="#c7913d", sun="#fff0b8"),
           head="big", ears="round", pupil="round", ear_inner="#f2e0c4", size=0.97, cy=122, marks=("brows", "bridge", "muzzle_spots"),
           muzzle="wide", nose="#c98676"),
    Feline("lion", coat="#ddaa62", light="#f8ecd8", mark="#9b5a1e", eye="#d9962a",
           scene="sunset", scene_args=dict(top="#b8382a", mid="#f28a2e", sun="#ffd56b"),
           head="big", ears="round", pupil="round", ear_inner="#f2dfc2", size=0.74, cy=114, marks=("brows", "bridge", "muzzle_spots"),
           muzzle="wide", nose="#b9786c", extras=("mane",), body_width=1.1),
]
