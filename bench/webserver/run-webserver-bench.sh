#!/usr/bin/env bash
# Load on the web server program with wrk (Debian package wrk), 50 connections:
#   1. the ordering page (GET /)
#   2. sending orders (POST /bestellen), each written and synced to disk as a file
# then checks that every accepted order is in the order folder exactly once.
#   run-webserver-bench.sh [Webserver.exe] [seconds]
# Build first (Release):
#   cmake -S . -B build-bench -G Ninja -DTOVI_BUILD_BENCH=ON -DTOVI_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
#   cmake --build build-bench -j2 --target tovi-webserver
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exe=${1:-$here/../../build-bench/Webservice/Webserver.exe}
seconds=${2:-15}
port=${PORT:-18181}
command -v wrk >/dev/null || { echo "wrk is missing: apt-get install wrk"; exit 1; }

folder=$(mktemp -d)
trap 'kill "$server" 2>/dev/null || true; rm -rf "$folder"' EXIT
mkdir -p "$folder/Webservice" "$folder/Bestellungen"
{
  printf '[Tasten]\r\n'
  for n in $(seq 1 36); do printf 'TN%d=Artikel %d\r\nTP%d=2,50\r\n' "$n" "$n" "$n" "$n"; done
  printf '[General]\r\nTaEbene1=Getr\xe4nke\r\nTaEbene2=Essen\r\n[WebColor]\r\n'
  for n in $(seq 1 36); do printf 'WCol%d=#FF8040\r\n' "$n"; done
} > "$folder/TOVI-Kasse.ini"

# The per-client limit and the limit of waiting orders are off: wrk is one client, and
# nobody prints the orders away during the run.
"$exe" /Root="$folder/Webservice" /Bind=127.0.0.1 /Port="$port" /OrderRate=0 /MaxWaiting=0 \
  > "$folder/server.log" 2>&1 &
server=$!
sleep 1

# CPU time the server spent (user + system, in clock ticks), to tell its own cost from
# waiting for a busy machine.
cpu() { awk '{print $14 + $15}' "/proc/$server/stat"; }
per_request() { # ticks-before wrk-output
  local ticks=$(($(cpu) - $1)) requests
  requests=$(echo "$2" | sed -n 's/^ *\([0-9]*\) requests in.*/\1/p')
  awk -v t="$ticks" -v r="$requests" -v hz="$(getconf CLK_TCK)" \
    'BEGIN { printf "server CPU: %.3f ms per request\n", t * 1000 / hz / r }'
}

echo "== Ordering page: GET /, 50 connections, ${seconds}s"
before=$(cpu)
out=$(wrk -t2 -c50 -d"${seconds}s" --latency "http://127.0.0.1:$port/")
echo "$out"
per_request "$before" "$out"

echo "== Sending orders: POST /bestellen, 50 connections, ${seconds}s"
before=$(cpu)
out=$(wrk -t2 -c50 -d"${seconds}s" --latency -s "$here/post-order.lua" "http://127.0.0.1:$port/bestellen")
echo "$out"
per_request "$before" "$out"
sleep 1
accepted=$(echo "$out" | sed -n 's/^accepted orders: //p')
all_orders() { find "$folder/Bestellungen" -name 'Bestellung-*.txt' -exec cat {} + | tr -d '\r'; }
files=$(find "$folder/Bestellungen" -name 'Bestellung-*.txt' | wc -l)
distinct=$(all_orders | grep -c '^Tisch/Name: ' || true)
unique=$(all_orders | grep '^Tisch/Name: ' | sort -u | wc -l)
whole=$(all_orders | grep -c '^Summe: 7,50 ' || true)
echo "== Order files: $files, whole: $whole, guests named: $distinct, distinct: $unique, accepted answers: $accepted"
# Orders still in flight when wrk stopped may be written without their answer counted.
if [ "$unique" -ne "$files" ] || [ "$whole" -ne "$files" ] || [ "$files" -lt "$accepted" ] ||
   [ "$files" -gt $((accepted + 50)) ]; then
  echo "FAILED: accepted orders and order files do not match"
  exit 1
fi
echo "OK: every accepted order is there exactly once."
