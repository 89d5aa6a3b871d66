#!/usr/bin/env bash
# Fails on an include that points up the layer order, and on a widget or print-support
# header in a file of the widget-free core library.
#   check-layers.sh SRC_DIR UI_SOURCES_FILE QT_WIDGET_INCLUDE_DIRS...
# UI_SOURCES_FILE lists the files of the UI library, one per line (absolute paths).
set -euo pipefail
src=$(realpath "$1") ui_list=$(realpath "$2")
shift 2

# The folders each folder may include, from the ground up. A new folder goes in here.
declare -A allowed=(
  [platform]="platform"
  [settings]="platform settings"
  [sale]="platform settings sale"
  [printing]="platform settings sale printing"
  [checkout]="platform settings sale printing checkout"
  [web]="platform settings sale printing web"
  [webserver]="platform settings sale web webserver"
  [dialogs]="platform settings sale printing checkout web dialogs"
  [app]="platform settings sale printing checkout web dialogs app"
  [.]="platform settings sale printing checkout web dialogs app"
)

# Every header name of Qt Widgets and Qt Print Support ("QPushButton", "qpushbutton.h").
widget_headers=$(for dir in "$@"; do [ -d "$dir" ] && ls "$dir"; done | sort -u)
[ -n "$widget_headers" ] || { echo "no Qt Widgets headers found in: $*"; exit 1; }

rules=$(for folder in "${!allowed[@]}"; do echo "$folder ${allowed[$folder]}"; done)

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
while IFS=: read -r file _ text; do
  case "$file" in settings/*) continue ;; esac
  header=$(echo "$text" | sed -nE 's#.*"settings/(IniDocument|SettingsFile|SettingsSchema)\.h".*#\1#p')
  [ -n "$header" ] || continue
  if ! grep -qw -- "$file:$header" <<<"$engine_users"; then
    echo "$file: includes settings/$header.h; outside settings/ read RegisterSettings instead"
    engine_bad=$((engine_bad + 1))
  fi
done < <(grep -rn --include='*.h' --include='*.cpp' -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"settings/' . |
  sed 's#^\./##')
[ "$engine_bad" -eq 0 ] || { echo "$engine_bad include(s) of the settings engine outside settings/."; exit 1; }
grep -rn --include='*.h' --include='*.cpp' -E '^[[:space:]]*#[[:space:]]*include' . |
  sed 's#^\./##' |
  awk -v rules="$rules" -v widgets="$widget_headers" -v uifile="$ui_list" -v src="$src" '
    BEGIN {
      n = split(rules, lines, "\n")
      for (i = 1; i <= n; i++) {
        m = split(lines[i], w, " ")
        known[w[1]] = 1
        for (j = 2; j <= m; j++) may[w[1] " " w[j]] = 1
      }
      n = split(widgets, ws, "\n")
      for (i = 1; i <= n; i++) widget[ws[i]] = 1
      while ((getline f < uifile) > 0) {
        sub("^" src "/", "", f)
        ui[f] = 1
        if (f ~ /\.cpp$/) { h = f; sub(/\.cpp$/, ".h", h); ui[h] = 1 }
      }
      ui["main.cpp"] = 1
    }
    {
      file = $0; sub(/:.*/, "", file)
      rest = substr($0, length(file) + 2)
      num = rest; sub(/:.*/, "", num)
      text = substr(rest, length(num) + 2)
      folder = (file ~ /\//) ? file : "."
      sub(/\/.*/, "", folder)
      if (!(folder in known)) {
        if (!(file in told)) print file ": folder " folder "/ has no place in the layer order"
        told[file] = 1; bad++; next
      }
      if (match(text, /"[a-z]+\//)) {
        target = substr(text, RSTART + 1, RLENGTH - 2)
        if (!((folder " " target) in may)) {
          print file ":" num ": includes " target "/, which stands above " folder "/"; bad++
        }
      } else if (!(file in ui) && match(text, /<[^>]+>/)) {
        name = substr(text, RSTART + 1, RLENGTH - 2)
        if (name ~ /^(QtWidgets|QtPrintSupport)(\/|$)/ || (name in widget)) {
          print file ":" num ": widget header in a core file: " name; bad++
        }
      }
    }
    END {
      if (bad) { print bad " include(s) break the layer order."; exit 1 }
      print "Layer order kept."
    }'
