#!/usr/bin/env bash
# Installs the Debian 12 packages for one or more uses, only those that are missing:
#   scripts/install-deps.sh            the register and its web server: build and run (./kasse)
#   scripts/install-deps.sh --tests    and the tools the tests call (./run-tests)
#   scripts/install-deps.sh --headless and a virtual display for a machine without one
#   scripts/install-deps.sh --bench    and the web server benchmark's load tools
# Quick when everything is there: apt is only called for missing packages.
set -euo pipefail
register=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6printsupport6 qt6-translations-l10n libgl-dev
  # the print system: the daemon, and lpadmin/lpstat/lp to set up the receipt printer
  libcups2-dev cups-daemon cups-client
  libsodium-dev fonts-liberation2 fontconfig
  # German on-screen keyboard for the touch screen (QT_IM_MODULE=qtvirtualkeyboard): the
  # input method, the QML modules its keyboard imports, and Qt Quick's headers for the
  # register's own keyboard window (ui/windowing/OnScreenKeyboard)
  qt6-virtualkeyboard-plugin qml6-module-qtquick-virtualkeyboard qml6-module-qtquick
  qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtqml-workerscript
  qml6-module-qt-labs-folderlistmodel qt6-declarative-dev
  # the web server program (Boost.Beast is header-only)
  libboost-dev
)
headless=(xvfb xauth)
# The browser test (Chromium and its driver), windows and screenshots on a virtual
# display, PDF checks (pdftotext, pdftoppm), the soak's guests (curl).
tests=(chromium chromium-driver "${headless[@]}" poppler-utils curl)
bench=(wrk nginx-light python3 curl)

packages=("${register[@]}")
for use in "$@"; do
  case "$use" in
    --tests) packages+=("${tests[@]}") ;;
    --headless) packages+=("${headless[@]}") ;;
    --bench) packages+=("${bench[@]}") ;;
    *)
      echo "install-deps: unknown option $use (--tests, --headless, --bench)" >&2
      exit 2
      ;;
  esac
done
# One dpkg-query for all of them: the check runs at every start of ./kasse.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null |
  awk '/ install ok installed$/ { print $1 }') || true
missing=()
for p in "${packages[@]}"; do
  grep -qxF "$p" <<<"$installed" || missing+=("$p")
done
((${#missing[@]})) || exit 0

# sudo drops the environment, so DEBIAN_FRONTEND goes on its command line. A fresh machine
# often runs its own updates at first boot: apt waits for its lock instead of failing.
if [ "$(id -u)" -eq 0 ]; then
  apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
elif command -v sudo >/dev/null 2>&1; then
  apt=(sudo DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
else
  echo "These packages are missing: ${missing[*]}" >&2
  echo "Installing them needs root rights, and sudo is not installed. Run this once as" >&2
  echo "root (su -c '$0 $*'), or install sudo and add this user to the group sudo." >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
echo "(On a fresh machine that is a few hundred packages with what they need, several" \
  "minutes, mostly without output; see the README for the measured numbers.)"
# apt-get update does not wait for the lock of the package lists by itself.
for ((waited = 0; ; waited += 10)); do
  if out=$("${apt[@]}" update -qq 2>&1); then
    break
  fi
  if ((waited >= 600)) || ! grep -qiE 'could not get lock|unable to lock' <<<"$out"; then
    echo "$out" >&2
    exit 1
  fi
  ((waited)) || echo "Waiting for the package manager (another installation is running)..."
  sleep 10
done
"${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
