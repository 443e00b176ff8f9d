#!/usr/bin/env bash
# Writes the document fixtures zahlungen.docx and zahlungen.odt with
# LibreOffice Writer from the hand-written flat document zahlungen.fodt: a
# heading, a paragraph, a two-cell address block with a nested table, a
# second heading and the payment table (a title merged over all columns, the
# column titles, three payments with a cell merged across two columns and one
# down two rows; amounts and dates with their values in the OpenDocument
# source). cut_document.docx is zahlungen.docx with its document.xml cut off
# in the payment table. Needs LibreOffice (not a dependency of the program)
# and Python; run it in this folder.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp zahlungen.fodt "$work/"
convert() {
    soffice --headless --norestore "-env:UserInstallation=file://$work/profile" \
        --convert-to "$1" --outdir "$work" "$2" >/dev/null
}
for filter in 'docx:MS Word 2007 XML' 'odt:writer8'; do
    convert "$filter" "$work/zahlungen.fodt"
done
cp "$work"/zahlungen.{docx,odt} .
python3 - <<'EOF'
import zipfile
with zipfile.ZipFile("zahlungen.docx") as source, \
        zipfile.ZipFile("cut_document.docx", "w", zipfile.ZIP_DEFLATED) as target:
    for item in source.infolist():
        data = source.read(item)
        if item.filename == "word/document.xml":
            data = data[:data.index("Hauptstraße".encode())]
        target.writestr(item, data)
EOF
