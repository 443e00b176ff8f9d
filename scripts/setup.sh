#!/usr/bin/env bash
# Installs the Debian packages the project needs, when any is missing.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config locales
    qt6-base-dev qt6-base-dev-tools
    libsqlite3-dev
    libgtest-dev
    libktoblzcheck1v5 iso-codes
    fonts-liberation libpoppler-qt6-dev qt6-translations-l10n
    libfreexl-dev libzip-dev libxml2-dev
    libxlsxwriter-dev libgsf-1-dev libshp-dev libreadstat-dev
    pxlib-dev mdbtools-dev libwps-dev librevenge-dev libqt6sql6-odbc unixodbc libsqliteodbc
    file dpkg-dev desktop-file-utils appstream
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
