#!/usr/bin/env bash
# Installs the Debian packages Glyphwell needs. Only what is missing is
# installed; run as root (or with sudo available).
#
#   scripts/install-deps.sh        what building and running the programs need
#   scripts/install-deps.sh test   that, and what only the tests need (the
#                                  readers of converted fonts, the package
#                                  checks, the fuzzing compiler, a display)
set -euo pipefail

packages=(
  build-essential cmake g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-svg-dev libqt6svg6 qt6-qpa-plugins libgl-dev
  qt6-l10n-tools
  qt6-translations-l10n
  libsimpleini-dev
  fonts-dejavu-core
  # convert's DXF output; coverage's Unicode block names
  libdxflib-dev zlib1g-dev unicode-data
  # convert's OpenType output: the outlines (Clipper) and the font writer
  libpolyclipping-dev python3-fonttools
  # make-shx reads outline fonts through FreeType
  libfreetype-dev
)

if [ "${1:-}" = test ]; then
  packages+=(
    # a display for the viewer's screenshots; the layout check
    xvfb xauth clang-format clang-tidy
    # the package and desktop-file checks
    dpkg-dev file man-db groff-base desktop-file-utils shared-mime-info lintian
    # the fuzz targets and the sanitizers' runtime
    clang libclang-rt-14-dev
    # readers of converted fonts: Inkscape's Hershey Text (with the Python
    # modules its inkex needs), ezdxf, LibreCAD (its fonts, and its dxf2pdf
    # printing DXF and LFF texts, rasterized by pdftoppm)
    inkscape python3-lxml python3-cssselect python3-numpy
    python3-ezdxf librecad-data librecad poppler-utils
    # readers of converted OpenType fonts: FreeType's tools, HarfBuzz's
    # hb-view and hb-shape, fontconfig's fc-list, and PNGs to compare
    freetype2-demos libharfbuzz-bin fontconfig python3-pil
    # make-shx's tests: a CJK outline font
    fonts-wqy-microhei
  )
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "All needed packages are installed."
  exit 0
fi

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
echo "Installing: ${missing[*]}"
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
