#!/usr/bin/env bash
# One command from a fresh Debian 12 machine: install what is missing,
# build, and start the viewer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
if [ -x build/window/glyphwell ]; then
  exec build/window/glyphwell "$@"
else
  echo "Built. The viewer window is not part of this build yet (build/window/glyphwell)."
fi
