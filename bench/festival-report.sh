#!/bin/bash
# The festival report over 10 registers x 3 days x 5,000 protocol lines: the steps timed in
# one process, then the real program from the command line under /usr/bin/time -v (wall
# time and the largest resident set). Usage: bench/festival-report.sh BUILD_DIR
set -euo pipefail
build=${1:-build}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$build/bench/bench_festival" "$data"
uptime
env -u DISPLAY -u QT_QPA_PLATFORM /usr/bin/time -v "$build/TOVI-Kasse" --festival-auswertung \
    "$data"/Kasse* --pdf "$data/out/cli.pdf" --csv "$data/out/cli.csv" 2>&1 |
    grep -E "Elapsed|Maximum resident|Exit status|Kassen,"
