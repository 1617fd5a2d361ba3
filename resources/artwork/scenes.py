"""Backgrounds for the cat portraits, in frame pixels (256 x 256).

The scenery climbs with the series on purpose: cosy pastel rooms for the
house cats, then grassland, snowy forest and mountains for the wild cats,
jungle and night for the big ones, and a blazing sunset behind the lion.
Only the top and the sides show, because the animal covers the middle.
"""

import math

from colour import darker, lighter, mix
from svgkit import circle, ellipse, path, polygon, pt

W = 256


def _sky(doc, top, bottom):
    doc.add(f'<rect width="{W}" height="{W}" fill="{doc.linear([(0, top), (1, bottom)])}"/>')


def _hills(doc, y, amp, colour, phase=0.0, waves=1.5):
    pts = [(x, y + amp * math.sin(phase + x / W * math.pi * 2 * waves)) for x in range(0, W + 1, 16)]
    d = "M0,256" + "".join(f"L{pt(p)}" for p in pts) + "L256,256Z"
    doc.add(path(d, fill=colour))


def leaf(x, y, angle, length, width, colour, vein):
    """A pointed leaf with a midrib; angle in degrees, 0 = pointing right."""
    a = math.radians(angle)
    dx, dy = math.cos(a), math.sin(a)
    nx, ny = -dy, dx
    tip = (x + dx * length, y + dy * length)
    s1 = (x + dx * length * 0.4 + nx * width, y + dy * length * 0.4 + ny * width)
    s2 = (x + dx * length * 0.4 - nx * width, y + dy * length * 0.4 - ny * width)
    d = f"M{pt((x, y))}Q{pt(s1)} {pt(tip)}Q{pt(s2)} {pt((x, y))}Z"
    return (path(d, fill=colour)
            + path(f"M{pt((x, y))}L{pt(tip)}", stroke=vein, sw=1.2, extra='opacity="0.6"'))


def room(doc, wall, accent, window=False):
    """Indoors: a soft wall with out-of-focus lights, optionally a window."""
    _sky(doc, lighter(wall, 0.35), wall)
    if window:
        doc.add(f'<rect x="150" y="18" width="92" height="104" rx="6" fill="{lighter(accent, 0.55)}"/>',
                f'<rect x="150" y="18" width="92" height="104" rx="6" fill="none" '
                f'stroke="{darker(wall, 0.15)}" stroke-width="6"/>',
                path("M196,18V122M150,70H242", stroke=darker(wall, 0.15), sw=5))
    spots = [(28, 40, 22), (70, 16, 12), (226, 150, 20), (22, 140, 14), (120, 12, 9), (240, 60, 10)]
    for x, y, r in spots:
        doc.add(circle(x, y, r, lighter(accent, 0.35), 'opacity="0.55"'))
    # A cushion for the cat to sit on; it peeks out at the bottom corners.
    doc.add(ellipse(128, 262, 170, 50, accent), ellipse(128, 252, 150, 30, lighter(accent, 0.25)))


def savanna(doc, sky_top, sky_bottom, grass, tree=True, sun=None):
    _sky(doc, sky_top, sky_bottom)
    if sun:
        doc.add(circle(200, 70, 34, sun, 'opacity="0.9"'))
    _hills(doc, 150, 6, mix(grass, sky_bottom, 0.45), phase=1.0, waves=1)
    if tree:
        # Flat-topped acacia on the horizon: says "Africa" at a glance.
        doc.add(path("M38,150L41,112L44,112L47,150Z", fill=darker(grass, 0.55)),
                path("M42,116L30,100M42,116L54,98", stroke=darker(grass, 0.55), sw=2.5),
                ellipse(42, 98, 30, 8, darker(grass, 0.5)),
                ellipse(224, 146, 14, 4, darker(grass, 0.45)),
                path("M223,150L224,143L226,143L227,150Z", fill=darker(grass, 0.5)))
    _hills(doc, 170, 8, grass, phase=0.3, waves=1.2)
    for i in range(22):
        x = 6 + i * 11.7
        h = 14 + 8 * ((i * 7) % 5)
        doc.add(path(f"M{x:.1f},256L{x + 3:.1f},{256 - h}L{x + 6:.1f},256Z", fill=darker(grass, 0.18)))


