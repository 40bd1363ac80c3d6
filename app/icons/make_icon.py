#!/usr/bin/env python3
"""Draws the program's 16 by 16 icon (a folder with a small tree of entries under it) and writes
it as tresvane.ico (a 256-colour and a 32-bit image) and tresvane.png."""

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


def png():
    raw = b"".join(b"\0" + b"".join(bytes(rgba(ch)) for ch in row) for row in PIXELS)

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    here = Path(__file__).resolve().parent
    (here / "tresvane.ico").write_bytes(ico([(8, bmp_8bit()), (32, bmp_32bit())]))
    (here / "tresvane.png").write_bytes(png())
