#!/usr/bin/env python3
"""Writes zahlungen.wk1 (Lotus 1-2-3 release 2) and zahlungen.wq1 (Quattro
Pro for DOS) record by record from the published description of the
worksheet format: each record is a 16-bit type, a 16-bit length and its body,
all little-endian; BOF (type 0, the version), RANGE (6, the used area),
INTEGER (13), NUMBER (14, an IEEE double), LABEL (15, an alignment prefix
and the text, closed by a zero in Lotus; Quattro Pro for DOS puts a length
byte before the text instead), EOF (1). A cell's body starts with its format
byte (0x80 protected, bits 4-6 the kind, 7 special; bits 0-3 the decimals or
the special format: 1 general, 2 DD-MMM-YY, 9 international date) and its
column and row, counted from 0. Texts in Windows-1252.

The sheet is laid out as the other payment fixtures: row 1 a title, row 2
empty, row 3 the column titles, rows 4-6 the payments. Standard library
only; run it in this folder."""

import struct

GENERAL = 0x71
CURRENCY_2 = 0x22  # currency, two decimals
DATE_DMY = 0x72    # D1, DD-MMM-YY
DATE_INTL = 0x79   # D4, the long international date


def record(kind, body=b""):
    return struct.pack("<HH", kind, len(body)) + body


def cell(col, row, value, fmt, quattro):
    head = struct.pack("<BHH", fmt, col, row)
    if isinstance(value, str):
        text = value.encode("cp1252")
        text = bytes([len(text)]) + text if quattro else text + b"\0"
        return record(15, head + b"'" + text)
    if isinstance(value, int):
        return record(13, head + struct.pack("<h", value))
    return record(14, head + struct.pack("<d", value))


# Rows counted from 0: (row, [value or (value, format) for each column]).
# Dates as the spreadsheet serial: day 1 is 1 January 1900.
ROWS = [
    (0, ["Zahlungsliste Dezember 2026"]),
    (2, ["Empfänger", "Betrag", "IBAN", "BIC", "Straße", "Ort", "Verwendungszweck",
         "Ausführung"]),
    (3, ["Müller & Söhne GmbH", (1250.5, CURRENCY_2), " DE89 3704 0044 0532 0130 00 ",
         "COBADEFFXXX", "Hauptstraße 5", "50667 Köln DE", "Rechnung 4711",
         (46374.0, DATE_DMY)]),
    (4, ["Établissements Dupont et Fils SARL", 99.99, "FR14 2004 1010 0505 0001 3M02 606",
         "PSSTFRPPXXX", "12 rue de la Paix", "75002 Paris FR", "Facture 2026-118",
         (46377.0, DATE_INTL)]),
    (5, ["Ørsted Nordic ApS", 12500, "DK50 0040 0440 1162 43", None, None, "København DK"]),
]


def worksheet(version, quattro):
    cells = b""
    for row, values in ROWS:
        for col, value in enumerate(values):
            if value is not None:
                value, fmt = value if isinstance(value, tuple) else (value, GENERAL)
                cells += cell(col, row, value, fmt, quattro)
    return (record(0, struct.pack("<H", version))
            + record(6, struct.pack("<HHHH", 0, 0, 7, 5))
            + cells
            + record(1))


with open("zahlungen.wk1", "wb") as f:
    f.write(worksheet(0x0406, False))
with open("zahlungen.wq1", "wb") as f:
    f.write(worksheet(0x5120, True))