def snow_forest(doc, sky_top, sky_bottom, pine):
    _sky(doc, sky_top, sky_bottom)
    for x, h, tint in [(20, 120, 0.55), (64, 90, 0.6), (200, 110, 0.55), (244, 130, 0.5), (150, 80, 0.65)]:
        col = mix(pine, sky_bottom, tint)
        base = 175
        tiers = [polygon([(x - 22 + k * 4, base - k * h / 4), (x, base - (k + 1.6) * h / 4),
                          (x + 22 - k * 4, base - k * h / 4)]) for k in range(3)]
        for d in tiers:
            doc.add(path(d, fill=col))
    _hills(doc, 172, 5, "#f4f8fc", phase=2.0, waves=1)
    for i, (x, y) in enumerate([(30, 30), (90, 60), (150, 24), (230, 40), (60, 110), (210, 96), (120, 90)]):
        doc.add(circle(x, y, 2.2 + (i % 3) * 0.8, "#ffffff", 'opacity="0.85"'))


def mountains(doc, sky_top, sky_bottom, rock, snow=False):
    _sky(doc, sky_top, sky_bottom)
    far = mix(rock, sky_bottom, 0.55)
    doc.add(path("M0,150L40,92L72,120L120,60L170,118L205,84L256,140V256H0Z", fill=far))
    if snow:
        doc.add(path("M107,76L120,60L134,78L126,74L120,80L114,73Z", fill="#ffffff"),
                path("M31,104L40,92L50,106L43,103Z", fill="#ffffff"),
                path("M196,96L205,84L215,96L208,94Z", fill="#ffffff"))
    doc.add(path("M0,170L50,128L96,160L150,116L210,162L256,138V256H0Z", fill=mix(rock, sky_bottom, 0.2)))
    _hills(doc, 200, 6, rock, phase=0.5, waves=1)


def jungle(doc, back, leaves):
    doc.add(f'<rect width="{W}" height="{W}" fill="'
            + doc.radial([(0, lighter(back, 0.35)), (1, back)], 0.5, 0.35, 0.7) + '"/>')
    # Two rings of leaves: paler ones behind for depth, richer ones in front.
    # (x, y, angle) of each leaf at the frame edge.
    sprays = [
        (0, 30, -20), (0, 90, 10), (0, 150, 30), (256, 30, 200), (256, 100, 170), (256, 160, 150),
        (40, 0, 60), (120, -6, 95), (200, 0, 120), (0, 210, -5), (256, 220, 185)]
    for i, (x, y, a) in enumerate(sprays):
        col = mix(leaves[i % len(leaves)], back, 0.45)
        doc.add(leaf(x, y, a + 12, 90, 22, col, lighter(col, 0.3)))
    for i, (x, y, a) in enumerate(sprays[::2]):
        col = leaves[(i + 1) % len(leaves)]
        doc.add(leaf(x, y, a - 8, 70, 18, col, lighter(col, 0.35)))


def night(doc, top, bottom, moon, leaves):
    _sky(doc, top, bottom)
    doc.add(circle(196, 58, 40, moon, 'opacity="0.18"'), circle(196, 58, 26, moon))
    for i, (x, y) in enumerate([(40, 30), (90, 18), (140, 44), (30, 90), (240, 120), (120, 8)]):
        doc.add(circle(x, y, 1.3 + (i % 2), "#ffffff", 'opacity="0.8"'))
    for x, y, a in [(0, 160, -30), (0, 220, -10), (256, 180, 210), (256, 236, 190), (0, 110, -50)]:
        doc.add(leaf(x, y, a, 80, 20, leaves, lighter(leaves, 0.2)))


def sunset(doc, top, mid, sun):
    """Sun rays fanning out behind the head: the last, most glorious frame."""
    doc.add(f'<rect width="{W}" height="{W}" fill="'
            + doc.radial([(0, lighter(sun, 0.5)), (0.35, mid), (1, top)], 0.5, 0.45, 0.75) + '"/>')
    cx, cy = 128, 110
    for k in range(18):
        a0 = math.radians(k * 20 - 4)
        a1 = math.radians(k * 20 + 4)
        doc.add(path(polygon([(cx, cy), (cx + 260 * math.cos(a0), cy + 260 * math.sin(a0)),
                              (cx + 260 * math.cos(a1), cy + 260 * math.sin(a1))]),
                     fill=lighter(sun, 0.4), extra='opacity="0.22"'))
    _hills(doc, 205, 5, darker(top, 0.25), phase=1.2, waves=1)


SCENES = {
    "room": room,
    "savanna": savanna,
    "snow_forest": snow_forest,
    "mountains": mountains,
    "jungle": jungle,
    "night": night,
    "sunset": sunset,
}


def paint(doc, name, args):
    SCENES[name](doc, **args)

