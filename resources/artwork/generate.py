#!/usr/bin/python3
"""Draw all of Numbrava's pictures into resources/MainWindow/Resources/.

    ./generate                         # regenerate everything in place
    ./generate --out DIR               # write somewhere else
    ./generate --contact-sheet X.png   # also lay everything out on one page

Runs with Debian's python3 (python3-pil) and rsvg-convert (librsvg2-bin).
The output is byte-for-byte reproducible: no random numbers without a fixed
seed, no timestamps, no metadata chunks.
"""

import argparse
import os
import sys

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # keep the source tree free of __pycache__

import characters  # noqa: E402
import felines  # noqa: E402
import icons  # noqa: E402
from svgkit import render  # noqa: E402

DEFAULT_OUT = os.path.join(HERE, "..", "MainWindow", "Resources")


def save_png(img, filename, mode):
    # Pillow writes no time or text chunks unless asked, so this is stable.
    img.convert(mode).save(filename, "PNG", optimize=True)


def save_jpeg(img, filename, quality=90):
    img.convert("RGB").save(filename, "JPEG", quality=quality, optimize=True, progressive=True)


# Every picture the game shows is also drawn at twice its pixels, in a file
# named as Qt names the version for screens of twice the density.
DOUBLE = "@2x"

# A 2x portrait's pixels are half the size on the screen, and so are the
# JPEG's artefacts: a lower quality looks the same and keeps the resources
# small.
DOUBLE_JPEG_QUALITY = 85


def write_kitties(out):
    folder = os.path.join(out, "kitties")
    os.makedirs(folder, exist_ok=True)
    for number, cat in enumerate(felines.SERIES, start=1):
        doc = felines.portrait(cat)
        save_jpeg(render(doc), os.path.join(folder, f"{number}.jpg"))
        save_jpeg(render(doc, 2 * doc.width, 2 * doc.height),
                  os.path.join(folder, f"{number}{DOUBLE}.jpg"), DOUBLE_JPEG_QUALITY)


def write_icons(out):
    small = icons.small_icons()
    for size, img in small.items():
        save_png(img, os.path.join(out, f"favicon_{size}.png"), "RGBA")
    save_png(icons.tile(120), os.path.join(out, "T2048_pink.png"), "RGBA")
    save_png(icons.tile(120, 2), os.path.join(out, f"T2048_pink{DOUBLE}.png"), "RGBA")
    with open(os.path.join(out, "favicon.ico"), "wb") as f:
        f.write(icons.favicon_ico(small))
    with open(os.path.join(out, "numbrava.ico"), "wb") as f:
        f.write(icons.program_ico(small))


def write_desktop_icons(out):
    """The larger sizes and the drawing itself, for the desktop's icon theme;
    the installed game takes them with the small sizes above."""
    for size in icons.DESKTOP_SIZES:
        save_png(icons.tile(size), os.path.join(out, f"favicon_{size}.png"), "RGBA")
    for size in icons.DOUBLED_SIZES:
        save_png(icons.tile(size, 2), os.path.join(out, f"favicon_{size}{DOUBLE}.png"), "RGBA")
    with open(os.path.join(out, "favicon.svg"), "w", encoding="utf-8") as f:
        f.write(icons.tile_svg(icons.DESKTOP_SIZES[-1]).text() + "\n")


def write_characters(out):
    for scale, suffix in ((1, ""), (2, DOUBLE)):
        save_png(characters.win(scale), os.path.join(out, f"win_300{suffix}.png"), "RGBA")
        save_png(characters.lose(scale), os.path.join(out, f"lose_300{suffix}.png"), "LA")
        save_png(characters.professor(scale), os.path.join(out, f"help_128{suffix}.png"), "LA")
        save_png(characters.error_sign(scale), os.path.join(out, f"error{suffix}.png"), "RGBA")


def _checker(w, h):
    """Grey checkerboard, so transparent areas show on the contact sheet."""
    img = Image.new("RGBA", (w, h), (255, 255, 255, 255))
    px = img.load()
    for y in range(h):
        for x in range(w):
            if (x // 8 + y // 8) % 2:
                px[x, y] = (226, 226, 226, 255)
    return img


def contact_sheet(out, filename):
    """Every picture on one page: the cats at 128 px and at 64 px (the
    smallest the side panels show them), then icons and characters."""
    cats = [Image.open(os.path.join(out, "kitties", f"{n}.jpg")).convert("RGBA") for n in range(1, 17)]
    names = ["favicon_16.png", "favicon_24.png", "favicon_32.png", "favicon_48.png",
             "favicon_64.png", "favicon_128.png", "favicon_256.png", "T2048_pink.png",
             "win_300.png", "lose_300.png", "help_128.png", "error.png"]
    others = [Image.open(os.path.join(out, name)).convert("RGBA") for name in names]
    width = max(8 * 136 + 8, 8 + sum((im.width * 4 if im.width <= 32 else im.width) + 10 for im in others))
    sheet = Image.new("RGBA", (width, 2 * 136 + 80 + 320 + 16), (255, 255, 255, 255))
    for i, img in enumerate(cats):
        sheet.alpha_composite(img.resize((128, 128), Image.LANCZOS), (8 + (i % 8) * 136, 8 + (i // 8) * 136))
        sheet.alpha_composite(img.resize((64, 64), Image.LANCZOS), (8 + i * 68, 8 + 2 * 136))
    y = 2 * 136 + 80
    x = 8
    for img in others:
        back = _checker(img.width, img.height)
        back.alpha_composite(img)
        sheet.alpha_composite(back, (x, y))
        if img.width <= 32:   # also blown up 4x, to judge the pixels
            big = back.resize((img.width * 4, img.height * 4), Image.NEAREST)
            sheet.alpha_composite(big, (x, y + 40))
            x += img.width * 4 + 10
        else:
            x += img.width + 10
    sheet.convert("RGB").save(filename)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", default=DEFAULT_OUT, help="resource folder to write into")
    parser.add_argument("--contact-sheet", metavar="PNG", help="also write an overview picture here")
    args = parser.parse_args()
    out = os.path.normpath(args.out)
    os.makedirs(out, exist_ok=True)
    write_kitties(out)
    write_icons(out)
    write_desktop_icons(out)
    write_characters(out)
    if args.contact_sheet:
        contact_sheet(out, args.contact_sheet)


if __name__ == "__main__":
    main()
