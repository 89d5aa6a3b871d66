#!/usr/bin/env bash
# A festival day in fast motion: ./scripts/festival-soak.sh [MINUTES] (default 10; root)
#
# Runs the real register window (offscreen, tests/soak/soak_register: key taps and
# "Bon drucken" with mouse clicks, questions answered "Ja"), a private CUPS with a capture
# queue as default printer, and the real web server, which guests' phones (curl) send
# orders to. At random moments it injects one fault at a time, for a few seconds:
#   printer-stop      cupsdisable, later cupsenable
#   queue-reject      cupsreject, later cupsaccept
#   cancel-waiting    printer stopped until jobs wait, then cancel -a, cupsenable
#   cupsd-kill        cupsd killed (SIGKILL, by its process id), started again later
#   cupsd-hang        cupsd stopped (SIGSTOP), continued later: a print server that hangs
#   cut-register      power cut of the register (SIGKILL; its files as synced on the
#                     forgetful disk, tests/checkout/ForgetfulDisk.cpp), restarted
#   cut-webserver     the same for the web server
#   cut-both          the whole machine: both cut, the program folder as synced
#   settings-readonly the settings file cannot be replaced (chattr +i)
#   disk-full         no file of the register can grow past 1 KB (prlimit --fsize)
# At every cut of the register, and at the end, the books are compared (soak_check
# ledger); at the end the paper is counted against them (soak_check final). A table says
# what happened; the exit code is 1 when a check failed.
#
# Environment: SOAK_SEED (random seed), SOAK_FAULT_GAP="MIN MAX" (seconds between faults),
# SOAK_BUILD (build folder, default build/), SOAK_NO_BUILD=1 (do not build first),
# SOAK_KEEP=1 (keep the work folder with all logs and captured jobs).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SOAK_BUILD:-$root/build}
minutes=${1:-10}
seed=${SOAK_SEED:-$(date +%s)}
RANDOM=$seed
if ((minutes >= 10)); then default_gap="10 30"; else default_gap="4 10"; fi
read -r gap_min gap_max <<<"${SOAK_FAULT_GAP:-$default_gap}"

if [ "$(id -u)" != 0 ]; then
  echo "festival-soak: needs root (the private CUPS daemon, chattr)" >&2
  exit 77
fi
for tool in cupsd curl pdftotext chattr prlimit lpstat; do
  if ! command -v "$tool" >/dev/null && [ ! -x "/usr/sbin/$tool" ]; then
    echo "festival-soak: $tool is missing" >&2
    exit 77
  fi
done
if [ -z "${SOAK_NO_BUILD:-}" ]; then
  [ -f "$build/build.ninja" ] || "$root/scripts/build.sh" >/dev/null
  cmake --build "$build" -j2 --target festival_soak >/dev/null || exit 2
fi
tools=$build/tests/soak
forgetful=$build/tests/checkout/libforgetful_disk.so
webserver=$build/Webservice/Webserver.exe

work=$(mktemp -d /tmp/festival-soak-XXXXXX)
prog=$work/Kasse
journal=$work/journal
state=$work/ledger.state
events=$work/soak.log
mkdir -p "$prog/Webservice" "$journal"
: >"$work/orders.log"

cups_pid='' reg_pid='' web_pid='' orders_pid='' failed=0
declare -A faults=()
jobs_cancelled=0 restarts_failed=0

say() { printf '%s %s\n' "$(date +%T)" "$*" | tee -a "$events"; }
rnd() { echo $((RANDOM % ($2 - $1 + 1) + $1)); } # rnd MIN MAX
alive() { [ -n "$1" ] && kill -0 "$1" 2>/dev/null; }

