#!/bin/bash
# Builds the tests that run code on more than one thread with a sanitizer, in a build
# folder of their own, and runs them; any report fails the test.
#
#   scripts/sanitizer-tests.sh [SANITIZERS]   # thread (default, build-tsan), or e.g.
#                                             # address,undefined (build-address-undefined)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sanitize=${1:-thread}
if [ "$sanitize" = thread ]; then
    dir=$root/build-tsan
else
    dir=$root/build-${sanitize//,/-}
fi
targets=(tst_rasterprinting tst_cupsprinting tst_orderinbox tst_weborders tst_printfollowup)

export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVI_SANITIZE="$sanitize"
cmake --build "$dir" -j2 --target "${targets[@]}"

# Races inside Qt and CUPS that are not ours are listed, each with its reason, in
# tsan.supp. Tests start programs (pdftoppm, cupsd) after threads exist; the child only
# executes the program, which ThreadSanitizer's fork check cannot know.
export TSAN_OPTIONS="suppressions=$root/scripts/tsan.supp second_deadlock_stack=1 die_after_fork=0 ${TSAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1 ${UBSAN_OPTIONS:-}"
pattern=$(IFS='|'; echo "${targets[*]}")
cd "$dir" && ctest --output-on-failure -R "^(${pattern})\$"
