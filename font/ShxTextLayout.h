// SPDX-License-Identifier: MIT
// One text layout for every surface: a typed text (UTF-8, all of Unicode)
// becomes the glyphs that draw it, for a font alone or a big font beside its
// companion, through the big font's code page, with the CAD codes (see
// ShxCadText.h) on or off and "\M+XXXX" raw codes; every character no font
// in play has is reported. The code page conversion uses the C library's
// iconv.
//
// Which font draws a character: a character the code page turns into a
// double-byte code of the big font (a lead byte in its escape ranges) comes
// from the big font, any other from the companion; where that font lacks
// it, the other one is tried. Without a companion the big font draws the
// one-byte characters too. Line breaks are drawn as codes 10 and 13 where
// a font has them and never reported.
#pragma once

#include "ShxFont.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TCodePageInfo {
  const char *Name;      // as the user picks it and the INI keeps it
  const char *IconvName; // the C library's name; empty for "raw"
  const char *Label;     // shown in the viewer's list
};

// The code pages offered, in the order shown.
const std::vector<TCodePageInfo> &BigFontCodePages();
// The entry named AName (case-insensitive), or null.
const TCodePageInfo *FindCodePage(const std::string &AName);
// "gbk, big5, ...": the names, for messages.
std::string CodePageNames();

// The code page a big font's texts are in, by what the font can draw: the
// one under which the most of a short list of its script's most frequent
// characters map to glyphs of the font; on a tie, the one the font's codes
// and escape ranges suggest.
std::string GuessCodePage(const TShxFont &ABigFont);

// The character a big font's code stands for under ACodePage (one byte
// below 0x100, else lead and trail byte); 0 where the code page has none.
char32_t CodePageCharacter(const std::string &ACodePage, Word ACode);
// The code of AChar under ACodePage (one byte, or lead << 8 | trail); -1
// where the code page lacks it. "raw" gives characters below U+0100.
int CodePageCode(const std::string &ACodePage, char32_t AChar);
// A big font's glyph name (as the reader keeps it: its bytes decoded from
// the 8-bit code page, see ShxCodePage.h) decoded from ACodePage instead,
// as UTF-8; bytes the code page cannot decode keep the 8-bit reading.
std::string CodePageNameText(const std::string &ACodePage, const std::string &AName);

// The glyph of AFont (any kind) that draws AChar, as the layout finds it;
// -1 where there is none. A big font's characters go through its CodePage.
int GlyphOfCharacter(const TShxFont &AFont, char32_t AChar);

// UTF-8 to code points; a byte that starts no valid sequence becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view AText);

// A character of the text that no font in play has: a character, or a raw
// code ("\M+XXXX") no font has (RawCode >= 0, Char 0).
struct TMissingChar {
  char32_t Char = 0;
  int RawCode = -1;
  bool operator==(const TMissingChar &) const = default;
};
// "U+4F53 体" or "\M+8140": a missing character as the reports name it.
std::string MissingCharText(const TMissingChar &AMissing);

struct TTextLayoutOptions {
  // The big font's code page; empty for the one it has (TShxFont::CodePage).
  std::string CodePage;
  bool CadCodes = false;
  // A character no font has becomes a box (TTextChar::Missing) rather than
  // being left out.
  bool MissingBoxes = false;
};

struct TTextLayout {
  std::vector<TTextChar> Chars;
  // Each character no font has, once, in the order of the text.
  std::vector<TMissingChar> Missing;
  // The code page used ("" without a big font).
  std::string CodePage;
  // How many different characters (and raw codes) the text asks for, line
  // breaks aside.
  int Characters = 0;
};

// The settings a text is drawn with (height, slant, width factor, line
// weight, mirroring, arc smoothness) copied from AFrom to ATo, so that a
// companion draws a text as the font beside it does.
void ShareTextSettings(const TShxFont &AFrom, TShxFont &ATo);

// Lays AText out for AFont (a shapes file or Unicode font; may be null) and
// ABigFont (may be null); at least one is given. Raises EShxError for an
// unknown code page or one the C library lacks.
TTextLayout LayoutText(std::string_view AText, const TShxFont *AFont, const TShxFont *ABigFont,
                       const TTextLayoutOptions &AOptions);

// Draws ALayout as TShxFont::DrawPairedText does, from (AX, AY).
void DrawTextLayout(TCanvas *ACanvas, TShxFont *AFont, TShxFont *ABigFont,
                    const TTextLayout &ALayout, int AX, int AY, const TMapInfo &AMapInfo);
