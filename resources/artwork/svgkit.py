"""Tiny helpers for writing SVG by hand and rasterising it with rsvg-convert.

Everything here is deterministic: numbers are printed with a fixed precision
and ids come from a per-document counter, so the same drawing always yields
the same SVG text and therefore the same pixels.
"""

import io
import math
import subprocess

from PIL import Image


def num(v):
    """Short, stable text for a coordinate (two decimals are plenty at 256 px)."""
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("", "-0") else s


def pt(p):
    return f"{num(p[0])},{num(p[1])}"


def _catmull_rom(p0, p1, p2, p3, tension):
    c1 = (p1[0] + (p2[0] - p0[0]) / 6 * tension, p1[1] + (p2[1] - p0[1]) / 6 * tension)
    c2 = (p2[0] - (p3[0] - p1[0]) / 6 * tension, p2[1] - (p3[1] - p1[1]) / 6 * tension)
    return f"C{pt(c1)} {pt(c2)} {pt(p2)}"


def smooth_closed(points, tension=1.0):
    """A closed curve through every point (Catmull-Rom turned into cubics),
    so shapes can be described by a handful of points on their outline."""
    k = len(points)
    d = [f"M{pt(points[0])}"]
    for i in range(k):
        d.append(_catmull_rom(points[(i - 1) % k], points[i], points[(i + 1) % k],
                              points[(i + 2) % k], tension))
    return "".join(d) + "Z"


def smooth_open(points, tension=1.0):
    pts = [points[0]] + list(points) + [points[-1]]
    d = [f"M{pt(points[0])}"]
    for i in range(1, len(pts) - 2):
        d.append(_catmull_rom(pts[i - 1], pts[i], pts[i + 1], pts[i + 2], tension))
    return "".join(d)


def mirror_outline(left_half):
    """Outline given as the left half from top centre down to the chin centre;
    returns the full closed loop, symmetric about x = 0."""
    right = [(-x, y) for (x, y) in reversed(left_half[1:-1])]
    return list(left_half) + right


def taper(base, angle_deg, length, width, bend=0.0):
    """A stripe that is `width` wide at `base` and runs to a point: the basic
    brush stroke for tiger and tabby markings."""
    a = math.radians(angle_deg)
    dx, dy = math.cos(a), math.sin(a)
    nx, ny = -dy, dx
    bx, by = base
    tip = (bx + dx * length + nx * bend, by + dy * length + ny * bend)
    p1 = (bx + nx * width / 2, by + ny * width / 2)
    p2 = (bx - nx * width / 2, by - ny * width / 2)
    mid = (bx + dx * length * 0.5 + nx * bend * 0.6, by + dy * length * 0.5 + ny * bend * 0.6)
    c1 = (mid[0] + nx * width * 0.45, mid[1] + ny * width * 0.45)
    c2 = (mid[0] - nx * width * 0.45, mid[1] - ny * width * 0.45)
    return f"M{pt(p1)}Q{pt(c1)} {pt(tip)}Q{pt(c2)} {pt(p2)}Z"


def polygon(points):
    return "M" + "L".join(pt(p) for p in points) + "Z"


class Doc:
    """An SVG document being assembled: <defs> and drawing kept apart so
    gradients and clip paths can be declared from anywhere."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.defs = []
        self.items = []
        self._next = 0

    def uid(self, prefix):
        self._next += 1
        return f"{prefix}{self._next}"

    @staticmethod
    def _stops(stops):
        out = []
        for stop in stops:
            off, col = stop[0], stop[1]
            op = stop[2] if len(stop) > 2 else 1
            out.append(f'<stop offset="{num(off)}" stop-color="{col}" stop-opacity="{num(op)}"/>')
        return "".join(out)

    def linear(self, stops, x1=0, y1=0, x2=0, y2=1, user=False):
        gid = self.uid("g")
        units = ' gradientUnits="userSpaceOnUse"' if user else ""
        self.defs.append(
            f'<linearGradient id="{gid}" x1="{num(x1)}" y1="{num(y1)}" x2="{num(x2)}" '
            f'y2="{num(y2)}"{units}>{self._stops(stops)}</linearGradient>')
        return f"url(#{gid})"

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, user=False):
        gid = self.uid("g")
        units = ' gradientUnits="userSpaceOnUse"' if user else ""
        focus = ""
        if fx is not None:
            focus = f' fx="{num(fx)}" fy="{num(fy)}"'
        self.defs.append(
            f'<radialGradient id="{gid}" cx="{num(cx)}" cy="{num(cy)}" r="{num(r)}"{focus}'
            f'{units}>{self._stops(stops)}</radialGradient>')
        return f"url(#{gid})"

    def clip(self, inner):
        cid = self.uid("c")
        self.defs.append(f'<clipPath id="{cid}">{inner}</clipPath>')
        return f"url(#{cid})"

    def blur(self, std):
        fid = self.uid("f")
        self.defs.append(
            f'<filter id="{fid}" x="-50%" y="-50%" width="200%" height="200%">'
            f'<feGaussianBlur stdDeviation="{num(std)}"/></filter>')
        return f"url(#{fid})"

    def add(self, *items):
        self.items.extend(items)

    def text(self):
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.width}" '
                f'height="{self.height}" viewBox="0 0 {self.width} {self.height}">'
                f'<defs>{"".join(self.defs)}</defs>{"".join(self.items)}</svg>')


def path(d, fill="none", stroke=None, sw=None, extra=""):
    s = f'<path d="{d}" fill="{fill}"'
    if stroke:
        s += f' stroke="{stroke}" stroke-width="{num(sw)}" stroke-linejoin="round" stroke-linecap="round"'
    return s + (f" {extra}" if extra else "") + "/>"


def ellipse(cx, cy, rx, ry, fill, extra=""):
    return (f'<ellipse cx="{num(cx)}" cy="{num(cy)}" rx="{num(rx)}" ry="{num(ry)}" '
            f'fill="{fill}"' + (f" {extra}" if extra else "") + "/>")


def circle(cx, cy, r, fill, extra=""):
    return ellipse(cx, cy, r, r, fill, extra)


def group(items, extra=""):
    return f"<g {extra}>" + "".join(items) + "</g>"


def render(doc, width=None, height=None):
    """Rasterise with rsvg-convert and hand back a Pillow RGBA image."""
    width = width or doc.width
    height = height or doc.height
    png = subprocess.run(["rsvg-convert", "-w", str(width), "-h", str(height), "-f", "png"],
                         input=doc.text().encode(), stdout=subprocess.PIPE, check=True).stdout
    img = Image.open(io.BytesIO(png))
    img.load()
    return img.convert("RGBA")
