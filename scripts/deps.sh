#!/usr/bin/env bash
# Installs the Debian packages the project needs, when any is missing.
set -euo pipefail
pkgs=(cmake ninja-build g++ qt6-base-dev libgl-dev libsqlite3-dev googletest libgtest-dev libgmock-dev
      libbenchmark-dev libx11-dev xvfb xdotool openbox imagemagick fonts-dejavu-core
      fonts-liberation2 locales xclip
      desktop-file-utils appstream lintian groff-base librsvg2-bin dpkg-dev
      dbus-daemon python3-pyatspi at-spi2-core)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -q "${missing[@]}"
fi
