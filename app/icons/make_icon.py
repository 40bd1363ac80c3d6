#!/usr/bin/env python3
"""Draws the program's icon (a folder with a small tree of entries under it).

The 16 by 16 image is drawn pixel by pixel (PIXELS) and written as tresvane.ico (a 256-colour and
a 32-bit image) and hicolor/16x16/tresvane.png. The larger sizes of the hicolor theme (32, 48,
64, 128, 256) are the same design drawn from shapes on the same 16-unit grid, with outlines and
lines that grow more slowly than the image so that the larger icons do not look coarse. Every
shape is an axis-aligned rectangle, so each pixel's coverage is computed exactly (no sampling)."""

import struct
import zlib
from pathlib import Path

PIXELS = [
    ".OOOO...........",
    "OYYYYOOOOOO.....",
    "OYYYYYYYYYO.....",
    "OYYYYYYYYYO.....",
    "OOOOOOOOOOO.....",
    "..K.............",
    "..K....BBBBBBB..",
    "..KKKKKBWWWWWB..",
    "..K....BBBBBBB..",
    "..K.............",
    "..K....OOO......",
    "..KKKKKOYYOOOOO.",
    "..K....OYYYYYYO.",
    "..K....OOOOOOOO.",
    "..K.............",
    "..KKKKKBBBBBBB..",
]

COLOURS = {
    ".": None,
    "O": (150, 100, 20),
    "Y": (245, 200, 70),
    "K": (70, 70, 70),
    "B": (50, 100, 190),
    "W": (255, 255, 255),
}
SIZE = 16
THEME_SIZES = (16, 32, 48, 64, 128, 256)


def rgba(ch):
    colour = COLOURS[ch]
    return (0, 0, 0, 0) if colour is None else (*colour, 255)


def and_mask():
    rows = []
    for row in reversed(PIXELS):
        bits = 0
        for x, ch in enumerate(row):
            if COLOURS[ch] is None:
                bits |= 1 << (15 - x)
        rows.append(struct.pack(">H", bits) + b"\0\0")
    return b"".join(rows)


def info_header(bit_count, image_size, colours_used):
    return struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, bit_count, 0, image_size, 0, 0,
                       colours_used, 0)


def bmp_8bit():
    keys = list(COLOURS)
    palette = b""
    for i in range(256):
        colour = COLOURS[keys[i]] if i < len(keys) else None
        r, g, b = colour if colour else (0, 0, 0)
        palette += bytes((b, g, r, 0))
    pixels = b"".join(bytes(keys.index(ch) for ch in row) for row in reversed(PIXELS))
    mask = and_mask()
    return info_header(8, len(pixels) + len(mask), 256) + palette + pixels + mask


def bmp_32bit():
    pixels = b""
    for row in reversed(PIXELS):
        for ch in row:
            r, g, b, a = rgba(ch)
            pixels += bytes((b, g, r, a))
    mask = and_mask()
    return info_header(32, len(pixels) + len(mask), 0) + pixels + mask


def ico(images):
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries, data = b"", b""
    for bit_count, image in images:
        entries += struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, bit_count, len(image), offset)
        data += image
        offset += len(image)
    return header + entries + data


def png(size, rows):
    """rows: `size` rows of `size` RGBA tuples."""
    raw = b"".join(b"\0" + b"".join(bytes(px) for px in row) for row in rows)

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def pixel_rows():
    return [[rgba(ch) for ch in row] for row in PIXELS]


def boxed(x0, y0, x1, y1, outline, fill, stroke):
    """A box on the unit grid: its outline `stroke` units wide, then its fill."""
    shapes = [(x0, y0, x1, y1, outline)]
    if fill is not None:
        shapes.append((x0 + stroke, y0 + stroke, x1 - stroke, y1 - stroke, fill))
    return shapes


def design(size):
    """The icon's shapes, in drawing order, as (x0, y0, x1, y1, colour) on the 16-unit grid.

    The same parts as PIXELS: the folder at the top, the tree's trunk with three branches, an
    entry box, a small folder and the top of a third entry cut by the icon's lower edge."""
    unit = size / SIZE
    # One unit at 16 px; thinner in units as the icon grows, never below one pixel.
    stroke = max(1.0, unit * 0.55) / unit
    line = max(1.0, unit * 0.6) / unit
    O, Y, K, B, W = (COLOURS[c] for c in "OYKBW")
    shapes = []
    # The folder: its tab, then its body over it; the tab's fill runs on into the body's.
    shapes += boxed(0, 0, 5.5, 2, O, Y, stroke)
    shapes += boxed(0, 1, 11, 5, O, Y, stroke)
    shapes += [(stroke, 0.99, 5.5 - stroke, 1.01 + stroke, Y)]
    # The tree: a trunk from under the folder to the lower edge, and a branch to each entry.
    middle = 2.5
    shapes += [(middle - line / 2, 5, middle + line / 2, 16, K)]
    for y in (7.5, 11.5, 15.5):
        shapes += [(middle - line / 2, y - line / 2, 7, y + line / 2, K)]
    # A file entry: a white box with a blue outline.
    shapes += boxed(7, 6, 14, 9, B, W, stroke)
    # A small folder: tab and body, drawn as the large one.
    shapes += boxed(7, 10, 10.5, 12, O, Y, stroke)
    shapes += boxed(7, 11, 15, 14, O, Y, stroke)
    shapes += [(7 + stroke, 10.99, 10.5 - stroke, 11.01 + stroke, Y)]
    # The third entry, cut by the lower edge.
    shapes += boxed(7, 15, 14, 18, B, W, stroke)
    return shapes


def render(size):
    unit = size / SIZE
    canvas = [[[0.0, 0.0, 0.0, 0.0] for _ in range(size)] for _ in range(size)]
    for x0, y0, x1, y1, colour in design(size):
        px0, py0, px1, py1 = x0 * unit, y0 * unit, x1 * unit, y1 * unit
        for py in range(max(0, int(py0)), min(size, int(py1) + 1)):
            cover_y = min(py + 1, py1) - max(py, py0)
            if cover_y <= 0:
                continue
            for px in range(max(0, int(px0)), min(size, int(px1) + 1)):
                cover = cover_y * (min(px + 1, px1) - max(px, px0))
                if cover <= 0:
                    continue
                # Source over destination, premultiplied.
                dst = canvas[py][px]
                keep = 1 - cover
                for i in range(3):
                    dst[i] = colour[i] / 255 * cover + dst[i] * keep
                dst[3] = cover + dst[3] * keep
    rows = []
    for row in canvas:
        out = []
        for r, g, b, a in row:
            if a <= 0:
                out.append((0, 0, 0, 0))
            else:
                out.append(tuple(min(255, round(v / a * 255)) for v in (r, g, b))
                           + (round(a * 255),))
        rows.append(out)
    return rows


if __name__ == "__main__":
    here = Path(__file__).resolve().parent
    (here / "tresvane.ico").write_bytes(ico([(8, bmp_8bit()), (32, bmp_32bit())]))
    for size in THEME_SIZES:
        folder = here / "hicolor" / f"{size}x{size}"
        folder.mkdir(parents=True, exist_ok=True)
        rows = pixel_rows() if size == SIZE else render(size)
        (folder / "tresvane.png").write_bytes(png(size, rows))
