#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Tallivox need, when any is missing.
set -euo pipefail

packages=(
    cmake ninja-build g++ ccache pkg-config git
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev
    qt6-multimedia-dev qt6-webengine-dev qt6-httpserver-dev qt6-websockets-dev
    qt6-charts-dev libqt6sql6-sqlite
    qtkeychain-qt6-dev libsecret-1-0
    libcurl4-openssl-dev libssl-dev libgumbo-dev libpugixml-dev
    libbenchmark-dev
    python3 python3-aiosmtpd openssl gnome-keyring dbus dbus-x11 libnss3-tools
    xvfb xauth fonts-wine openbox trayer xdotool x11-apps imagemagick
    pulseaudio strace dpkg-dev file desktop-file-utils appstream
    clang clang-format clang-tidy libclang-rt-14-dev
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
