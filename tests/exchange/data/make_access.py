#!/usr/bin/env python3
"""Writes zahlungen_jet4.mdb (Access 2000-2003) and zahlungen_ace.accdb (Access
2007) from the public description of the Jet 4 file format (mdbtools'
HACKING.md), so that the Access reader meets databases that this program did
not write. Both hold the same tables; ACE files differ from Jet 4 files only
in their version mark as far as these tables go. Run it in this folder.

The layout, in pages of 4096 bytes:
  0  database definition page (partly RC4-scrambled with a fixed key)
  1  data page holding the tables' page usage maps as rows
  2  table definition of MSysObjects, the catalog
  3  the catalog's rows
  4  table definition of "Zahlungen"
  5  its rows
  6  table definition of "Leer", a table without rows
"""

import datetime
import struct

PAGE = 4096


def rc4(key, data):
    s = list(range(256))
    j = 0
    for i in range(256):
        j = (j + s[i] + key[i % len(key)]) & 0xFF
        s[i], s[j] = s[j], s[i]
    out = bytearray()
    i = j = 0
    for byte in data:
        i = (i + 1) & 0xFF
        j = (j + s[i]) & 0xFF
        s[i], s[j] = s[j], s[i]
        out.append(byte ^ s[(s[i] + s[j]) & 0xFF])
    return bytes(out)


def header_page(version, signature):
    page = bytearray(PAGE)
    page[0:4] = b"\x00\x01\x00\x00"
    page[4:20] = signature
    struct.pack_into("<I", page, 0x14, version)
    plain = bytearray(128)  # the bytes from 0x18, before scrambling
    struct.pack_into("<H", plain, 0x3C - 0x18, 1252)  # code page
    struct.pack_into("<I", plain, 0x3E - 0x18, 0)  # no page encoding
    struct.pack_into("<H", plain, 0x6E - 0x18, 0x409)  # sort order
    struct.pack_into("<d", plain, 0x72 - 0x18, 46367.5)  # created 10.12.2026
    page[0x18:0x18 + 128] = rc4(struct.pack("<I", 0x6B39DAC7), bytes(plain))
    return page


def data_page(owner, rows):
    """A data page of table definition page `owner`: the row offsets after
    the header, the rows themselves from the end of the page downwards."""
    page = bytearray(PAGE)
    page[0:2] = b"\x01\x01"
    struct.pack_into("<I", page, 4, owner)
    struct.pack_into("<H", page, 12, len(rows))
    end = PAGE
    for number, row in enumerate(rows):
        start = end - len(row)
        page[start:end] = row
        struct.pack_into("<H", page, 14 + 2 * number, start)
        end = start
    struct.pack_into("<H", page, 2, end - (14 + 2 * len(rows)))  # free space
    return page


