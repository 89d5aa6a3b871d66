#!/usr/bin/env bash
# Fails when a C++ file under src/, tests/ or bench/ is not formatted as .clang-format
# says; names the files. Run `clang-format -i FILE` on them.
#   check-format.sh SOURCE_DIR
set -euo pipefail
cd "$1"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' \
    'bench/*.cpp' 'bench/*.h')
else
  mapfile -t files < <(find src tests bench -name '*.cpp' -o -name '*.h' | sort)
fi
# One clang-format for all files: it names each unformatted one in its warnings.
mapfile -t bad < <(clang-format --dry-run --Werror "${files[@]}" 2>&1 |
  sed -nE 's#^([^:]+):[0-9]+:[0-9]+: (error|warning): .*#\1#p' | sort -u)
if [ "${#bad[@]}" -gt 0 ]; then
  printf '%s: not formatted\n' "${bad[@]}"
  echo "${#bad[@]} file(s) need clang-format -i."
  exit 1
fi
echo "${#files[@]} files formatted."
