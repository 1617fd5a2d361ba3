"""Characters for the game's dialogs: the winner's dance, the defeated
knight, the helpful professor, and the error sign.

They reuse the portrait heads from felines.py so the whole game shares one
drawing style.  All are on transparent backgrounds; the dialogs supply their
own colours.  Each takes the scale it is drawn at: 2 draws the same picture
at twice the pixels, for screens of twice the density.
"""

import math
import random
from dataclasses import replace

import felines
from colour import darker
from svgkit import Doc, circle, ellipse, group, num, path, polygon, pt, render, smooth_open, taper

CONFETTI = ("#ff4f8b", "#ffc629", "#35c0ff", "#6fd64a", "#a46bff", "#ff8a3d")


def _limb(points, colour, outline, width):
    """An arm, leg or tail: a smooth fat stroke with an outline, returned as
    (outline layer, fill layer) so several limbs can merge into one body."""
    d = smooth_open(points)
    return (path(d, stroke=outline, sw=width + 6), path(d, stroke=colour, sw=width))


def _head(doc, cat, x, y, scale, tilt=0, mood="calm", droop=0):
    rng = felines.rng_for(cat)
    layers = felines.ears(cat, droop) + felines.head(doc, cat, rng, mood)
    return group(layers, f'transform="translate({num(x)},{num(y)}) rotate({num(tilt)}) scale({num(scale)})"')


def _confetti(rng, count, keep_out):
    out = []
    for _ in range(count):
        x, y = rng.uniform(8, 292), rng.uniform(8, 292)
        if math.dist((x, y), keep_out[:2]) < keep_out[2]:
            continue
        col = rng.choice(CONFETTI)
        if rng.random() < 0.6:
            a = rng.uniform(0, 180)
            out.append(f'<rect x="{num(x - 5)}" y="{num(y - 2.5)}" width="10" height="5" rx="1" fill="{col}" '
                       f'transform="rotate({num(a)} {num(x)} {num(y)})"/>')
        elif rng.random() < 0.5:
            out.append(circle(x, y, 3.2, col))
        else:
            out.append(path(f"M{pt((x - 8, y))}q4,-6 8,0t8,0", stroke=col, sw=3))
    return out


def _note(x, y, colour):
    return (ellipse(x, y, 7, 5, colour, f'transform="rotate(-20 {num(x)} {num(y)})"')
            + path(f"M{pt((x + 6, y - 2))}V{num(y - 30)}l10,6", stroke=colour, sw=3))


# --------------------------------------------------------------------------
# Win: a ginger cat dancing in a party hat, arms up, confetti everywhere
# --------------------------------------------------------------------------

def win(scale=1):
    cat = felines.SERIES[2]
    coat, light, mark, ink = cat.coat, cat.light, cat.mark, cat.outline_col
    doc = Doc(300, 300)
    rng = random.Random(2048)
    doc.add(*_confetti(rng, 70, (150, 165, 95)))
    doc.add(_note(40, 230, "#a46bff"), _note(262, 214, "#35c0ff"))
    stripes = 'stroke-dasharray="5 11" opacity="0.55"'
    tail = [(122, 222), (84, 232), (62, 206), (72, 176), (60, 150), (44, 148)]
    parts = [_limb(tail, coat, ink, 15),
             _limb([(138, 214), (126, 248), (116, 280)], coat, ink, 22),          # standing leg
             _limb([(168, 212), (202, 226), (214, 260)], coat, ink, 22),          # kicking leg
             _limb([(124, 152), (98, 120), (82, 74)], coat, ink, 20),             # arms up
             _limb([(178, 150), (206, 118), (226, 70)], coat, ink, 20)]
    torso = f'<ellipse cx="150" cy="182" rx="40" ry="50" fill="{coat}" transform="rotate(8 150 182)"/>'
    torso_line = torso.replace(f'fill="{coat}"', f'fill="{coat}" stroke="{ink}" stroke-width="6"')
    doc.add(*[p[0] for p in parts], torso_line, *[p[1] for p in parts], torso)
    doc.add(path(smooth_open(tail), stroke=mark, sw=15, extra=stripes),
            ellipse(154, 190, 24, 33, light, 'transform="rotate(8 154 190)"'))
    for x, y, a in [(112, 286, 0), (220, 266, -30)]:          # feet
        doc.add(ellipse(x, y, 15, 9, light, f'stroke="{ink}" stroke-width="3" transform="rotate({a} {x} {y})"'))
    for x, y in [(80, 66), (228, 62)]:                          # paws waving
        doc.add(circle(x, y, 13, light, f'stroke="{ink}" stroke-width="3"'),
                path(f"M{pt((x - 5, y - 12))}v7M{pt((x, y - 13))}v8M{pt((x + 5, y - 12))}v7", stroke=ink, sw=2))
    doc.add(path("M232,252q10,-4 16,2M236,270q10,-2 16,4", stroke="#ff8a3d", sw=3))   # kick swish
    hat = (path("M-34,-74L2,-176L40,-70Z", fill="#ff4f8b", stroke=darker("#ff4f8b", 0.4), sw=5)
           + path("M-18,-118L30,-100M-6,-150L14,-142", stroke="#ffc629", sw=8)
           + circle(2, -180, 13, "#ffc629", f'stroke="{darker("#ffc629", 0.4)}" stroke-width="4"'))
    head = _head(doc, cat, 152, 96, 0.42, tilt=-10, mood="happy")
    doc.add(head, group([hat], 'transform="translate(152,96) rotate(-10) scale(0.42)"'))
    doc.add(*_confetti(random.Random(48), 14, (150, 165, 120)))
    return render(doc, 300 * scale, 300 * scale)


