#!/usr/bin/env bash
# Installs the build into a temporary root and starts the installed program
# as a new user would: a fresh home, another working folder, no display.
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
DESTDIR="$tmp/root" cmake --install "$build" --prefix /usr >/dev/null
bin="$tmp/root/usr/bin"
share="$tmp/root/usr/share"

fail() { echo "FAILED: $*" >&2; exit 1; }
expect() { # expect TEXT OUTPUT
    grep -qxF -- "$1" <<<"$2" || fail "expected the line \"$1\" in:"$'\n'"$2"
}

for file in BLZ.ADT ZAHLUNG.ADT auftraggeber.adt stamm.ADT waehrung.adt Begleitzettel.rtm \
            Protokoll.rtm English pain.001.001.09_GBIC_5.xsd pain.001.001.09.xsd Tarvion.PDF \
            Tarvion.html; do
    [ -f "$share/tarvion/$file" ] || fail "$file is not installed"
done
[ -f "$share/icons/hicolor/scalable/apps/org.tarvion.Tarvion.svg" ] || fail "no icon"
desktop-file-validate "$share/applications/org.tarvion.Tarvion.desktop"
appstreamcli validate --no-net "$share/metainfo/org.tarvion.Tarvion.metainfo.xml" >/dev/null

export HOME="$tmp/home" QT_QPA_PLATFORM=offscreen
unset XDG_DATA_HOME
mkdir -p "$HOME" "$tmp/work"
cd "$tmp/work"
data="$HOME/.local/share/Tarvion"

# --data names a folder of one's own and leaves the user's folder alone.
cp -r "$share/tarvion" "$tmp/own"
"$bin/tarvion-cli" export --out "$tmp/none.txt" --data "$tmp/own" >/dev/null 2>&1 ||
    fail "tarvion-cli export --data failed"
[ ! -e "$data" ] || fail "tarvion-cli --data made the user's data folder"

# The first start makes the user's data folder and fills it.
first=$("$bin/tarvion" --check-start 2>/dev/null) || fail "the first start reported:"$'\n'"$first"
expect "data folder: $data/" "$first"
expect "delivered: $share/tarvion/" "$first"
expect "copied: ZAHLUNG.ADT, auftraggeber.adt, BLZ.ADT, waehrung.adt, stamm.ADT, Begleitzettel.rtm, Protokoll.rtm, English" "$first"
expect "language: Deutsch" "$first"
expect "transfers: 0" "$first"

# The command-line tool stores a transfer there by the same rule, and the
# language is set to English as the program's menu stores it.
printf 'Name;IBAN;BIC;Betrag\nZander;DE89370400440532013000;COBADEFFXXX;12,50\n' >transfers.csv
"$bin/tarvion-cli" import transfers.csv --delimiter ';' --decimal , --map Name=Name \
    --map IBAN=IBAN --map BIC=BIC --map Betrag=Betrag >/dev/null 2>&1
printf '[Sprache]\nSprache=English\n' >>"$data/VIZUZAR.INI"

# The second start finds what was stored, and the language file in English.
second=$("$bin/tarvion" --check-start 2>/dev/null) || fail "the second start reported:"$'\n'"$second"
expect "data folder: $data/" "$second"
expect "copied: nothing" "$second"
expect "language: English" "$second"
expect "title: Tarvion - EU Banktransfer quick and easy !" "$second"
expect "transfers: 1" "$second"
[ ! -e GridTarvion.ini ] || fail "a file was written into the working folder"

# XDG_DATA_HOME moves the folder.
third=$(XDG_DATA_HOME="$tmp/xdg" "$bin/tarvion" --check-start 2>/dev/null) || fail "$third"
expect "data folder: $tmp/xdg/Tarvion/" "$third"
[ -f "$tmp/xdg/Tarvion/ZAHLUNG.ADT" ] || fail "the tables are not in \$XDG_DATA_HOME/Tarvion"
echo "installed program starts with a fresh user's data"