def usage_map(pages):
    """A map of type 0: start page 0, one bit per page."""
    bits = bytearray(64 - 5)
    for number in pages:
        bits[number // 8] |= 1 << (number % 8)
    return b"\x00" + struct.pack("<I", 0) + bytes(bits)


# Column types
BOOL, BYTE, INT, LONG, MONEY, FLOAT, DOUBLE, DATETIME = 1, 2, 3, 4, 5, 6, 7, 8
TEXT, OLE, MEMO = 10, 11, 12
FIXED_SIZE = {BOOL: 0, BYTE: 1, INT: 2, LONG: 4, MONEY: 8, FLOAT: 4, DOUBLE: 8, DATETIME: 8}


class Column:
    def __init__(self, name, kind, size=0, auto=False):
        self.name, self.kind, self.auto = name, kind, auto
        self.fixed = kind in FIXED_SIZE
        self.size = FIXED_SIZE[kind] if self.fixed else size


def table_definition(columns, rows, used_map, free_map, system=False):
    """A table definition page (Jet 4 layout) without indexes."""
    fixed_offset = 0
    var_number = 0
    entries = b""
    for number, column in enumerate(columns):
        flags = (0x01 if column.fixed else 0) | 0x02 | (0x04 if column.auto else 0)
        misc = 0x409 if column.kind in (TEXT, MEMO) else 0
        entries += struct.pack(
            "<BIHHHHHBBIHH",
            column.kind,
            0,
            number,  # column number, deleted ones included
            0 if column.fixed else var_number,
            number,
            misc,
            0,
            flags,
            0x01 if column.kind in (TEXT, MEMO) else 0,  # may be compressed
            0,
            fixed_offset if column.fixed else 0,
            column.size,
        )
        if column.fixed:
            fixed_offset += column.size
        else:
            var_number += 1
    names = b"".join(
        struct.pack("<H", len(c.name) * 2) + c.name.encode("utf-16-le") for c in columns)
    body = struct.pack(
        "<IIIIB3sI8sBHHHIIII",
        0,  # length of the definition, set below
        0,
        rows,
        rows + 1,  # next autonumber
        0x01,
        b"\x00\x00\x00",
        0,
        b"\x00" * 8,
        0x53 if system else 0x4E,
        len(columns),
        var_number,
        len(columns),
        0,  # logical indexes
        0,  # index entries
        used_map,
        free_map,
    )
    page = bytearray(PAGE)
    page[0:2] = b"\x02\x01"
    content = body + entries + names + b"\xff\xff"
    page[8:8 + len(content)] = content
    struct.pack_into("<I", page, 8, 8 + len(content))
    struct.pack_into("<H", page, 2, PAGE - 8 - len(content) - 8)
    return page



def pack_row(columns, values):
    """One row (Jet 4): column count, fixed values, variable values, their end
    and offsets (last first), their count, and the bit mask of values present
    (booleans keep their value there)."""
    fixed = bytearray(sum(c.size for c in columns if c.fixed))
    present = [False] * len(columns)
    variable = []
    for number, (column, value) in enumerate(zip(columns, values)):
        if column.kind == BOOL:
            present[number] = bool(value)
            continue
        if value is None:
            if not column.fixed:
                variable.append(None)
            continue
        present[number] = True
        if column.fixed:
            fmt = {BYTE: "<B", INT: "<h", LONG: "<I" if value > 0x7FFFFFFF else "<i", MONEY: "<q", FLOAT: "<f", DOUBLE: "<d",
                   DATETIME: "<d"}[column.kind]
            struct.pack_into(fmt, fixed, offset_of(columns, number), value)
        else:
            variable.append(value)
    row = bytearray(struct.pack("<H", len(columns))) + fixed
    offsets = []
    for value in variable:
        offsets.append(len(row))
        if value is not None:
            row += value
    offsets.append(len(row))  # end of the variable values
    for value in reversed(offsets):
        row += struct.pack("<H", value)
    row += struct.pack("<H", len(variable))
    mask = bytearray((len(columns) + 7) // 8)
    for number, flag in enumerate(present):
        if flag:
            mask[number // 8] |= 1 << (number % 8)
    return bytes(row + mask)


def offset_of(columns, number):
    return sum(c.size for c in columns[:number] if c.fixed)


def text(value, compressed=False):
    """A text value: UCS-2, or with the mark FF FE one byte per character where
    every character is below U+0100."""
    if compressed:
        return b"\xff\xfe" + value.encode("latin-1")
    return value.encode("utf-16-le")


def in_row(data):
    """A long value (memo, OLE) held in the row itself: its length with the
    flag 0x80 in the high byte, no page pointer."""
    return struct.pack("<I", len(data) | 0x80000000) + b"\x00" * 8 + data


def day(year, month, day_of_month, hour=0, minute=0):
    """The OLE automation date: days since 30 December 1899."""
    delta = datetime.datetime(year, month, day_of_month, hour, minute) - datetime.datetime(1899, 12, 30)
    return delta.days + delta.seconds / 86400


CATALOG = [Column("Id", LONG), Column("ParentId", LONG), Column("Type", INT),
           Column("Flags", LONG), Column("Name", TEXT, 255), Column("LvProp", OLE)]

PAYMENTS = [Column("Nr", LONG, auto=True), Column("Empfänger", TEXT, 140),
            Column("Betrag", MONEY), Column("IBAN", TEXT, 68), Column("BIC", TEXT, 22),
            Column("Ausführung", DATETIME), Column("Erfasst", DATETIME),
            Column("Kurs", DOUBLE), Column("Menge", INT), Column("Faktor", FLOAT),
            Column("Stufe", BYTE), Column("Bezahlt", BOOL), Column("Notiz", MEMO),
            Column("Anhang", OLE)]

PAYMENT_ROWS = [
    [1, text("Müller & Söhne GmbH"), 12505000, text("DE89 3704 0044 0532 0130 00", True),
     text("COBADEFFXXX"), day(2026, 12, 18), day(2026, 12, 11, 14, 30), 1.5, 3, 0.5, 7, True,
     in_row(text("Skonto 2 % bis 20.12.")), in_row(b"\x01\x02")],
    [2, text("Établissements Dupont et Fils SARL"), 999900,
     text("FR14 2004 1010 0505 0001 3M02 606", True), text("PSSTFRPPXXX"), day(2026, 12, 21),
     None, -0.25, -2, -1.25, 0, False, None, None],
    [3, text("Ørsted Nordic ApS"), 125000000, text("DK50 0040 0440 1162 43"), None, None, None,
     None, None, None, None, False, None, None],
]

LEER = [Column("Name", TEXT, 100), Column("Betrag", MONEY)]


def database(version, signature):
    # Usage maps as rows of page 1: used and free pages of each table.
    maps = data_page(0, [usage_map([3]), usage_map([]), usage_map([5]), usage_map([]),
                         usage_map([]), usage_map([])])

    def catalog_row(page, kind, flags, name):
        return pack_row(CATALOG, [page, 0x0F000000 + 1, kind, flags, text(name), None])

    catalog = data_page(2, [
        catalog_row(2, 1, 0x80000002, "MSysObjects"),
        catalog_row(4, 1, 0, "Zahlungen"),
        catalog_row(0, 5, 0, "Offene Zahlungen"),  # a query: not a table
        catalog_row(6, 1, 0, "Leer"),
    ])
    pages = [
        header_page(version, signature),
        maps,
        table_definition(CATALOG, 4, (1 << 8) | 0, (1 << 8) | 1, system=True),
        catalog,
        table_definition(PAYMENTS, len(PAYMENT_ROWS), (1 << 8) | 2, (1 << 8) | 3),
        data_page(4, [pack_row(PAYMENTS, row) for row in PAYMENT_ROWS]),
        table_definition(LEER, 0, (1 << 8) | 4, (1 << 8) | 5),
    ]
    return b"".join(bytes(p) for p in pages)


with open("zahlungen_jet4.mdb", "wb") as f:
    f.write(database(1, b"Standard Jet DB\x00"))
with open("zahlungen_ace.accdb", "wb") as f:
    f.write(database(2, b"Standard ACE DB\x00"))
