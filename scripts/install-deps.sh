#!/usr/bin/env bash
# Installs the Debian 12 packages the register needs to build, run and be tested.
# Quick when everything is there: apt is only called for missing packages.
set -euo pipefail
packages=(
  g++ cmake ninja-build
  qt6-base-dev qt6-base-dev-tools libqt6printsupport6 qt6-translations-l10n libgl-dev
  libcups2-dev cups-daemon cups-client cups-bsd libsodium-dev pkg-config
  fonts-liberation2 fontconfig
  xvfb xauth poppler-utils procps
  # German on-screen keyboard for the touch screen (QT_IM_MODULE=qtvirtualkeyboard, see README)
  qt6-virtualkeyboard-plugin qml6-module-qtquick qml6-module-qtquick-layouts
  qml6-module-qtquick-window qml6-module-qtqml-workerscript
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
