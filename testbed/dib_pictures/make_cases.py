#!/usr/bin/env python3
"""Writes the TIFF cases of the test picture module (dib_pictures.dll) into cases/.

Run once after a change and commit the output (standard library only):
    python3 testbed/dib_pictures/make_cases.py
"""
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "cases")
SHORT, LONG, RATIONAL = 3, 4, 5

# 4 x 3 RGB picture: pixel (x, y) = (40 x + 1, 60 y + 2, 10 x + 20 y + 3)
RGB_4X3 = bytes(v for y in range(3) for x in range(4) for v in (40 * x + 1, 60 * y + 2, 10 * x + 20 * y + 3))


def tiff(strip, width, height, samples, order="<", next_ifd=0, extra_tags=0, denominator=1, cut=0):
    tags = [
        (256, LONG, 1, width),
        (257, LONG, 1, height),
        (258, SHORT, samples, struct.pack(order + "%dH" % samples, *([8] * samples))),
        (259, SHORT, 1, 1),
        (262, SHORT, 1, 2),
        (273, LONG, 1, None),
        (277, SHORT, 1, samples),
        (278, LONG, 1, height),
        (279, LONG, 1, len(strip)),
        (282, RATIONAL, 1, struct.pack(order + "II", 96, denominator)),
        (283, RATIONAL, 1, struct.pack(order + "II", 96, 1)),
        (284, SHORT, 1, 1),
    ]
    if samples == 4:
        tags.append((338, SHORT, 1, 1))
    tags += [(400 + i, SHORT, 1, 0) for i in range(extra_tags)]
    extra_at = 8 + 2 + 12 * len(tags) + 4
    extra, placed = b"", {}
    for tag, _, _, payload in tags:
        if isinstance(payload, bytes) and len(payload) > 4:
            placed[tag] = extra_at + len(extra)
            extra += payload
    strip_at = extra_at + len(extra)
    ifd = struct.pack(order + "H", len(tags))
    for tag, typ, count, payload in tags:
        if tag == 273:
            payload = strip_at
        if tag in placed:
            field = struct.pack(order + "I", placed[tag])
        elif isinstance(payload, bytes):
            field = payload.ljust(4, b"\0")
        elif typ == SHORT:
            field = struct.pack(order + "HH", payload, 0)
        else:
            field = struct.pack(order + "I", payload)
        ifd += struct.pack(order + "HHI", tag, typ, count) + field
    ifd += struct.pack(order + "I", next_ifd)
    magic = b"MM\0*" if order == ">" else b"II*\0"
    data = magic + struct.pack(order + "I", 8) + ifd + extra + strip
    return data[: len(data) - cut]


CASES = {
    "rgb_little_endian.tif": tiff(RGB_4X3, 4, 3, 3),
    "rgb_big_endian.tif": tiff(RGB_4X3, 4, 3, 3, order=">"),
    "second_directory.tif": tiff(RGB_4X3, 4, 3, 3, next_ifd=8),
    "entries_33.tif": tiff(RGB_4X3, 4, 3, 3, extra_tags=33 - 12),
    "truncated_strip.tif": tiff(RGB_4X3, 4, 3, 3, cut=1),
    "zero_denominator.tif": tiff(RGB_4X3, 4, 3, 3, denominator=0),
    "premultiplied_pixel.tif": tiff(bytes((64, 32, 16, 128)), 1, 1, 4),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, data in CASES.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
