#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs them.
#
#   scripts/fuzz.sh ci [seconds]            every target for a short time (default 45 s each)
#   scripts/fuzz.sh run TARGET [seconds] [libFuzzer options...]
#                                           one target (load, glyph, text, compile, settings, codes, steps); default 600 s
#   scripts/fuzz.sh merge TARGET            fold what the runs found into fuzz/corpus/TARGET, minimized
#   scripts/fuzz.sh seed                    write seeds from the real fonts and merge them into the corpora
#
# New inputs of a run go to build-fuzz/found/TARGET (the stored corpus in
# fuzz/corpus/TARGET is read, not written); a crash, hang or broken rule
# leaves its input in build-fuzz/artifacts/TARGET/. Replay a reproducer with
# build-fuzz/fuzz/ShxFuzzTARGET FILE, then store it in fuzz/regressions/TARGET/.
set -euo pipefail
cd "$(dirname "$0")/.."
targets=(load glyph text compile settings codes steps)
fonts="${GLYPHWELL_FONTS_DIR:-$(cd .. && pwd)/shared/fonts}"

build() { # build [extra targets...]
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLYPHWELL_FUZZ=ON \
    -DGLYPHWELL_FONTS_DIR="$fonts" >/dev/null
  cmake --build build-fuzz -j"$(nproc)" --target ShxFuzzLoad ShxFuzzGlyph ShxFuzzText ShxFuzzCompile ShxFuzzSettings ShxFuzzCodes ShxFuzzSteps "$@"
}

binary() { # load -> build-fuzz/fuzz/ShxFuzzLoad
  echo "build-fuzz/fuzz/ShxFuzz${1^}"
}

# Longest input each target is given: a font file may hold a definition of
# up to 65535 bytes; the glyph target's own worst cases are covered by
# ShxWorstCase, so its inputs stay short enough to run fast.
max_len() {
  case "$1" in
    load | steps) echo 70000 ;;
    glyph) echo 8192 ;;
    compile) echo 16384 ;;
    *) echo 4096 ;;
  esac
}

run() {
  local target="$1" seconds="${2:-600}"
  shift $(( $# < 2 ? $# : 2 ))
  mkdir -p "build-fuzz/found/$target" "build-fuzz/artifacts/$target"
  local dict=()
  [ -f "fuzz/$target.dict" ] && dict=(-dict="fuzz/$target.dict")
  "$(binary "$target")" -max_total_time="$seconds" -max_len="$(max_len "$target")" -timeout=10 \
    -rss_limit_mb=1024 -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/$target/" \
    "${dict[@]}" "$@" "build-fuzz/found/$target" "fuzz/corpus/$target"
}

merge() {
  local target="$1" source
  shift
  mkdir -p "fuzz/corpus/$target"
  for source in "$@"; do [ -d "$source" ] || { echo "No folder $source" >&2; return 1; }; done
  "$(binary "$target")" -merge=1 -max_len="$(max_len "$target")" -timeout=10 "fuzz/corpus/$target" "$@"
}

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"

case "${1:-ci}" in
  ci)
    build
    for target in "${targets[@]}"; do
      echo "== fuzzing $target for ${2:-45} s"
      run "$target" "${2:-45}"
    done
    ;;
  run)
    build
    run "${@:2}"
    ;;
  merge)
    [ $# -ge 2 ] || { echo "usage: scripts/fuzz.sh merge TARGET" >&2; exit 2; }
    merge "$2" "build-fuzz/found/$2"
    ;;
  seed)
    build ShxFuzzSeeds
    rm -rf build-fuzz/seeds
    build-fuzz/fuzz/ShxFuzzSeeds "$fonts" build-fuzz/seeds
    for target in "${targets[@]}"; do
      # The compile target's seeds are the hand-written sources stored in its corpus.
      [ -d "build-fuzz/seeds/$target" ] && merge "$target" "build-fuzz/seeds/$target"
    done
    ;;
  *)
    sed -n '2,16p' "$0" >&2
    exit 2
    ;;
esac
