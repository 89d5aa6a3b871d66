#!/usr/bin/env bash
# Many more simulated power cuts than the test suite runs, on the disk that forgets what
# was not synced: ./scripts/powercut-stress.sh [CUTS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh"
TOVI_POWERCUT_KILLS=${1:-400} QT_QPA_PLATFORM=offscreen "$root/build/tests/checkout/tst_powercut"