# The daemon is a child of soak_cups; its process id changes with every start.
cupsd_pid() {
  local p
  for p in $(cat /proc/"$cups_pid"/task/*/children 2>/dev/null); do
    [ "$(cat /proc/"$p"/comm 2>/dev/null)" = cupsd ] && echo "$p" && return
  done
}
cups_up() { LC_ALL=C lpstat -r 2>/dev/null | grep -q 'scheduler is running'; }
wait_for() { # wait_for SECONDS COMMAND...: true once the command succeeds
  local until=$((SECONDS + $1))
  shift
  while ((SECONDS < until)); do "$@" && return 0; sleep 0.2; done
  return 1
}

start_register() {
  LD_PRELOAD=$forgetful TOVI_FORGET_ROOT=$prog TOVI_FORGET_JOURNAL=$journal \
    QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 \
    "$tools/soak_register" --program-folder "$prog" --log "$work/register.log" \
    --seed "$RANDOM" >>"$work/register.out" 2>&1 &
  reg_pid=$!
  wait_for 60 grep -qs " start $reg_pid\$" "$work/register.log" ||
    { say "the register did not start"; restarts_failed=$((restarts_failed + 1)); }
}
start_webserver() {
  local try
  for try in 1 2 3 4 5; do
    LD_PRELOAD=$forgetful TOVI_FORGET_ROOT=$prog TOVI_FORGET_JOURNAL=$journal \
      "$webserver" /Root="$prog/Webservice" /Bind=127.0.0.1 /Port="$port" /OrderRate=0 \
      >>"$work/webserver.out" 2>&1 &
    web_pid=$!
    wait_for 10 curl -s -o /dev/null -m 2 "http://127.0.0.1:$port/" && return
    kill -9 "$web_pid" 2>/dev/null
    wait "$web_pid" 2>/dev/null
    sleep 1 # the port of the cut process may still be held for a moment
  done
  say "the web server did not start"
  restarts_failed=$((restarts_failed + 1))
}
stop_pid() { # ends a process this script started, by its id
  if alive "$1"; then kill -"${2:-TERM}" "$1" 2>/dev/null; fi
  wait "$1" 2>/dev/null
}

# Guests on their phones: one order every one to three seconds, each with its own place
# ("Soak-N") so that the paper can be matched to the order.
order_loop() {
  local n=0 page k karte code slot
  local slots=(1 2 3 5 19 20 22)
  while :; do
    sleep "$(rnd 1 3)"
    n=$((n + 1))
    if ! page=$(curl -s -m 5 "http://127.0.0.1:$port/"); then
      echo "$(date +%s) noanswer Soak-$n" >>"$work/orders.log"
      continue
    fi
    k=$(grep -o 'name="k" value="[^"]*"' <<<"$page" | head -1 | sed 's/.*value="//;s/"$//')
    karte=$(grep -o 'name="karte" value="[^"]*"' <<<"$page" | head -1 | sed 's/.*value="//;s/"$//')
    slot=${slots[$((RANDOM % ${#slots[@]}))]}
    code=$(curl -s -m 10 -o "$work/order-answer.html" -w '%{http_code}' \
      --data-urlencode "k=$k" --data-urlencode "karte=$karte" \
      --data-urlencode "platz=Soak-$n" -d "a$slot=$(rnd 1 3)" \
      "http://127.0.0.1:$port/bestellen")
    if [ "$code" = 200 ] && grep -q 'Bestellung Nr' "$work/order-answer.html"; then
      echo "$(date +%s) accepted Soak-$n" >>"$work/orders.log"
    elif [ "$code" = 000 ]; then
      echo "$(date +%s) noanswer Soak-$n" >>"$work/orders.log"
    else
      echo "$(date +%s) refused Soak-$n $code" >>"$work/orders.log"
    fi
  done
}

cleanup() {
  [ -n "$orders_pid" ] && stop_pid "$orders_pid"
  local c
  c=$(cupsd_pid)
  [ -n "$c" ] && kill -CONT "$c" 2>/dev/null
  chattr -i "$prog/TOVI-Kasse.ini" 2>/dev/null
  stop_pid "$reg_pid" KILL
  stop_pid "$web_pid" KILL
  stop_pid "$cups_pid"
  if [ -z "${SOAK_KEEP:-}" ]; then rm -rf "$work"; else echo "work folder kept: $work"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

check_ledger() {
  local line
  line=$("$tools/soak_check" ledger "$prog" "$state" "$@")
  local rc=$?
  say "$line"
  ((rc == 0)) || failed=1
}

# --- the faults ---
queue=Bondrucker
# Back to a working festival. Also after cupsd was killed: it keeps its queues' states on
# the disk only now and then, so a restarted daemon may bring back an earlier "stopped".
lift_all() {
  local c
  c=$(cupsd_pid)
  [ -n "$c" ] && kill -CONT "$c" 2>/dev/null
  cupsenable "$queue" 2>/dev/null
  cupsaccept "$queue" 2>/dev/null
  chattr -i "$prog/TOVI-Kasse.ini" 2>/dev/null
  alive "$reg_pid" && prlimit --pid "$reg_pid" --fsize=unlimited:unlimited
}
fault() { # fault KIND SECONDS
  local kind=$1 d=$2 c waiting
  faults[$kind]=$((${faults[$kind]:-0} + 1))
  say "fault $kind for ${d}s"
  case $kind in
  printer-stop) cupsdisable "$queue"; sleep "$d"; cupsenable "$queue" ;;
  queue-reject) cupsreject "$queue"; sleep "$d"; cupsaccept "$queue" ;;
  cancel-waiting)
    cupsdisable "$queue"
    sleep "$d"
    waiting=$(lpstat -o "$queue" 2>/dev/null | wc -l)
    jobs_cancelled=$((jobs_cancelled + waiting))
    say "  cancelling $waiting waiting jobs"
    cancel -a "$queue"
    cupsenable "$queue"
    ;;
  cupsd-kill)
    c=$(cupsd_pid)
    [ -n "$c" ] && kill -KILL "$c"
    sleep "$d"
    kill -USR1 "$cups_pid"
    wait_for 30 cups_up || { say "  cupsd did not come back"; restarts_failed=$((restarts_failed + 1)); }
    lift_all
    ;;
  cupsd-hang)
    c=$(cupsd_pid)
    [ -n "$c" ] && kill -STOP "$c"
    sleep "$d"
    [ -n "$c" ] && kill -CONT "$c"
    ;;
  cut-register)
    stop_pid "$reg_pid" KILL
    "$tools/soak_disk" restore "$prog" "$journal" TOVI-Kasse.ini Nachdruck.txt Protokolle ||
      { say "  the forgetful disk could not be restored"; failed=1; }
    check_ledger
    sleep "$(rnd 1 4)"
    start_register
    ;;
  cut-webserver)
    stop_pid "$web_pid" KILL
    "$tools/soak_disk" restore "$prog" "$journal" Bestellungen/.Bestellnummer ||
      { say "  the forgetful disk could not be restored"; failed=1; }
    sleep "$d"
    start_webserver
    ;;
  cut-both)
    stop_pid "$reg_pid" KILL
    stop_pid "$web_pid" KILL
    "$tools/soak_disk" rebuild "$prog" "$journal" ||
      { say "  the forgetful disk could not be rebuilt"; failed=1; }
    check_ledger
    sleep "$d"
    start_webserver
    start_register
    ;;
  settings-readonly) chattr +i "$prog/TOVI-Kasse.ini"; sleep "$d"; chattr -i "$prog/TOVI-Kasse.ini" ;;
  disk-full)
    prlimit --pid "$reg_pid" --fsize=1024:unlimited
    sleep "$d"
    prlimit --pid "$reg_pid" --fsize=unlimited:unlimited
    ;;
  esac
}
kinds=(printer-stop queue-reject cancel-waiting cupsd-kill cupsd-hang cut-register
  cut-webserver cut-both settings-readonly disk-full)
bag=()
next_kind() { # every kind once, in random order, then again
  if ((${#bag[@]} == 0)); then bag=("${kinds[@]}"); fi
  local i=$((RANDOM % ${#bag[@]}))
  kind=${bag[$i]}
  bag=("${bag[@]:0:$i}" "${bag[@]:$((i + 1))}")
}
duration_of() {
  case $1 in
  cupsd-hang) rnd 5 25 ;;
  cut-register | cut-webserver | cut-both) rnd 2 8 ;;
  *) rnd 3 15 ;;
  esac
}

# --- the run ---
say "festival soak: $minutes minutes, seed $seed, a fault every $gap_min-$gap_max s; work folder $work"
"$tools/soak_cups" >"$work/cups.env" 2>"$work/cups.err" &
cups_pid=$!
wait_for 30 grep -q SOAK_CUPS_LOG "$work/cups.env" ||
  { cat "$work/cups.err" >&2; echo "festival-soak: the private CUPS did not start" >&2; exit 2; }
# shellcheck disable=SC1091
. "$work/cups.env"
for try in 1 2 3 4 5 6 7 8 9 10; do
  port=$((20000 + RANDOM % 20000))
  ss -ltn 2>/dev/null | grep -q ":$port " || break
done
check_ledger # the books before the first start: none yet
start_register
start_webserver
order_loop &
orders_pid=$!

end=$((SECONDS + minutes * 60))
while :; do
  pause=$(rnd "$gap_min" "$gap_max")
  ((SECONDS + pause < end)) || break
  sleep "$pause"
  next_kind
  fault "$kind" "$(duration_of "$kind")"
  alive "$reg_pid" || { say "the register ended by itself"; failed=1; start_register; }
  alive "$web_pid" || { say "the web server ended by itself"; start_webserver; }
done
((SECONDS < end)) && sleep $((end - SECONDS))

say "time is up: faults lifted, no more orders or sales; waiting until everything printed"
lift_all
stop_pid "$orders_pid"
orders_pid=''
kill -USR1 "$reg_pid" 2>/dev/null
drained() {
  [ -z "$(find "$prog/Bestellungen" -maxdepth 2 -name '*.txt' -not -path '*/Nicht druckbar/*' 2>/dev/null)" ] &&
    [ -z "$(lpstat -o "$queue" 2>/dev/null)" ]
}
wait_for 120 drained || say "not everything printed within 120 s: $(lpstat -o "$queue" 2>/dev/null | wc -l) jobs still in the queue"
sleep 8 # the register's last look at its jobs
stop_pid "$reg_pid" TERM
reg_pid=''
check_ledger --exact
stop_pid "$web_pid" TERM
web_pid=''

# --- the table ---
log=$work/register.log
count() { grep -c "$1" "$log" 2>/dev/null || true; }
longest_stall=$(awk '$2 == "stall" && $3 > m { m = $3 } END { print m + 0 }' "$log")
{
  echo
  echo "Festival soak: $minutes minutes, seed $seed ($(uptime | sed 's/.*load/load/'))"
  echo
  echo "Faults injected"
  total=0
  for k in "${kinds[@]}"; do
    printf '  %-52s %8d\n' "$k" "${faults[$k]:-0}"
    total=$((total + ${faults[$k]:-0}))
  done
  printf '  %-52s %8d\n' "all faults" "$total"
  printf '  %-52s %8d\n' "jobs cancelled by cancel -a" "$jobs_cancelled"
  echo
  echo "Cashier"
  printf '  %-52s %8d\n' "sales typed and \"Bon drucken\" pressed" "$(count ' sale ')"
  printf '  %-52s %8d\n' "sales the register kept in the order (cancelled)" "$(count ' kept ')"
  printf '  %-52s %8d\n' "message boxes (warnings, notes)" "$(grep -cE ' box (warn|inform|notice) ' "$log")"
  printf '  %-52s %8d\n' "questions (answered Ja, or Nein when repeated)" "$(grep -cE ' box (ask|askPlain) ' "$log")"
  printf '  %-52s %8d\n' "boxes opened over an open question" "$(count ' stacked ')"
  printf '  %-52s %8d\n' "\"Der Drucker druckt nicht\" boxes" "$(count 'Der Drucker druckt nicht')"
  printf '  %-52s %8d\n' "longest time the screen took no tap (ms)" "$longest_stall"
  printf '  %-52s %8d\n' "restarts that failed" "$restarts_failed"
} | tee -a "$events"
"$tools/soak_check" final "$prog" "$state" "$work/orders.log" "$SOAK_CAPTURE" | tee -a "$events"
((${PIPESTATUS[0]} == 0)) || failed=1
stall_ok=ok
((longest_stall <= 15000)) || { stall_ok=FAILED; failed=1; }
printf '  %-52s %8s  %s\n' "the screen took taps again within 15 s" "$stall_ok" "longest ${longest_stall} ms" | tee -a "$events"
grep -q 'ledger MISMATCH' "$events" && failed=1
cp "$events" "$work/../festival-soak-last.log" 2>/dev/null
if ((failed)); then echo "festival soak: FAILED (log: /tmp/festival-soak-last.log)"; exit 1; fi
echo "festival soak: all checks passed"
