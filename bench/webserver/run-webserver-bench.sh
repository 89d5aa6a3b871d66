#!/usr/bin/env bash
# The web server program under load, beside nginx (Debian nginx-light) serving the same
# ordering page saved as a file, both on loopback, measured with wrk (Debian wrk):
#   1. the ordering page (GET /) at 50 connections, then at 2,000
#   2. a new guest's page while a stranger holds 1,100 slow connections open
#   3. orders (page, then POST /bestellen) at 50 connections; every accepted order must be
#      in the order folder exactly once
#   4. the server's memory before and after a request with 1,000 ranges
#   run-webserver-bench.sh [Webserver.exe] [seconds]
# Build first (Release):
#   cmake -S . -B build-bench -G Ninja -DTOVI_BUILD_BENCH=ON -DTOVI_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
#   cmake --build build-bench -j2 --target tovi-webserver
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exe=${1:-$here/../../build-bench/Webservice/Webserver.exe}
seconds=${2:-10}
port=${PORT:-18181}
nginx_port=$((port + 1))
command -v wrk >/dev/null || { echo "wrk is missing: scripts/install-deps.sh --bench"; exit 1; }
nginx=$(command -v nginx || echo /usr/sbin/nginx)
[ -x "$nginx" ] || { echo "nginx is missing: scripts/install-deps.sh --bench"; exit 1; }
# wrk needs a file per connection.
ulimit -n "$(ulimit -Hn)"

folder=$(mktemp -d)
server= nginx_pid=
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null
  rm -rf "$folder"
}
trap cleanup EXIT
mkdir -p "$folder/Webservice/static" "$folder/Bestellungen" "$folder/nginx/www"
{
  printf '[Tasten]\r\n'
  for n in $(seq 1 36); do printf 'TN%d=Artikel %d\r\nTP%d=2,50\r\n' "$n" "$n" "$n" "$n"; done
  printf '[General]\r\nTaEbene1=Getr\xe4nke\r\nTaEbene2=Essen\r\n[WebColor]\r\n'
  for n in $(seq 1 36); do printf 'WCol%d=#FF8040\r\n' "$n"; done
} > "$folder/TOVI-Kasse.ini"
head -c 200000 /dev/urandom > "$folder/Webservice/static/logo.png"

# The per-client limit and the limit of waiting orders are off: wrk is one client, and
# nobody prints the orders away during the run.
"$exe" /Root="$folder/Webservice" /Bind=127.0.0.1 /Port="$port" /OrderRate=0 /MaxWaiting=0 \
  > "$folder/server.log" 2>&1 &
server=$!

# nginx as a web server of a festival would run it: two workers, no access log.
curl -s "http://127.0.0.1:$port/" > "$folder/nginx/www/index.html"
# nginx's workers run as another user (www-data).
chmod -R a+rX "$folder/nginx/www"
chmod a+x "$folder" "$folder/nginx"
cat > "$folder/nginx/nginx.conf" <<CONF
worker_processes 2;
worker_rlimit_nofile 65536;
pid $folder/nginx/nginx.pid;
error_log $folder/nginx/error.log;
daemon off;
events { worker_connections 8192; }
http {
  access_log off;
  client_body_temp_path $folder/nginx; proxy_temp_path $folder/nginx;
  fastcgi_temp_path $folder/nginx; uwsgi_temp_path $folder/nginx; scgi_temp_path $folder/nginx;
  default_type text/html;
  server {
    listen 127.0.0.1:$nginx_port backlog=1024;
    root $folder/nginx/www;
    location / { add_header Cache-Control no-store; }
  }
}
CONF
"$nginx" -c "$folder/nginx/nginx.conf" -e "$folder/nginx/error.log" &
nginx_pid=$!
sleep 1
echo "Machine: $(nproc) cores, $(uptime)"
echo "Page: $(wc -c < "$folder/nginx/www/index.html") bytes"

