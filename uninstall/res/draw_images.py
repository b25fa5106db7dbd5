#!/usr/bin/env python3
"""Draws the uninstaller's bitmaps and icon (24-bit, magenta 0xFF00FF as the mask colour).

printers_small.bmp (8 images, 18x18) and printers_large.bmp (8 images, 32x32): a printer,
with a star for the default printer (bit 1), a cable for a connection (bit 2) and a veil
for a masked printer (bit 4). checklist.bmp (3 images, 16x16): pending, done, current.
drvremove.ico: the printer with a red cross.
"""
import struct
import sys

MASK = (255, 0, 255)


def bmp(width, height, pixel):
    row = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):
        line = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            line += bytes((b, g, r))
        line += b"\0" * (row - width * 3)
        data += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + bytes(data)


def printer(x, y, size, flags):
    s = size / 16.0
    u, v = x / s, y / s
    if flags & 1 and u < 5 and v < 5 and abs(u - 2.5) + abs(v - 2.5) < 2.6:
        return (230, 180, 0)
    if flags & 2 and v > 13 and 6 < u < 10:
        return (0, 120, 0)
    if 4 <= u < 12 and 2 <= v < 6:
        return (250, 250, 250)
    if 1 <= u < 15 and 6 <= v < 12:
        c = (90, 90, 110) if not flags & 4 else (150, 110, 170)
        return (40, 200, 40) if 12 <= u < 14 and 7 <= v < 8 else c
    if 3 <= u < 13 and 12 <= v < 14:
        return (250, 250, 250)
    return MASK


def strip(size, count, draw):
    return bmp(size * count, size, lambda x, y: draw(x % size, y, size, x // size))


def check(x, y, size, state):
    if state == 0:
        return (160, 160, 160) if (x - 7.5) ** 2 + (y - 7.5) ** 2 < 12 else MASK
    if state == 1:
        on = abs(y - (13 - abs(x - 6) if x < 6 else 13 - (x - 6))) < 1.6 and 2 <= x <= 14
        return (0, 150, 0) if on else MASK
    return (0, 80, 220) if 3 <= x <= 12 and abs(y - 7.5) < (12.5 - x) / 1.5 else MASK


def icon():
    size = 32
    image = bmp(size, size, lambda x, y: (200, 0, 0) if abs(x - y) < 2 or abs(x + y - 31) < 2 else
                (255, 255, 255) if printer(x, y, size, 0) == MASK else printer(x, y, size, 0))
    pixels = image[54:]
    mask_row = 4
    andmask = b"\0" * (mask_row * size)
    dib = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 24, 0, len(pixels) + len(andmask), 0, 0, 0, 0)
    body = dib + pixels + andmask
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", size, size, 0, 0, 1, 24, len(body), 22) + body


def main(out):
    files = {
        "printers_small.bmp": strip(18, 8, printer),
        "printers_large.bmp": strip(32, 8, printer),
        "checklist.bmp": strip(16, 3, check),
        "drvremove.ico": icon(),
    }
    for name, data in files.items():
        with open(f"{out}/{name}", "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else ".")