# --------------------------------------------------------------------------
# Lose: a crestfallen knight cat leaning on his sword (saved as greyscale)
# --------------------------------------------------------------------------

def lose(scale=1):
    cat = replace(felines.SERIES[1], light="#eeeeee")
    coat, ink = cat.coat, darker(cat.coat, 0.6)
    steel, steel_dark = "#dfe3e8", "#7b838c"
    doc = Doc(300, 300)
    cape = "M112,150Q96,230 86,290L110,282L130,292L150,284L170,292L190,282L214,290Q204,230 188,150Z"
    doc.add(path(cape, fill="#4a4f66", stroke="#262837", sw=5))
    tail = [(186, 262), (222, 282), (262, 286), (280, 278)]
    parts = [_limb(tail, coat, ink, 14),
             _limb([(134, 232), (130, 276)], coat, ink, 24),
             _limb([(166, 232), (170, 276)], coat, ink, 24)]
    torso = '<ellipse cx="150" cy="196" rx="44" ry="52"/>'
    doc.add(*[p[0] for p in parts], group([torso], f'fill="{coat}" stroke="{ink}" stroke-width="6"'),
            *[p[1] for p in parts], group([torso], f'fill="{coat}"'))
    doc.add(path(smooth_open(tail), stroke=cat.mark, sw=14, extra='stroke-dasharray="5 11" opacity="0.6"'))
    for x in (128, 172):                                         # feet
        doc.add(ellipse(x, 282, 16, 9, cat.light, f'stroke="{ink}" stroke-width="3"'))
    # A plain breastplate: enough to say "knight" at 300 px.
    plate = "M114,160Q150,150 186,160Q192,212 150,240Q108,212 114,160Z"
    shine = doc.linear([(0, "#ffffff"), (0.5, steel), (1, steel_dark)], 0, 0, 1, 1)
    doc.add(path(plate, fill=shine, stroke="#4b5158", sw=4),
            path("M150,160V236M122,186H178", stroke="#9aa2ab", sw=3),
            *[circle(x, y, 2.6, "#6b737c") for x, y in [(122, 168), (178, 168), (130, 216), (170, 216)]])
    # The sword, point in the ground, paws resting on the hilt.
    blade = polygon([(144, 206), (156, 206), (156, 280), (150, 294), (144, 280)])
    doc.add(path(blade, fill=doc.linear([(0, "#ffffff"), (1, "#b9c0c8")], 0, 0, 1, 0),
                 stroke="#4b5158", sw=3),
            path("M150,210V282", stroke="#9aa2ab", sw=2),
            '<rect x="118" y="198" width="64" height="10" rx="4" fill="#8d7a5a" stroke="#3d3326" stroke-width="3"/>',
            '<rect x="145" y="162" width="10" height="38" rx="3" fill="#5a4632" stroke="#2e2418" stroke-width="3"/>',
            circle(150, 160, 7, "#b89b5e", 'stroke="#3d3326" stroke-width="3"'))
    # Arms come round the breastplate; one paw over the other on the grip.
    arms = [_limb([(114, 166), (124, 190), (142, 186)], coat, ink, 16),
            _limb([(186, 166), (178, 196), (158, 198)], coat, ink, 16)]
    doc.add(*[a[0] for a in arms], *[a[1] for a in arms])
    for x, y in ((146, 184), (154, 198)):
        doc.add(ellipse(x, y, 12, 9, cat.light, f'stroke="{ink}" stroke-width="3"'),
                path(f"M{pt((x - 4, y - 8))}v6M{pt((x + 3, y - 8))}v6", stroke=ink, sw=2))
    head = _head(doc, cat, 150, 104, 0.44, tilt=8, mood="sad", droop=34)
    tear = path("M0,0Q-6,10 0,14Q6,10 0,0Z", fill="#9fd3ff", stroke="#3d6f99", sw=1.5,
                extra='transform="translate(178,118) scale(1.4)"')
    doc.add(head, tear)
    img = render(doc, 300 * scale, 300 * scale)
    return img.convert("LA")


