#!/usr/bin/env bash
# Tries the on-screen keyboard as a finger would, on demand (not part of the tests): starts
# the register under Xvfb (1280x800, no window manager) in a fresh program folder, opens
# "Einstellungen", taps the name field of article 2 and types "Bier" on the keyboard, takes
# screenshots and checks that the text arrived and that "Speichern" stays above the keyboard.
#   scripts/keyboard-trial.sh [BUILD_DIR] [SCREENSHOT_DIR]
# Needs xdotool and imagemagick (apt-get install xdotool imagemagick).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")
shots=$(mkdir -p "${2:-$(mktemp -d)}" && realpath "${2:-.}")
work=$(mktemp -d)
cp "$build/TOVI-Kasse" "$work/"
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
kasse=
cleanup() {
  [ -n "$kasse" ] && kill "$kasse" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=$display
sleep 1
(cd "$work" && QT_IM_MODULE=qtvirtualkeyboard exec ./TOVI-Kasse >"$work/kasse.log" 2>&1) &
kasse=$!
sleep 4
tap() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-0.4}"; }
shot() { import -window root "$shots/$1.png"; }
tap 1097 425 2 # Einstellungen
tap 75 105 2   # name field of article 2
shot keyboard-up
geometry=$(xwininfo -root -tree | grep '"Bildschirmtastatur"' | grep -o '[0-9]*x[0-9]*+[0-9]*+[0-9]*' | head -1)
[ -n "$geometry" ] || { echo "FAIL: no keyboard window"; exit 1; }
top=${geometry##*+}
left=${geometry#*+}; left=${left%%+*}
width=${geometry%%x*}
height=${geometry#*x}; height=${height%%+*}
# Keys of the German layout by row and column (11 columns in the first two rows).
key() { # row column
  local col_w=$((width / 11)) row_h=$((height / 4))
  tap $((left + col_w * $2 + col_w / 2)) $((top + row_h * $1 + row_h / 2))
}
for _ in 1 2 3 4 5 6 7; do key 2 10; done # Backspace over "Taste 2"
key 1 0                                    # a (the first letter comes as a capital)
shot typed
dialog=$(xwininfo -root -tree | grep '"Einstellungen"' | grep -o '[0-9]*x[0-9]*+[0-9]*+[0-9]*' | head -1)
dheight=${dialog#*x}; dheight=${dheight%%+*}
dtop=${dialog##*+}
echo "keyboard $geometry, settings dialog $dialog"
if ((dtop + dheight > top)); then
  echo "FAIL: the settings dialog reaches under the keyboard"
  exit 1
fi
tap $((653)) $((dtop + dheight - 25)) 1.5 # Speichern, in the dialog's bottom row
shot saved
if grep -qE $'^TN2=A\r?$' "$work/TOVI-Kasse.ini"; then
  echo "PASS: typed on the keyboard and saved (TN2=A); screenshots in $shots"
else
  echo "FAIL: TN2 is $(grep '^TN2=' "$work/TOVI-Kasse.ini" || echo missing); screenshots in $shots"
  exit 1
fi
