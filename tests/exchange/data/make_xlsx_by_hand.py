#!/usr/bin/env python3
"""Writes workbooks by hand from the published Office Open XML (ECMA-376)
description, with what LibreOffice never writes but other programs do:

handmade.xlsx        the 1904 date system, built-in date format 14, shared
                     strings with rich text runs and a phonetic reading,
                     inline strings, a formula's text result, a boolean, an
                     error, cells and rows without a reference, a gap in the
                     row numbers, a second sheet found by an absolute target.
no_workbook.xlsx     a zip archive without a workbook part.
bad_sheet_xml.xlsx   a sheet whose XML breaks after its first rows.
cut_sheet_xml.xlsx   a sheet whose XML stops in the middle of a row.

Standard library only; run it in this folder."""

import zipfile

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"
HEAD = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'

CONTENT_TYPES = HEAD + (
    '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
    '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
    '<Default Extension="xml" ContentType="application/xml"/>'
    '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
    '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
    '<Override PartName="/xl/worksheets/sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
    '<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>'
    '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
    "</Types>"
)

PACKAGE_RELS = HEAD + (
    f'<Relationships xmlns="{PKG}">'
    f'<Relationship Id="rId1" Type="{REL}/officeDocument" Target="xl/workbook.xml"/>'
    "</Relationships>"
)

WORKBOOK = HEAD + (
    f'<workbook xmlns="{MAIN}" xmlns:r="{REL}">'
    '<workbookPr date1904="1"/>'
    '<sheets><sheet name="Daten" sheetId="1" r:id="rId1"/>'
    '<sheet name="Zweites Blatt" sheetId="2" r:id="rId2"/></sheets>'
    "</workbook>"
)

WORKBOOK_RELS = HEAD + (
    f'<Relationships xmlns="{PKG}">'
    f'<Relationship Id="rId1" Type="{REL}/worksheet" Target="worksheets/sheet1.xml"/>'
    f'<Relationship Id="rId2" Type="{REL}/worksheet" Target="/xl/worksheets/sheet2.xml"/>'
    f'<Relationship Id="rId3" Type="{REL}/styles" Target="styles.xml"/>'
    f'<Relationship Id="rId4" Type="{REL}/sharedStrings" Target="sharedStrings.xml"/>'
    "</Relationships>"
)

# Cell formats by index: 0 General, 1 built-in 14 (a date), 2 elapsed hours,
# 3 a number with "md" in quotes, 4 a date and time after a locale bracket.
STYLES = HEAD + (
    f'<styleSheet xmlns="{MAIN}">'
    '<numFmts count="3">'
    '<numFmt numFmtId="164" formatCode="[h]:mm"/>'
    '<numFmt numFmtId="165" formatCode="#,##0.00&quot; md&quot;"/>'
    '<numFmt numFmtId="166" formatCode="[$-407]dd/mm/yyyy\\ hh:mm"/>'
    "</numFmts>"
    '<fonts count="1"><font><sz val="11"/><name val="Calibri"/></font></fonts>'
    '<fills count="1"><fill><patternFill patternType="none"/></fill></fills>'
    '<borders count="1"><border/></borders>'
    '<cellStyleXfs count="1"><xf numFmtId="14" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>'
    '<cellXfs count="5">'
    '<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>'
    '<xf numFmtId="14" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>'
    '<xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>'
    '<xf numFmtId="165" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>'
    '<xf numFmtId="166" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>'
    "</cellXfs></styleSheet>"
)

SHARED_STRINGS = HEAD + (
    f'<sst xmlns="{MAIN}" count="3" uniqueCount="3">'
    "<si><t>Name</t></si>"
    '<si><r><rPr><b/></rPr><t>Fett</t></r><r><t xml:space="preserve"> und normal</t></r>'
    '<rPh sb="0" eb="4"><t>フェット</t></rPh><phoneticPr fontId="0"/></si>'
    "<si><t>Zeile 1_x000D_\nZeile 2</t></si>"
    "</sst>"
)

# Row 1: titles; row 2 without a row number; row 5 after a gap, its first
# cell without a reference; row 6 with a date in ISO form and a cell with a
# format only. In the 1904 system serial 44912 is 18 December 2026.
SHEET1_ROWS = (
    '<row r="1"><c r="A1" t="s"><v>0</v></c>'
    '<c r="B1" t="inlineStr"><is><t>Betrag</t></is></c>'
    '<c t="inlineStr"><is><t>Datum</t></is></c>'
    '<c t="inlineStr"><is><t>Hinweis</t></is></c></row>'
    '<row><c r="A2" t="s"><v>1</v></c><c r="B2"><v>1250.5</v></c>'
    '<c r="C2" s="1"><v>44912</v></c><c r="D2" t="b"><v>1</v></c></row>'
    '<row r="5"><c t="inlineStr"><is><r><t xml:space="preserve">Inline </t></r>'
    "<r><rPr><i/></rPr><t>reich</t></r></is></c>"
    '<c r="B5" t="str"><f>"For"&amp;"mel"</f><v>Formel</v></c>'
    '<c r="C5" t="e"><f>1/0</f><v>#DIV/0!</v></c>'
    '<c r="E5" s="2"><v>1.5</v></c><c r="F5" s="3"><v>3</v></c>'
    '<c r="G5" s="4"><v>44912.75</v></c></row>'
    '<row r="6"><c r="A6" t="s"><v>2</v></c><c r="B6" t="d"><v>2027-01-15T00:00:00</v></c>'
    '<c r="C6" t="b"><v>0</v></c><c r="D6" s="1"/></row>'
)


def sheet(rows):
    return HEAD + f'<worksheet xmlns="{MAIN}" xmlns:r="{REL}"><sheetData>{rows}</sheetData></worksheet>'


SHEET2 = sheet('<row r="1"><c r="A1" t="inlineStr"><is><t>zweites Blatt</t></is></c></row>')


def write(name, parts):
    with zipfile.ZipFile(name, "w", zipfile.ZIP_DEFLATED) as archive:
        for part, text in parts:
            info = zipfile.ZipInfo(part, date_time=(2026, 12, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, text.encode("utf-8"))


def workbook(sheet1):
    return [
        ("[Content_Types].xml", CONTENT_TYPES),
        ("_rels/.rels", PACKAGE_RELS),
        ("xl/workbook.xml", WORKBOOK),
        ("xl/_rels/workbook.xml.rels", WORKBOOK_RELS),
        ("xl/styles.xml", STYLES),
        ("xl/sharedStrings.xml", SHARED_STRINGS),
        ("xl/worksheets/sheet1.xml", sheet1),
        ("xl/worksheets/sheet2.xml", SHEET2),
    ]


write("handmade.xlsx", workbook(sheet(SHEET1_ROWS)))
write("no_workbook.xlsx", [("[Content_Types].xml", CONTENT_TYPES), ("_rels/.rels", PACKAGE_RELS)])
good = '<row r="1"><c r="A1" t="inlineStr"><is><t>Name</t></is></c></row>' \
       '<row r="2"><c r="A2" t="inlineStr"><is><t>Erste</t></is></c></row>'
write("bad_sheet_xml.xlsx", workbook(sheet(good + '<row r="3"><c r="A3"><v>1</c></row>')))
write("cut_sheet_xml.xlsx", workbook(sheet(good)[: -len("</sheetData></worksheet>") - 20]))
