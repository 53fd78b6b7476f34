#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy at the root) over the font core's sources,
# with the compile commands of a build folder (default build/). Any finding
# fails. GCC-only options are dropped from the commands clang-tidy reads.
#
# Usage: tidy.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
command -v clang-tidy >/dev/null || { echo "clang-tidy is not installed" >&2; exit 1; }
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json: build first" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sed -e 's/ -fno-tree-[a-z-]*//g' "$build/compile_commands.json" >"$tmp/compile_commands.json"
git ls-files 'font/*.cpp' | grep -v '_test\.cpp$' |
  xargs -P"$(nproc)" -n1 clang-tidy -p "$tmp" --quiet 2>/dev/null
echo "clang-tidy: no findings in font/"
