#!/usr/bin/env bash
# Installs what building and testing the editor needs on Debian 12, when it
# is missing. Runs apt-get as root, or through sudo.
set -euo pipefail
packages=(cmake ninja-build g++ qt6-base-dev libqt6gui6 fonts-dejavu-core
          xvfb dbus at-spi2-core python3-pyatspi xdotool openbox xfwm4 x11-utils googletest "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
