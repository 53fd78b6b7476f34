#!/usr/bin/env bash
# Builds the whole project with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-asan/ and runs the test suite there (GUI tests offscreen). Any
# finding stops the program that made it and fails its test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
# -O1 and line tables only: quick to build, still readable reports.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DGLYPHWELL_SANITIZE=ON "$@"
cmake --build build-asan -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1
export UBSAN_OPTIONS=print_stacktrace=1
ctest --test-dir build-asan --output-on-failure -j"$(nproc)"
# The font core once more as any C++ compiler builds it (no table of label
# addresses, no SSE2), so that its portable paths run under the sanitizers.
cmake -S . -B build-asan-portable -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DCMAKE_CXX_FLAGS=-DGLYPHWELL_PORTABLE -DGLYPHWELL_SANITIZE=ON "$@"
cmake --build build-asan-portable -j"$(nproc)" --target ShxFontTests
build-asan-portable/font/ShxFontTests --gtest_brief=1
