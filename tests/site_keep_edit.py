#!/usr/bin/env python3
"""Changes to a generated board's file database, as a sysop's day makes them.

  site_keep_edit.py <board> gain <area> <name> <YYYY-MM-DD>
      the area gains a file: a record after its last one, with its own
      description at the end of the area's TXT file
  site_keep_edit.py <board> describe <area>
      the first letter of the area's first description changes case
  site_keep_edit.py <board> delete <area> <entry>
      the entry (from 1) is marked deleted
"""
import os
import struct
import sys

HDR_SIZE = 194
IDX_SIZE = 41
NAME = 0
FILE_DATE = 61
UPLOAD_DATE = 57
ATTRIBUTE = 71
HDR_POINTER = 170
IDX_UPLOAD_DATE = 13
IDX_POINTER = 37
DELETED = 0x01


def paths(board, area):
    return [os.path.join(board, "FDB", kind, "FDB%d.%s" % (area, kind)) for kind in ("HDR", "IDX", "TXT")]


def dos_date(day):
    year, month, date = (int(part) for part in day.split("-"))
    return ((year - 1980) << 25) | (month << 21) | (date << 16) | (12 << 11)


def gain(board, area, name, day):
    hdr, idx, txt = paths(board, area)
    with open(hdr, "rb") as f:
        records = f.read()
    with open(idx, "rb") as f:
        index = f.read()
    record = bytearray(records[-HDR_SIZE:])
    entry = bytearray(index[-IDX_SIZE:])
    pointer = os.path.getsize(txt)
    packed = name.encode("ascii")
    record[NAME:NAME + 13] = bytes([len(packed)]) + packed.ljust(12, b"\0")
    entry[NAME:NAME + 13] = record[NAME:NAME + 13]
    struct.pack_into("<I", record, FILE_DATE, dos_date(day))
    struct.pack_into("<I", record, UPLOAD_DATE, dos_date(day))
    struct.pack_into("<I", entry, IDX_UPLOAD_DATE, dos_date(day))
    struct.pack_into("<i", record, HDR_POINTER, pointer)
    struct.pack_into("<i", entry, IDX_POINTER, pointer)
    record[ATTRIBUTE] &= ~DELETED & 0xFF
    with open(hdr, "ab") as f:
        f.write(record)
    with open(idx, "ab") as f:
        f.write(entry)
    with open(txt, "ab") as f:
        f.write(b"A file uploaded today\x00")


def describe(board, area):
    txt = paths(board, area)[2]
    with open(txt, "r+b") as f:
        text = bytearray(f.read())
        for i, byte in enumerate(text):
            if 65 <= byte <= 90 or 97 <= byte <= 122:
                text[i] = byte ^ 0x20
                break
        f.seek(0)
        f.write(text)


def delete(board, area, entry):
    hdr = paths(board, area)[0]
    with open(hdr, "r+b") as f:
        f.seek((entry - 1) * HDR_SIZE + ATTRIBUTE)
        attribute = f.read(1)[0]
        f.seek((entry - 1) * HDR_SIZE + ATTRIBUTE)
        f.write(bytes([attribute | DELETED]))


def main():
    board, what = sys.argv[1], sys.argv[2]
    if what == "gain":
        gain(board, int(sys.argv[3]), sys.argv[4], sys.argv[5])
    elif what == "describe":
        describe(board, int(sys.argv[3]))
    elif what == "delete":
        delete(board, int(sys.argv[3]), int(sys.argv[4]))
    else:
        sys.exit("unknown change " + what)


if __name__ == "__main__":
    main()
