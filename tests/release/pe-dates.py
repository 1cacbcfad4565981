#!/usr/bin/env python3
"""Prints every date field of a PE image that a build could fill in: the file
header's TimeDateStamp, and those of the export, resource and debug
directories (each resource directory of the tree carries one) and of the
version resource's fixed file info. Usage: pe-dates.py IMAGE"""
import struct
import sys

data = open(sys.argv[1], "rb").read()
pe = struct.unpack_from("<I", data, 0x3C)[0]
assert data[pe:pe + 4] == b"PE\0\0", "no PE header"
sections_count, = struct.unpack_from("<H", data, pe + 6)
optional_size, = struct.unpack_from("<H", data, pe + 20)
print("file header", struct.unpack_from("<I", data, pe + 8)[0])
optional = pe + 24
magic, = struct.unpack_from("<H", data, optional)
directories = optional + (96 if magic == 0x10B else 112)
count, = struct.unpack_from("<I", data, directories - 4)
sections = []
for i in range(sections_count):
    at = optional + optional_size + 40 * i
    size, address, raw_size, raw = struct.unpack_from("<IIII", data, at + 8)
    sections.append((address, max(size, raw_size), raw))


def offset(rva):
    for address, size, raw in sections:
        if address <= rva < address + size:
            return raw + rva - address
    raise ValueError("rva %#x outside the sections" % rva)


def directory(index):
    if index >= count:
        return 0, 0
    return struct.unpack_from("<II", data, directories + 8 * index)


rva, size = directory(0)
if size:
    print("export directory", struct.unpack_from("<I", data, offset(rva) + 4)[0])

rva, size = directory(2)
if size:
    base = offset(rva)

    def walk(at, depth, path):
        stamp, = struct.unpack_from("<I", data, at + 4)
        print("resource directory %s" % ("/".join(path) or "root"), stamp)
        named, numbered = struct.unpack_from("<HH", data, at + 12)
        for i in range(named + numbered):
            name, target = struct.unpack_from("<II", data, at + 16 + 8 * i)
            label = "name" if name & 0x80000000 else str(name)
            if target & 0x80000000:
                walk(base + (target & 0x7FFFFFFF), depth + 1, path + [label])
            elif path and path[0] == "16":  # RT_VERSION: VS_FIXEDFILEINFO's date
                data_rva, = struct.unpack_from("<I", data, base + target)
                block = offset(data_rva)
                fixed = data.find(struct.pack("<I", 0xFEEF04BD), block, block + 200)
                if fixed >= 0:
                    high, low = struct.unpack_from("<II", data, fixed + 44)
                    print("version resource file date", (high << 32) | low)

    walk(base, 0, [])

rva, size = directory(6)
for i in range(size // 28 if size else 0):
    print("debug directory", struct.unpack_from("<I", data, offset(rva) + 28 * i + 4)[0])
