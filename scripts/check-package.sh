#!/usr/bin/env bash
# Checks the Debian package of a build folder as far as this machine allows
# without installing it: its file list, lintian (where installed), and the
# command-line tool run from the package unpacked into a temporary root.
# Without a package file it makes one from BUILD_DIR with CPack first (the
# test suite does this; exit 77 = skipped when CPack or dpkg is missing).
#
# Usage: check-package.sh BUILD_DIR FONTS_DIR [PACKAGE.deb]
set -euo pipefail
build=$(cd "$1" && pwd) fonts=$2 deb=${3:-}
for tool in cpack dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "no $tool: package not checked"; exit 77; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

if [ -z "$deb" ]; then
  (cd "$tmp" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1) \
    || { cat "$tmp/cpack.log"; fail "cpack"; }
  deb=$(ls "$tmp"/out/glyphwell_*_amd64.deb)
fi
name=$(basename "$deb")
[[ $name =~ ^glyphwell_[0-9]+\.[0-9]+\.[0-9]+_amd64\.deb$ ]] || fail "package name $name"
echo "== $name"

# Control data: name, dependencies found by dpkg-shlibdeps, description.
dpkg-deb --info "$deb" >"$tmp/info"
grep -q '^ Package: glyphwell$' "$tmp/info" || fail "Package field"
grep -q '^ Depends: .*libqt6widgets6' "$tmp/info" || fail "Depends lacks the Qt libraries: $(grep Depends "$tmp/info")"
grep -q '^ Depends: .*libc6' "$tmp/info" || fail "Depends lacks libc6"
# make-shx reads outline fonts through FreeType.
grep -q '^ Depends: .*libfreetype6' "$tmp/info" || fail "Depends lacks FreeType"
grep -q '^ Description: viewer and command-line tool' "$tmp/info" || fail "Description"
grep -q '^ Depends: .*libpolyclipping' "$tmp/info" || fail "Depends lacks Clipper: $(grep Depends "$tmp/info")"
grep -q '^ Recommends: .*python3-fonttools' "$tmp/info" || fail "Recommends lacks python3-fonttools"
grep '^ Depends:' "$tmp/info"

# Every file in its freedesktop/Debian place.
dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$tmp/contents"
for path in \
  /usr/bin/glyphwell /usr/bin/glyphwell-cli /usr/libexec/glyphwell/glyphwell-cli-render \
  /usr/share/glyphwell/help.pdf /usr/share/glyphwell/help_en.pdf \
  /usr/share/glyphwell/translations/glyphwell_en.qm /usr/share/glyphwell/glyphwell-otf.py \
  /usr/share/applications/glyphwell.desktop /usr/share/mime/packages/glyphwell.xml \
  /usr/share/thumbnailers/glyphwell.thumbnailer \
  /usr/share/icons/hicolor/scalable/apps/glyphwell.svg /usr/share/icons/hicolor/48x48/apps/glyphwell.png \
  /usr/share/icons/hicolor/256x256/apps/glyphwell.png \
  /usr/share/man/man1/glyphwell.1.gz /usr/share/man/man1/glyphwell-cli.1.gz \
  /usr/share/bash-completion/completions/glyphwell-cli \
  /usr/share/doc/glyphwell/copyright /usr/share/doc/glyphwell/changelog.gz; do
  grep -qx "$path" "$tmp/contents" || fail "$path missing from the package"
done
! grep -E '^/usr/(include|lib/.*\.a$)|Test|Bench|Fuzz' "$tmp/contents" || fail "build-only files in the package"

if command -v lintian >/dev/null; then
  # Errors fail the check; warnings are shown.
  lintian --no-tag-display-limit "$deb" | tee "$tmp/lintian" || true
  ! grep -q '^E:' "$tmp/lintian" || fail "lintian errors"
else
  echo "lintian not installed: skipped"
fi

# The tool from the unpacked package: it finds its helper and its catalog
# relative to itself.
dpkg -x "$deb" "$tmp/root"
cli="$tmp/root/usr/bin/glyphwell-cli"
"$cli" --version | grep -q '^glyphwell-cli [0-9]' || fail "--version"
if [ -f "$fonts/iso3098.shx" ]; then
  "$cli" info "$fonts/iso3098.shx" | grep -q 'iso3098' || fail "info on a font"
  QT_QPA_PLATFORM=offscreen "$cli" thumbnail "$fonts/iso3098.shx" "$tmp/thumb.png" || fail "thumbnail"
  printf 'AutoCAD-86 shapes 1.0\r\n\032' >"$tmp/short.shx"
  ! LANGUAGE=en "$cli" info "$tmp/short.shx" 2>"$tmp/err" && grep -q 'File read error' "$tmp/err" \
    || fail "English font message from the package: $(cat "$tmp/err")"
  # The OpenType writer from the data folder, for both programs.
  if /usr/bin/python3 -c 'import fontTools' 2>/dev/null; then
    for style in single-line outline; do
      "$cli" convert "$fonts/iso3098.shx" --to otf --style $style -o "$tmp/$style.otf" >/dev/null \
        && [ -s "$tmp/$style.otf" ] || fail "convert --to otf --style $style"
    done
  else
    echo "no fontTools: convert --to otf not run"
  fi
else
  echo "no fonts in $fonts: info not run"
fi
echo "package OK"
