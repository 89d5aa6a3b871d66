#!/usr/bin/env bash
# Configures (once) and builds into build/: everything, or only the targets named in
# TOVI_BUILD_TARGETS (./kasse builds just the register and its web server). Extra
# arguments go to cmake's configure step.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
fi
targets=()
for target in ${TOVI_BUILD_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build "$build" -j2 ${targets[@]+"${targets[@]}"}
