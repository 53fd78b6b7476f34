# SPDX-License-Identifier: MIT
# The Debian package, made by CPack from the install rules:
# glyphwell_<version>_amd64.deb, its library dependencies found by
# dpkg-shlibdeps. scripts/package.sh builds it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glyphwell)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Glyphwell developers")
set(CPACK_PACKAGE_CONTACT "Glyphwell developers <glyphwell@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer and command-line tool for CAD shape fonts (SHX)")
set(CPACK_PACKAGE_DESCRIPTION
"Glyphwell shows compiled CAD shape fonts (*.shx): the kind of file and its
header values, every glyph as a thumbnail, the chosen glyph drawn large with
its extents, its definition in SHP notation and the special codes it uses,
and a typed text drawn in the font. It writes a font back out as an SHP
source file. Shapes files and Unicode fonts are read.

glyphwell-cli does the same from scripts and without a display: font
information, per-glyph data as text or JSON, SHP export, PNG and SVG
rendering, a checker for font makers and an SHP compiler. The package also
previews SHX files in file managers that follow the freedesktop thumbnailer
convention.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.org/glyphwell")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded by Qt at run time, so dpkg-shlibdeps cannot see them: the
# platform plugins (a window on X11 and Wayland, offscreen without a display).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The help command and the about box's links open documents through xdg-open;
# "convert --to otf" writes its fonts with fontTools (and says so where it is
# missing; nothing else needs it).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, python3-fonttools")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
