#!/usr/bin/env bash
# Many more simulated power cuts than the test suite runs: ./scripts/powercut-stress.sh [KILLS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh"
TOVI_POWERCUT_KILLS=${1:-1000} QT_QPA_PLATFORM=offscreen "$root/build/tests/checkout/tst_powercut"
