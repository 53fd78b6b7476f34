// SPDX-License-Identifier: MIT
// Short texts about glyphs that the viewer and the command line both show.
#pragma once

#include "ShxFont.h"

#include <string>

// "65 (0x41)": a glyph number in decimal and upper-case hexadecimal.
std::string GlyphLabel(Word ANumber);

// The code census as the viewer's status bar writes it: "0x0, 0x1, 0xF";
// empty when no special code is used.
std::string CodesText(const TCodeArray &ACodes);
