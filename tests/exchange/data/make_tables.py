#!/usr/bin/env python3
"""Writes the dBase and SQLite fixtures with Python's standard library alone:
the dBase tables byte by byte after the published dBase III file structure,
the SQLite database through the sqlite3 module. Run it in this folder."""

import os
import sqlite3
import struct


def dbase_table(name, encoding, language_driver, fields, records):
    """A dBase III table: a 32-byte header, 32 bytes per field, the header's
    end mark 0x0D, fixed-width records that start with the deletion flag
    (" " kept, "*" deleted) and the end-of-file mark 0x1A. `fields` are
    (name, type, width, decimals); `records` (deleted, [values]) with the
    values already as the texts the fields hold."""
    header_length = 32 + 32 * len(fields) + 1
    record_length = 1 + sum(width for _, _, width, _ in fields)
    has_memo = any(kind == "M" for _, kind, _, _ in fields)
    out = bytearray()
    # Version (0x83: dBase III with memo file), date of the last change as
    # years since 1900, month and day, record count, header and record length.
    out += struct.pack("<BBBBIHH", 0x83 if has_memo else 0x03, 126, 12, 11,
                       len(records), header_length, record_length)
    out += bytes(17)  # reserved, the transaction and encryption flags
    out += bytes([language_driver])  # byte 29
    out += bytes(2)
    for field_name, kind, width, decimals in fields:
        out += field_name.encode("ascii").ljust(11, b"\0")
        out += kind.encode("ascii") + bytes(4) + bytes([width, decimals]) + bytes(14)
    out += b"\x0d"
    for deleted, values in records:
        out += b"*" if deleted else b" "
        for (field_name, kind, width, _), value in zip(fields, values):
            data = value.encode(encoding)
            if kind in "NFM":
                data = data.rjust(width)  # numbers and memo block numbers right-aligned
            else:
                data = data.ljust(width)
            assert len(data) == width, (field_name, value)
            out += data
    out += b"\x1a"
    with open(name, "wb") as f:
        f.write(out)


CREDITOR_FIELDS = [
    ("NAME", "C", 30, 0),
    ("IBAN", "C", 34, 0),
    ("BETRAG", "N", 12, 2),
    ("FAELLIG", "D", 8, 0),
    ("BEZAHLT", "L", 1, 0),
]

# A Windows program's creditor list: language driver 0x57 (ANSI), a memo
# field whose text would be in a .dbt file that is not there, a deleted
# record between the kept ones.
dbase_table(
    "kreditoren_cp1252.dbf", "cp1252", 0x57,
    CREDITOR_FIELDS + [("NOTIZ", "M", 10, 0)],
    [
        (False, ["Müller & Söhne GmbH", "DE89 3704 0044 0532 0130 00", "1250.50", "20261218",
                 "T", "1"]),
        (True, ["Gelöschte Zeile AG", "DE02 1203 0000 0000 2020 51", "1.00", "20260101", "F",
                ""]),
        (False, ["Ørsted Nordic ApS", "DK50 0040 0440 1162 43", "12500.00", "", "n", ""]),
        (False, ["Société Générale – Paris", "FR14 2004 1010 0505 0001 3M02 606", "-7.25",
                 "20270105", "?", "2"]),
    ])

# A DOS program's list in code page 850 with no language driver; the .cpg
# file beside it names the code page. A blank amount, a blank date, "y".
dbase_table(
    "kreditoren_cp850.dbf", "cp850", 0x00, CREDITOR_FIELDS,
    [
        (False, ["Bäckerei Größe", "AT61 1904 3002 3457 3201", "99.95", "20261224", "y"]),
        (False, ["Ñúñez Óptica Ça", "ES91 2100 0418 4502 0005 1332", "", "", " "]),
    ])
with open("kreditoren_cp850.cpg", "w", encoding="ascii") as f:
    f.write("850\n")

# An SQLite database as another program keeps it: a payment table with
# declared types (DATE and DATETIME columns holding ISO texts, a BLOB
# column), a row deleted so that the row ids have a gap, and a second table
# without row ids whose name needs quoting.
if os.path.exists("zahlungen.sqlite"):
    os.remove("zahlungen.sqlite")
db = sqlite3.connect("zahlungen.sqlite")
db.executescript('''
CREATE TABLE Zahlungen (Empfänger TEXT, IBAN TEXT, Betrag REAL, Fällig DATE,
                        Gebucht DATETIME, Zweck TEXT, Anzahl INTEGER, Beleg BLOB);
CREATE TABLE "Konten ""alt""" (IBAN TEXT PRIMARY KEY, Inhaber TEXT) WITHOUT ROWID;
''')
db.executemany("INSERT INTO Zahlungen VALUES (?, ?, ?, ?, ?, ?, ?, ?)", [
    ("Müller & Söhne GmbH", "DE89 3704 0044 0532 0130 00", 1250.5, "2026-12-18",
     "2026-12-17 14:30:00", "Rechnung 4711", 3, "Beleg 1".encode("utf-8")),
    ("Gelöscht", "DE02 1203 0000 0000 2020 51", 1.0, "2026-01-01", None, None, None, None),
    ("Ørsted Nordic ApS", "DK50 0040 0440 1162 43", 12500, None, None, "Miete", None,
     bytes([0x89, 0x50, 0x4E, 0x47, 0x00])),
])
db.execute("DELETE FROM Zahlungen WHERE Empfänger = 'Gelöscht'")
db.executemany('INSERT INTO "Konten ""alt""" VALUES (?, ?)', [
    ("DE89 3704 0044 0532 0130 00", "Müller"),
    ("AT61 1904 3002 3457 3201", "Größe"),
])
db.commit()
db.close()
