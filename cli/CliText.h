// SPDX-License-Identifier: MIT
// Texts given on the command line: UTF-8 to the font core's UTF-16 code
// units, and the CAD codes resolved when asked for. No Qt here.
#pragma once

#include "ShxCadText.h"

#include <string>
#include <string_view>
#include <vector>

// UTF-8 to UTF-16; a byte that starts no valid sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view AText);
// UTF-8 to code points, the same way.
std::vector<char32_t> Utf8ToCodePoints(std::string_view AText);

// The characters to draw for a typed text: its CAD codes resolved for
// AFont when ACadCodes, else as typed.
TCadText TextToDraw(const TShxFont &AFont, std::string_view AUtf8, bool ACadCodes);
