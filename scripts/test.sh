#!/usr/bin/env bash
# One command from a fresh Debian 12 machine: install what is missing,
# build, and run the whole test suite (GUI tests run offscreen).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
# GLYPHWELL_WERROR=ON (as CI sets it) makes every compiler warning an error.
scripts/build.sh -DGLYPHWELL_WERROR="${GLYPHWELL_WERROR:-OFF}"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j"$(nproc)"
