#!/usr/bin/env python3
"""Copies an OpenType/TrueType font, renaming its family in the 'name' table.

Usage: rename_font_family.py SOURCE TARGET OLD=NEW [OLD=NEW ...]

Each NEW must be as long as its OLD, so the names are replaced in place and no
other table moves; the 'name' table's checksum is recomputed. Fails when an OLD
name does not occur, so a changed source font cannot slip through unrenamed.
"""
import struct
import sys


def checksum(data: bytes) -> int:
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(f">{len(data) // 4}L", data)) & 0xFFFFFFFF


def main(source, target, *renames):
    font = bytearray(open(source, "rb").read())
    (num_tables,) = struct.unpack_from(">H", font, 4)
    for i in range(num_tables):
        entry = 12 + 16 * i
        tag, _, offset, length = struct.unpack_from(">4sLLL", font, entry)
        if tag == b"name":
            break
    else:
        sys.exit(f"{source}: no name table")

    table = bytes(font[offset:offset + length])
    for rename in renames:
        old, new = rename.split("=", 1)
        if len(old) != len(new):
            sys.exit(f"'{new}' must be as long as '{old}'")
        found = False
        for encoding in ("utf-16-be", "latin-1"):
            if old.encode(encoding) in table:
                table = table.replace(old.encode(encoding), new.encode(encoding))
                found = True
        if not found:
            sys.exit(f"{source}: no name '{old}'")

    font[offset:offset + length] = table
    struct.pack_into(">L", font, entry + 4, checksum(table))
    open(target, "wb").write(font)


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