# --------------------------------------------------------------------------
# Help: a wise old cat in spectacles and a mortarboard (greyscale)
# --------------------------------------------------------------------------

def professor(scale=1):
    cat = replace(felines.SERIES[1], coat="#b4b7bb", light="#f4f4f4", eye="#8fbf4a")
    doc = Doc(300, 300)
    ink = darker(cat.coat, 0.6)
    doc.add(path("M40,300Q60,214 150,214Q240,214 260,300Z", fill="#5c6170", stroke="#2c2f38", sw=6),
            path("M128,224L150,250L172,224L150,236Z", fill="#ffffff"),
            path("M136,236L150,246L164,236L164,256L150,246L136,256Z", fill="#2c2f38"))      # bow tie
    layers = felines.ears(cat) + felines.head(doc, cat, felines.rng_for(cat), "calm")
    ex, ey, *_ = felines.PROFILES[cat.head]["eye"]
    frame = "#2a2a2e"
    glasses = (circle(-ex, ey, 29, "#ffffff", f'fill-opacity="0.18" stroke="{frame}" stroke-width="7"')
               + circle(ex, ey, 29, "#ffffff", f'fill-opacity="0.18" stroke="{frame}" stroke-width="7"')
               + path(f"M{pt((-ex + 29, ey - 4))}Q0,{num(ey - 16)} {pt((ex - 29, ey - 4))}"
                      f"M{pt((-ex - 29, ey - 6))}L-102,{num(ey - 14)}M{pt((ex + 29, ey - 6))}L102,{num(ey - 14)}",
                      stroke=frame, sw=6)
               + path(f"M{pt((-ex - 14, ey - 14))}q8,-8 18,-6M{pt((ex - 14, ey - 14))}q8,-8 18,-6",
                      stroke="#ffffff", sw=4, extra='opacity="0.8"'))
    brow = path(taper((-ex - 28, ey - 34), -12, 38, 11, -4), fill="#ffffff", stroke=ink, sw=2)
    brows = group([brow]) + group([brow], 'transform="scale(-1,1)"')
    board = (path("M-20,-96L-16,-122L16,-122L20,-96Z", fill="#2a2a2e")
             + path(polygon([(-78, -120), (0, -146), (78, -120), (0, -96)]), fill="#3a3a40",
                    stroke="#17171a", sw=4)
             + circle(0, -121, 5, "#d9b44a")
             + path("M0,-121Q40,-116 62,-110V-72", stroke="#d9b44a", sw=4)
             + path("M56,-76L62,-56L68,-76Z", fill="#d9b44a"))
    doc.add(group(layers + [glasses, brows, board], 'transform="translate(150,156) scale(0.86)"'))
    return render(doc, 128 * scale, 128 * scale).convert("LA")


# --------------------------------------------------------------------------
# Error: a red octagonal stop sign with a white cross
# --------------------------------------------------------------------------

def error_sign(scale=1):
    doc = Doc(100, 100)

    def octagon(r):
        return polygon([(50 + r * math.cos(math.radians(22.5 + 45 * k)),
                         50 + r * math.sin(math.radians(22.5 + 45 * k))) for k in range(8)])

    r_out = 49.5 / math.cos(math.radians(22.5))       # flat sides touch the frame
    red = doc.linear([(0, "#f4534a"), (1, "#b3161b")])
    doc.add(path(octagon(r_out - 1), fill=red, stroke="#7d0d11", sw=2),
            path(octagon(r_out - 7), fill="none", stroke="#ffffff", sw=3.5),
            path("M33,33L67,67M67,33L33,67", stroke="#7d0d11", sw=16, extra='opacity="0.35" transform="translate(0,2)"'),
            path("M33,33L67,67M67,33L33,67", stroke="#ffffff", sw=14))
    return render(doc, 100 * scale, 100 * scale)

