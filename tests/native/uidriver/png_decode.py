#!/usr/bin/python3
"""Independent reader for the test screenshots: checks the signature and every chunk's
CRC, inflates the image data with zlib (which checks the Adler-32) and undoes the row
filters. Prints "width height" and the RGB bytes in hex; exits 1 on any fault."""
import struct
import sys
import zlib


def fail(why):
    print("bad png: " + why)
    sys.exit(1)


def main(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail("signature")
    at, idat, header, ended = 8, b"", None, False
    while at < len(data):
        if at + 12 > len(data):
            fail("truncated chunk")
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        (crc,) = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
        if zlib.crc32(kind + body) != crc:
            fail("crc of " + kind.decode("latin-1"))
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            ended = True
            at += 12 + length
            break
        at += 12 + length
    if not ended or at != len(data):
        fail("IEND not last")
    if header is None:
        fail("no IHDR")
    width, height, depth, colour, method, filtering, interlace = header
    if (depth, colour, method, filtering, interlace) != (8, 2, 0, 0, 0):
        fail("not 8-bit RGB")
    raw = zlib.decompress(idat)
    stride = width * 3
    if len(raw) != (stride + 1) * height:
        fail("image data size")
    pixels = bytearray()
    for y in range(height):
        row = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        if row[0] != 0:
            fail("row filter")
        pixels += row[1:]
    print(width, height)
    print(pixels.hex())


main(sys.argv[1])
