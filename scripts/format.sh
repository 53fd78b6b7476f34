#!/usr/bin/env bash
# Lays out every C++ source of the project with clang-format (.clang-format
# at the root). "scripts/format.sh check" changes nothing and fails, listing
# the files, when any source is not laid out so (CI runs it).
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is not installed" >&2; exit 1; }
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = check ]; then
  bad=()
  for f in "${files[@]}"; do
    clang-format --style=file "$f" | cmp -s - "$f" || bad+=("$f")
  done
  [ ${#bad[@]} -eq 0 ] || { printf 'not laid out by clang-format: %s\n' "${bad[@]}" >&2; exit 1; }
  echo "layout OK (${#files[@]} files)"
else
  clang-format -i --style=file "${files[@]}"
fi
