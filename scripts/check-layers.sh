#!/usr/bin/env bash
# Fails on an include that points up the libraries or the layer order, and on a widget or
# print-support header outside the UI library and the register's main.
#   check-layers.sh SRC_DIR QT_WIDGET_INCLUDE_DIRS...
# A path says where a file stands: src/<library>/<layer>/File (libraries base, core, ui) or
# src/<program>/File (register, webserver, tools).
set -euo pipefail
src=$(realpath "$1")
shift

# What each library or program may include, from the ground up.
declare -A libraries=(
  [base]="base"
  [core]="base core"
  [ui]="base core ui"
  [register]="base core ui"
  [tools]="base core"
  [webserver]="base webserver"
)
# The layers each layer may include, from the ground up. A new folder goes in here.
declare -A layers=(
  [os]="os"
  [printers]="os printers"
  [windowing]="os windowing"
  [settings]="os printers windowing settings"
  [sale]="os printers windowing settings sale"
  [printing]="os printers windowing settings sale printing"
  [checkout]="os printers windowing settings sale printing checkout"
  [web]="os printers windowing settings sale printing web"
  [dialogs]="os printers windowing settings sale printing checkout web dialogs"
  [app]="os printers windowing settings sale printing checkout web dialogs app"
)
# Files that may use widgets and print support.
widget_places="ui register"

# Every header name of Qt Widgets and Qt Print Support ("QPushButton", "qpushbutton.h").
widget_headers=$(for dir in "$@"; do [ -d "$dir" ] && ls "$dir"; done | sort -u)
[ -n "$widget_headers" ] || { echo "no Qt Widgets headers found in: $*"; exit 1; }

table() { local -n t=$1; for k in "${!t[@]}"; do echo "$k ${t[$k]}"; done; }

cd "$src"

# The settings file's keys and its engine stay inside settings/: everywhere else a file
# reads RegisterSettings (one typed snapshot) and writes RegisterWrites' entries. Those
# below may still include one of the three headers, each for the reason given; the web
# server reads the file through RegisterSettings only. The list only ever shrinks.
engine_users="
dialogs/Settings.h:SettingsFile
dialogs/SettingsForm.h:IniDocument dialogs/SettingsForm.h:SettingsFile
dialogs/SettingsForm.h:SettingsSchema dialogs/SettingsForm.cpp:SettingsSchema
dialogs/SingleLineValidator.cpp:IniDocument
app/Form1.h:SettingsFile"
# The dialog "Einstellungen" edits the file key by key (its field table is the schema's);
# SingleLineValidator keeps a typed text to one line by the engine's own rule; the main
# window creates the file on the first run, loads it and hands it on. Everyone else reads
# RegisterSettings and writes RegisterWrites' entries through RegisterFile.
engine_bad=0
while IFS=: read -r path _ text; do
  file=${path#*/} # the exceptions name a file by layer/File, whatever library holds it
  case "$file" in settings/*) continue ;; esac
  header=$(echo "$text" | sed -nE 's#.*"[a-z]+/settings/(IniDocument|SettingsFile|SettingsSchema)\.h".*#\1#p')
  [ -n "$header" ] || continue
  if ! grep -qw -- "$file:$header" <<<"$engine_users"; then
    echo "$path: includes settings/$header.h; outside settings/ read RegisterSettings instead"
    engine_bad=$((engine_bad + 1))
  fi
done < <(grep -rn --include='*.h' --include='*.cpp' -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z]+/settings/' . |
  sed 's#^\./##')
[ "$engine_bad" -eq 0 ] || { echo "$engine_bad include(s) of the settings engine outside settings/."; exit 1; }
grep -rn --include='*.h' --include='*.cpp' -E '^[[:space:]]*#[[:space:]]*include' . |
  sed 's#^\./##' |
  awk -v libs="$(table libraries)" -v lays="$(table layers)" -v widgets="$widget_headers" \
      -v widget_places="$widget_places" '
    function load(text, known, may,    n, i, m, j, lines, w) {
      n = split(text, lines, "\n")
      for (i = 1; i <= n; i++) {
        m = split(lines[i], w, " ")
        known[w[1]] = 1
        for (j = 2; j <= m; j++) may[w[1] " " w[j]] = 1
      }
    }
    BEGIN {
      load(libs, lib_known, lib_may)
      load(lays, layer_known, layer_may)
      n = split(widgets, ws, "\n")
      for (i = 1; i <= n; i++) widget[ws[i]] = 1
      n = split(widget_places, ws, " ")
      for (i = 1; i <= n; i++) widget_ok[ws[i]] = 1
      is_library["base"] = is_library["core"] = is_library["ui"] = 1
    }
    {
      file = $0; sub(/:.*/, "", file)
      rest = substr($0, length(file) + 2)
      num = rest; sub(/:.*/, "", num)
      text = substr(rest, length(num) + 2)
      n = split(file, part, "/")
      top = part[1]; layer = (top in is_library && n == 3) ? part[2] : ""
      if (!(top in lib_known) || (top in is_library && !(layer in layer_known))) {
        if (!(file in told)) print file ": has no place in the libraries and layers"
        told[file] = 1; bad++; next
      }
      if (match(text, /"[a-z]+\/[^"]*"/)) {
        target = substr(text, RSTART + 1, RLENGTH - 2)
        m = split(target, tp, "/")
        if (!((top " " tp[1]) in lib_may)) {
          print file ":" num ": includes " tp[1] "/, which " top "/ may not use"; bad++
        } else if (layer != "" && tp[1] in is_library && !((layer " " tp[2]) in layer_may)) {
          print file ":" num ": includes " tp[2] "/, which stands above " layer "/"; bad++
        }
      } else if (!(top in widget_ok) && match(text, /<[^>]+>/)) {
        name = substr(text, RSTART + 1, RLENGTH - 2)
        if (name ~ /^(QtWidgets|QtPrintSupport)(\/|$)/ || (name in widget)) {
          print file ":" num ": widget header outside the UI: " name; bad++
        }
      }
    }
    END {
      if (bad) { print bad " include(s) break the layer order."; exit 1 }
      print "Layer order kept."
    }'
