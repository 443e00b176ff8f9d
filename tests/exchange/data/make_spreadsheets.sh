#!/usr/bin/env bash
# Writes the workbook fixtures with LibreOffice from the flat spreadsheet
# zahlungen.fods, so that the readers meet files as a spreadsheet program
# saves them. Needs LibreOffice Calc (not a dependency of the program); run
# it in this folder. The 1904 variants differ only in the workbook's date
# system, which moves every stored date serial by 1462 days.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp zahlungen.fods "$work/"
sed 's#<office:spreadsheet>#<office:spreadsheet><table:calculation-settings><table:null-date table:date-value="1904-01-01"/></table:calculation-settings>#' \
    zahlungen.fods >"$work/zahlungen_1904.fods"
convert() {
    soffice --headless --norestore "-env:UserInstallation=file://$work/profile" \
        --convert-to "$1" --outdir "$work" "$2" >/dev/null
}
for filter in 'xlsx:Calc MS Excel 2007 XML' 'xls:MS Excel 97' 'ods:calc8' 'html:HTML (StarCalc)'; do
    convert "$filter" "$work/zahlungen.fods"
done
for filter in 'xlsx:Calc MS Excel 2007 XML' 'xls:MS Excel 97'; do
    convert "$filter" "$work/zahlungen_1904.fods"
done
cp "$work"/zahlungen.{xlsx,xls,ods,html} "$work"/zahlungen_1904.{xlsx,xls} .
