#!/usr/bin/env bash
# Installs the Debian packages Wendolin needs to build, run and test (only what is missing).
set -euo pipefail
packages=(
    g++ cmake ninja-build ccache pkg-config
    qt6-base-dev libsqlite3-dev sqlite3 libzip-dev pxlib-dev fonts-liberation
    libgtest-dev libgmock-dev libbenchmark-dev
    xdg-utils
    libxml2-dev libxml2-utils
    qt6-translations-l10n
)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if ((${#missing[@]})); then
    sudo_cmd=()
    [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
