#!/usr/bin/env python3
"""Writes OpenDocument spreadsheets by hand from the published OpenDocument
description, with what the LibreOffice fixture does not show:

handmade.ods          paragraphs with collapsed white space, text:s, tabs,
                      line breaks, spans, links and a note; booleans,
                      percentages, times, dates with a time of day; a row
                      repeated with its cells, rows in a group, covered cells,
                      a hundred thousand empty rows and columns repeated in
                      one element before a last row.
bad_content.ods       content.xml breaks after the first rows.
not_spreadsheet.ods   a text document under a spreadsheet's name.

Standard library only; run it in this folder."""

import zipfile

NAMESPACES = (
    'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
    'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
    'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
    'xmlns:xlink="http://www.w3.org/1999/xlink" '
    'xmlns:dc="http://purl.org/dc/elements/1.1/"'
)


def cell(value_type=None, text=None, repeat=None, **values):
    attributes = ""
    if value_type:
        attributes += f' office:value-type="{value_type}"'
    for name, value in values.items():
        attributes += f' office:{name.replace("_", "-")}="{value}"'
    if repeat:
        attributes += f' table:number-columns-repeated="{repeat}"'
    body = "" if text is None else f"<text:p>{text}</text:p>"
    return f"<table:table-cell{attributes}>{body}</table:table-cell>"


def row(cells, repeat=None):
    attribute = f' table:number-rows-repeated="{repeat}"' if repeat else ""
    return f"<table:table-row{attribute}>{''.join(cells)}</table:table-row>"


# Row 1 the titles, in a header block; row 2 every kind of text and value;
# rows 3 and 4 one row repeated; row 5 in a group; 99,994 empty rows; row
# 100000 the last, after three empty cells in one element.
DATA = (
    '<table:table table:name="Daten">'
    '<table:table-column table:number-columns-repeated="16384"/>'
    "<table:table-header-rows>"
    + row([cell("string", t) for t in ("Name", "Betrag", "Datum", "Hinweis")])
    + "</table:table-header-rows>"
    + row(
        [
            "<table:table-cell office:value-type=\"string\">"
            "<office:annotation><dc:creator>Prüfer</dc:creator><text:p>Anmerkung</text:p></office:annotation>"
            "<text:p>\n   Müller<text:s text:c=\"2\"/>&amp;<text:tab/>Co  \n</text:p>"
            "<text:p>zweite  <text:span>Zeile</text:span>\n<text:a xlink:href=\"https://example.org\">Link</text:a>"
            "<text:note text:note-class=\"footnote\"><text:note-citation>1</text:note-citation>"
            "<text:note-body><text:p>Fußnote</text:p></text:note-body></text:note>"
            "<text:line-break/>Ende</text:p></table:table-cell>",
            cell("currency", "1.250,50 €", value="1250.5", currency="EUR"),
            cell("date", "18.12.2026 12:00", date_value="2026-12-18T12:00:00"),
            cell("boolean", "WAHR", boolean_value="true"),
        ]
    )
    + row([cell("string", "Wiederholt"), cell("float", "7", repeat=2, value="7")], repeat=2)
    + "<table:table-row-group>"
    + row(
        [
            '<table:table-cell office:value-type="string" table:number-columns-spanned="2">'
            "<text:p>verbunden</text:p></table:table-cell>",
            '<table:covered-table-cell office:value-type="string"><text:p>verdeckt</text:p>'
            "</table:covered-table-cell>",
            cell("percentage", "15 %", value="0.15"),
            cell("time", "12:30", time_value="PT12H30M00S"),
            cell("boolean", "FALSCH", boolean_value="false"),
            cell(None, "ohne Typ"),
        ]
    )
    + "</table:table-row-group>"
    + row([cell(repeat=16384)], repeat=99994)
    + row([cell(repeat=3), cell("string", "letzte Zeile")])
    + row([cell(repeat=16384)], repeat=948576)
    + "</table:table>"
)

SECOND = '<table:table table:name="Zweites Blatt">' + row([cell("string", "zwei")]) + "</table:table>"


def content(tables):
    return (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        f'<office:document-content {NAMESPACES} office:version="1.3">'
        f"<office:body><office:spreadsheet>{tables}</office:spreadsheet></office:body>"
        "</office:document-content>"
    )


MANIFEST = (
    '<?xml version="1.0" encoding="UTF-8"?>\n'
    '<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.3">'
    '<manifest:file-entry manifest:full-path="/" manifest:media-type="{type}"/>'
    '<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>'
    "</manifest:manifest>"
)

SPREADSHEET = "application/vnd.oasis.opendocument.spreadsheet"


def write(name, mimetype, content_xml):
    with zipfile.ZipFile(name, "w") as archive:
        # The type comes first and unpacked, so that it can be read at a
        # fixed place in the file.
        archive.writestr(zipfile.ZipInfo("mimetype", (2026, 12, 1, 0, 0, 0)), mimetype)
        for part, text in (
            ("content.xml", content_xml),
            ("META-INF/manifest.xml", MANIFEST.replace("{type}", mimetype)),
        ):
            info = zipfile.ZipInfo(part, (2026, 12, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, text.encode("utf-8"))


write("handmade.ods", SPREADSHEET, content(DATA + SECOND))
broken = (
    '<table:table table:name="Daten">'
    + row([cell("string", "Name")])
    + row([cell("string", "Erste")])
    + "<table:table-row><table:table-cell><text:p>kaputt</table:table-cell></table:table-row>"
    + "</table:table>"
)
write("bad_content.ods", SPREADSHEET, content(broken))
write("not_spreadsheet.ods", "application/vnd.oasis.opendocument.text",
      content(SECOND).replace("office:spreadsheet", "office:text"))
