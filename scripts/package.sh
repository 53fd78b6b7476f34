#!/usr/bin/env bash
# Builds the Debian package glyphwell_<version>_amd64.deb with CPack into
# build-package/ (a Release build installed under /usr), then checks it as
# the test suite does (contents, lintian where installed, the tool run from
# the unpacked package). Install it with: sudo apt install ./build-package/glyphwell_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
fonts="${GLYPHWELL_FONTS_DIR:-$(cd .. && pwd)/shared/fonts}"
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DGLYPHWELL_FONTS_DIR="$fonts" "$@"
cmake --build build-package -j"$(nproc)"
(cd build-package && cpack -G DEB)
scripts/check-package.sh build-package "$fonts" build-package/glyphwell_*_amd64.deb
ls -l build-package/glyphwell_*_amd64.deb
