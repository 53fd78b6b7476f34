// SPDX-License-Identifier: MIT
// Texts given on the command line: UTF-8 to the font core's UTF-16 code
// units, and the CAD codes resolved when asked for. No Qt here.
#pragma once

#include "CliCommon.h"
#include "ShxCadText.h"
#include "ShxTextLayout.h"

#include <memory>

#include <string>
#include <string_view>
#include <vector>

// UTF-8 to UTF-16; a byte that starts no valid sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view AText);
// UTF-8 to code points, as the text layout reads a text (DecodeUtf8).
std::vector<char32_t> Utf8ToCodePoints(std::string_view AText);

// The characters to draw for a typed text: its CAD codes resolved for
// AFont when ACadCodes, else as typed.
TCadText TextToDraw(const TShxFont &AFont, std::string_view AUtf8, bool ACadCodes);

// The fonts a command's --text is drawn with: the font given, and the big
// font (the font itself when it is one, else --big-font FILE, given the
// font's settings), the code page of --codepage checked and set on it.
struct TTextFonts {
  TShxFont *Font = nullptr; // the companion, or the font alone; null for a big font alone
  TShxFont *Big = nullptr;
  std::unique_ptr<TShxFont> Paired; // the --big-font, loaded
};
// Raises EUsageError for an unknown code page, EShxError for a --big-font
// that cannot be read or is not a big font.
void TakeTextFonts(TShxFont &AFont, const TCliArgs &AArgs, TTextFonts &AFonts);
// The layout of --text for the fonts, with --no-cad-codes and --missing.
TTextLayout LayoutCliText(const TCliArgs &AArgs, const TTextFonts &AFonts);
// "FILE: no glyph for U+0020, U+4F53 体" on standard error, when a
// character is missing; the exit status stays as it is.
void ReportMissing(const std::string &AFile, const TTextLayout &ALayout, TCliContext &ACtx);
// Checks --big-font, --codepage and --missing against --text.
void CheckTextOptions(const TCliArgs &AArgs);
