#!/usr/bin/env python3
"""Prints the application manifest embedded in a Windows module (resource type
RT_MANIFEST, id 1 for a program, 2 for a library), read from the module's resource
directory. Exit status 1 when the module has no such resource.
    pe_manifest.py MODULE [ID]"""
import struct
import sys

RT_MANIFEST = 24


def main():
    data = open(sys.argv[1], "rb").read()
    wanted = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        sys.exit("not a PE module")
    sections = struct.unpack_from("<H", data, pe + 6)[0]
    optional_size = struct.unpack_from("<H", data, pe + 20)[0]
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)
    resource_rva, _ = struct.unpack_from("<II", data, directories + 2 * 8)
    if resource_rva == 0:
        sys.exit(1)
    table = optional + optional_size

    def offset_of(rva):
        for i in range(sections):
            _, vsize, vaddr, rawsize, rawptr = struct.unpack_from("<8sIIII", data, table + 40 * i)
            if vaddr <= rva < vaddr + max(vsize, rawsize):
                return rawptr + rva - vaddr
        raise ValueError("address outside every section")

    base = offset_of(resource_rva)

    def entries(directory):
        named, ids = struct.unpack_from("<HH", data, base + directory + 12)
        for i in range(named + ids):
            name, target = struct.unpack_from("<II", data, base + directory + 16 + 8 * i)
            yield name, target

    def find(directory, ident):
        for name, target in entries(directory):
            if not name & 0x80000000 and name == ident:
                return target
        return None

    types = find(0, RT_MANIFEST)
    if types is None or not types & 0x80000000:
        sys.exit(1)
    ids = find(types & 0x7FFFFFFF, wanted)
    if ids is None or not ids & 0x80000000:
        sys.exit(1)
    languages = list(entries(ids & 0x7FFFFFFF))
    if not languages:
        sys.exit(1)
    rva, size = struct.unpack_from("<II", data, base + (languages[0][1] & 0x7FFFFFFF))
    start = offset_of(rva)
    sys.stdout.write(data[start:start + size].decode("utf-8", "replace"))


if __name__ == "__main__":
    main()
