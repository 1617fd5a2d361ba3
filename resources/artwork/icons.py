"""The game's icon: a pink rounded tile showing 2048.

Large sizes are vector drawings.  At 16, 24 and 32 px a scaled-down drawing
turns the digits to mush, so those sizes are laid out pixel by pixel from
hand-drawn bitmap digits, with "20" over "48" so each digit gets room.
"""

import io
import struct

from PIL import Image

from colour import darker
from svgkit import Doc, num, path, render

PINK_TOP = "#ff86b6"
PINK_BOTTOM = "#ec4f8e"
PINK_EDGE = "#c4306c"
DIGIT = "#ffffff"

# --------------------------------------------------------------------------
# Vector digits: centre lines in a 10 x 16 box, drawn with a fat round pen,
# which gives the friendly rounded look of the game's tiles.
# --------------------------------------------------------------------------

GLYPHS = {
    "2": "M2,5C2,2.6 3.5,1.7 5,1.7C6.7,1.7 8.2,2.7 8.2,4.9C8.2,7.1 6.6,8.5 4.9,10.1L1.8,14.3H8.3",
    "0": "M5,1.7C7.2,1.7 8.3,4.2 8.3,8C8.3,11.8 7.2,14.3 5,14.3C2.8,14.3 1.7,11.8 1.7,8C1.7,4.2 2.8,1.7 5,1.7Z",
    "4": "M6.7,14.3V1.7L1.6,10.6H8.5",
    "8": "M5,1.7C6.7,1.7 7.9,2.8 7.9,4.6C7.9,6.4 6.7,7.6 5,7.6C3.3,7.6 2.1,6.4 2.1,4.6C2.1,2.8 3.3,1.7 5,1.7Z"
         "M5,7.6C7,7.6 8.3,8.9 8.3,10.9C8.3,13 7,14.3 5,14.3C3,14.3 1.7,13 1.7,10.9C1.7,8.9 3,7.6 5,7.6Z",
}
GLYPH_W, GLYPH_H, GLYPH_PEN, GLYPH_GAP = 10, 16, 3.3, 1.0


def tile_svg(size, text="2048"):
    doc = Doc(size, size)
    r = size * 0.17
    edge = max(1.0, size / 48)
    fill = doc.linear([(0, PINK_TOP), (1, PINK_BOTTOM)])
    shine = doc.linear([(0, "#ffffff", 0.35), (1, "#ffffff", 0)])
    h = edge / 2
    doc.add(f'<rect x="{num(h)}" y="{num(h)}" width="{num(size - edge)}" height="{num(size - edge)}" '
            f'rx="{num(r)}" fill="{fill}" stroke="{PINK_EDGE}" stroke-width="{num(edge)}"/>',
            f'<rect x="{num(size * 0.08)}" y="{num(size * 0.06)}" width="{num(size * 0.84)}" '
            f'height="{num(size * 0.34)}" rx="{num(r * 0.8)}" fill="{shine}"/>')
    width = len(text) * GLYPH_W + (len(text) - 1) * GLYPH_GAP
    k = size * 0.76 / width
    x0 = (size - width * k) / 2
    y0 = (size - GLYPH_H * k) / 2
    for i, ch in enumerate(text):
        x = x0 + i * (GLYPH_W + GLYPH_GAP) * k
        for dy, colour in ((size * 0.02, darker(PINK_BOTTOM, 0.3)), (0, DIGIT)):
            doc.add(f'<g transform="translate({num(x)},{num(y0 + dy)}) scale({num(k)})">'
                    + path(GLYPHS[ch], stroke=colour, sw=GLYPH_PEN) + "</g>")
    return doc


def tile(size, scale=1):
    """The tile drawn for `size` px, at `scale` times its pixels."""
    return render(tile_svg(size), size * scale, size * scale)


# --------------------------------------------------------------------------
# Hand-made small sizes
# --------------------------------------------------------------------------

FONT_3x5 = {
    "2": ["###", "..#", "###", "#..", "###"],
    "0": ["###", "#.#", "#.#", "#.#", "###"],
    "4": ["#.#", "#.#", "###", "..#", "..#"],
    "8": ["###", "#.#", "###", "#.#", "###"],
}

FONT_5x7 = {   # bold: two-pixel stems so the digits survive on a 24 px icon
    "2": [".###.", "##.##", "...##", "..##.", ".##..", "##...", "#####"],
    "0": [".###.", "##.##", "##.##", "##.##", "##.##", "##.##", ".###."],
    "4": ["...##", "..###", ".#.##", "##.##", "#####", "...##", "...##"],
    "8": [".###.", "##.##", "##.##", ".###.", "##.##", "##.##", ".###."],
}