# CPU time the server spent (user + system, in clock ticks), to tell its own cost from
# waiting for a busy machine.
cpu() { awk '{print $14 + $15}' "/proc/$server/stat"; }
field() { echo "$1" | sed -n "$2"; }
rate() { field "$1" 's/^Requests\/sec: *\([0-9.]*\).*/\1/p'; }
p99() { field "$1" 's/^ *99% *\(.*\)$/\1/p'; }
errors() { field "$1" 's/^ *\(Socket errors: .*\|Non-2xx.*\)$/\1/p' | tr '\n' ' '; }
side_by_side() { # connections
  local ours theirs
  ours=$(wrk -t2 -c"$1" -d"${seconds}s" --latency "http://127.0.0.1:$port/")
  theirs=$(wrk -t2 -c"$1" -d"${seconds}s" --latency "http://127.0.0.1:$nginx_port/")
  printf '%-10s %12s req/s  p99 %-9s %s\n' "ours" "$(rate "$ours")" "$(p99 "$ours")" "$(errors "$ours")"
  printf '%-10s %12s req/s  p99 %-9s %s\n' "nginx" "$(rate "$theirs")" "$(p99 "$theirs")" "$(errors "$theirs")"
  awk -v a="$(rate "$ours")" -v b="$(rate "$theirs")" 'BEGIN { printf "ratio ours/nginx: %.2f\n", a / b }'
}

echo "== Ordering page, 50 connections, ${seconds}s each"
before=$(cpu)
side_by_side 50
echo "== Ordering page, 2000 connections, ${seconds}s each"
side_by_side 2000

echo "== A new guest while a stranger holds 1100 slow connections"
python3 "$here/slow-connections.py" 127.0.0.1 "$port" 1100 12 2 > "$folder/slow.log" 2>&1 &
slow=$!
sleep 4
for i in 1 2 3; do
  curl -s -o /dev/null -w "guest page: HTTP %{http_code} in %{time_total} s\n" "http://127.0.0.1:$port/"
  sleep 1
done
echo "server open files: $(ls /proc/$server/fd | wc -l)"
wait "$slow" || true
cat "$folder/slow.log"

echo "== Orders: page and POST /bestellen, 50 connections, ${seconds}s"
out=$(wrk -t2 -c50 -d"${seconds}s" --latency -s "$here/post-order.lua" "http://127.0.0.1:$port/")
echo "$out" | grep -E 'Latency|requests in|Requests/sec|Socket|Non-2xx|accepted|  (50|90|99)%'
sleep 1
accepted=$(echo "$out" | sed -n 's/^accepted orders: //p')
all_orders() { find "$folder/Bestellungen" -name 'Bestellung-*.txt' -exec cat {} + | tr -d '\r'; }
files=$(find "$folder/Bestellungen" -name 'Bestellung-*.txt' | wc -l)
distinct=$(all_orders | grep -c '^Tisch/Name: ' || true)
unique=$(all_orders | grep '^Tisch/Name: ' | sort -u | wc -l)
whole=$(all_orders | grep -c '^Summe: 7,50 ' || true)
echo "Order files: $files, whole: $whole, guests named: $distinct, distinct: $unique, accepted answers: $accepted"
# Orders still in flight when wrk stopped may be written without their answer counted.
if [ "$unique" -ne "$files" ] || [ "$whole" -ne "$files" ] || [ "$files" -lt "$accepted" ] ||
   [ "$files" -gt $((accepted + 50)) ]; then
  echo "FAILED: accepted orders and order files do not match"
  exit 1
fi
echo "OK: every accepted order is there exactly once."

echo "== 1000 ranges of a 200 KB picture"
rss() { awk '/^VmRSS/ {print $2}' "/proc/$server/status"; }
ranges="bytes=0-"$(printf ',0-%.0s' $(seq 1 1000))
before=$(rss)
curl -s -o "$folder/ranged" -w "HTTP %{http_code}, %{size_download} bytes\n" -H "Range: $ranges" \
  "http://127.0.0.1:$port/static/logo.png"
echo "server memory: ${before} kB before, $(rss) kB after"
