#!/usr/bin/env python3
"""Prints the calls the installation library stand-in logged, one line each:
name|ProgramFolder|Environment|PrintName|IDS_USBString|DefaultDataType|TmpDepFiles|PortName|StatusMonitorFile|Connection|SetAsDefault
Each logged call is a 32-byte name and the 5220 bytes of the record the library got."""
import struct
import sys

RECORD = 5220
FIELDS = [(0x400, 1024), (0xEA0, 32), (0xD40, 64), (0xDC0, 128), (0xF80, 32), (0x800, 1280), (0x1040, 1056),
          (0xFE0, 96)]


def text(record, offset, width):
    field = record[offset:offset + width]
    end = field.find(b"\0")
    if end < 0:
        return "<no NUL>"
    if any(field[end:]):
        return "<bytes after NUL>"
    return field[:end].decode("latin-1")


try:
    data = open(sys.argv[1], "rb").read()
except OSError:
    data = b""
if len(data) % (32 + RECORD):
    print("torn log of %d bytes" % len(data))
for start in range(0, len(data) - len(data) % (32 + RECORD), 32 + RECORD):
    name = data[start:start + 32].rstrip(b"\0").decode("latin-1")
    record = data[start + 32:start + 32 + RECORD]
    connection, default = struct.unpack_from("<hh", record, 0x1460)
    reserved_zero = not any(record[:0x400])
    parts = [name] + [text(record, o, w) for o, w in FIELDS] + [str(connection), str(default)]
    if not reserved_zero:
        parts.append("<first 1024 bytes not zero>")
    print("|".join(parts))
