#!/usr/bin/env bash
# Builds the Debian package, checks its dependencies and starts the program
# from its unpacked contents.
#   package_test.sh BUILD_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$tmp" >/dev/null
deb=$(ls "$tmp"/tarvion_*.deb)
info=$(dpkg-deb --info "$deb")
depends=$(sed -n 's/^ Depends: //p' <<<"$info")
for package in libqt6widgets6 libqt6printsupport6 libsqlite3-0 libxml2 libxlsxwriter4 pxlib1 \
               qt6-qpa-plugins fonts-liberation; do
    grep -q "\b$package\b" <<<"$depends" || { echo "FAILED: $package missing in: $depends" >&2; exit 1; }
done

dpkg-deb -x "$deb" "$tmp/root"
export HOME="$tmp/home" QT_QPA_PLATFORM=offscreen
unset XDG_DATA_HOME
mkdir -p "$HOME"
out=$("$tmp/root/usr/bin/tarvion" --check-start 2>/dev/null) || { echo "FAILED: $out" >&2; exit 1; }
grep -qxF "data folder: $HOME/.local/share/Tarvion/" <<<"$out" || { echo "FAILED: $out" >&2; exit 1; }
echo "$(basename "$deb") depends on: $depends"
