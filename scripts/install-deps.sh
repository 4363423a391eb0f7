#!/usr/bin/env bash
# Installs every Debian package the build, the application and the tests need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

packages=(
  build-essential cmake pkg-config git ca-certificates tzdata locales python3
  libsqlite3-dev sqlite3 nlohmann-json3-dev rapidjson-dev
  libssl-dev libargon2-dev libsodium-dev libicu-dev libbrotli-dev brotli
  libcurl4-openssl-dev libsecret-1-dev
  libfontconfig-dev libgtk-3-dev libwebkit2gtk-4.1-dev libnotify-dev libayatana-appindicator3-dev
  libx11-dev libxss-dev libxcb1-dev libxcb-screensaver0-dev libgl1-mesa-dri
  googletest libgtest-dev libgmock-dev libbenchmark-dev minisign
  clang libclang-rt-14-dev
  xvfb xauth dbus dbus-x11 at-spi2-core gnome-keyring libsecret-tools
  trayer xdotool x11-utils x11-xserver-utils openbox webkit2gtk-driver
  haskell-status-notifier-item-utils
  librsvg2-bin libglib2.0-dev-bin libglib2.0-bin desktop-file-utils appstream
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The interface build needs Node.js with npm; take Debian's only where none is present,
# since Debian's npm package would replace a newer Node.js that brings its own npm.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  missing+=(nodejs npm)
fi
if [ ${#missing[@]} -gt 0 ]; then
  # Fresh lists: package versions named by stale ones may be gone from the mirror.
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