def _rounded_tile_mask(size, radius):
    """Coverage of a rounded square, supersampled 8x8 per pixel so the
    corners are smooth without blurring the digits."""
    n = 8
    mask = Image.new("L", (size, size), 0)
    px = mask.load()
    for y in range(size):
        for x in range(size):
            hits = 0
            for sy in range(n):
                for sx in range(n):
                    fx, fy = x + (sx + 0.5) / n, y + (sy + 0.5) / n
                    cx = min(max(fx, radius), size - radius)
                    cy = min(max(fy, radius), size - radius)
                    if (fx - cx) ** 2 + (fy - cy) ** 2 <= radius * radius:
                        hits += 1
            cover = hits / (n * n)
            # A faint speck of pink in the very corner only looks like dirt.
            px[x, y] = round(255 * cover) if cover >= 0.12 else 0
    return mask


def _rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def pixel_tile(size, font, scale, radius, gap):
    """A small icon built pixel by pixel: shaded pink tile, darker rim,
    then "20" over "48" in the given bitmap font."""
    top, bottom, edge = _rgb(PINK_TOP), _rgb(PINK_BOTTOM), _rgb(PINK_EDGE)
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    px = img.load()
    for y in range(size):
        t = y / (size - 1)
        row = tuple(round(top[i] + (bottom[i] - top[i]) * t) for i in range(3))
        for x in range(size):
            px[x, y] = row + (255,)
    # Rim: pixels whose neighbour falls outside the rounded square.
    mask = _rounded_tile_mask(size, radius)
    inside = mask.load()
    for y in range(size):
        for x in range(size):
            if inside[x, y] < 255 or any(
                    not (0 <= x + dx < size and 0 <= y + dy < size) or inside[x + dx, y + dy] < 128
                    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                px[x, y] = edge + (255,)
    gw = len(font["2"][0]) * scale
    gh = len(font["2"]) * scale
    x0 = (size - (2 * gw + gap)) // 2
    y0 = (size - (2 * gh + gap)) // 2
    shadow = _rgb(darker(PINK_BOTTOM, 0.3))
    for row, pair in enumerate(("20", "48")):
        for col, ch in enumerate(pair):
            ox, oy = x0 + col * (gw + gap), y0 + row * (gh + gap)
            for layer, colour in ((1, shadow), (0, (255, 255, 255))):
                if layer and size < 24:
                    continue          # no room for a drop shadow at 16 px
                for gy, line in enumerate(font[ch]):
                    for gx, bit in enumerate(line):
                        if bit != "#":
                            continue
                        for sy in range(scale):
                            for sx in range(scale):
                                x, y = ox + gx * scale + sx, oy + gy * scale + sy + layer
                                px[x, y] = colour + (255,)
    img.putalpha(mask)
    return img


def small_icons():
    return {
        16: pixel_tile(16, FONT_3x5, 1, 3.2, 2),
        24: pixel_tile(24, FONT_5x7, 1, 4.5, 2),
        32: pixel_tile(32, FONT_3x5, 2, 5.5, 2),
    }


# --------------------------------------------------------------------------
# Windows .ico: classic 32-bit BMP entries up to 128 px, so old loaders can
# read them, and the 256 px picture PNG-compressed, the form Windows (Vista
# and later) expects at that size for Explorer's large views and high-DPI
# displays.
# --------------------------------------------------------------------------

def _bmp_entry(img):
    w, h = img.size
    rgba = img.convert("RGBA")
    px = rgba.load()
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    xor = bytearray()
    for y in range(h - 1, -1, -1):           # bottom-up rows
        for x in range(w):
            r, g, b, a = px[x, y]
            xor += bytes((b, g, r, a))
    stride = ((w + 31) // 32) * 4            # 1-bit rows padded to 4 bytes
    mask = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray(stride)
        for x in range(w):
            if px[x, y][3] == 0:             # 1 = transparent for old loaders
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    data = header + bytes(xor) + bytes(mask)
    return header[:20] + struct.pack("<I", len(xor) + len(mask)) + data[24:]


def _png_entry(img):
    data = io.BytesIO()
    # Pillow writes no time or text chunks unless asked, so this is stable.
    img.convert("RGBA").save(data, "PNG", optimize=True)
    return data.getvalue()


def ico_bytes(images):
    """images: list of square RGBA images, written in the order given."""
    entries = [_png_entry(im) if im.size[0] >= 256 else _bmp_entry(im) for im in images]
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for im, data in zip(images, entries):
        w, h = im.size
        out += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for data in entries:
        out += data
    return bytes(out)


ICO_SIZES = (96, 64, 48, 32, 24, 16, 128)

# The vector drawing's sizes in the desktop's icon theme, the largest last.
DESKTOP_SIZES = (48, 64, 128, 256)

# The window icon's sizes whose double has no drawing of its own among the
# sizes above: a screen of twice the density shows them from a @2x file.
DOUBLED_SIZES = (48,)


def favicon_ico(small):
    return ico_bytes([small[s] if s in small else tile(s) for s in ICO_SIZES])


def program_ico(small):
    """The Windows program's and installer's icon: the window icon's
    pictures and a 256 px one for Explorer's large views."""
    return ico_bytes([small[s] if s in small else tile(s) for s in ICO_SIZES + (256,)])


