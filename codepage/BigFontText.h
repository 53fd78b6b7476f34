// SPDX-License-Identifier: MIT
// Text typed by a user is Unicode; a big font's codes are bytes of a double-
// byte code page. This turns a typed text into the characters a big font and
// its companion draw: each double-byte character becomes a code of the big
// font, everything else stays with the companion (the primary font), or,
// without one, becomes a one-byte code of the big font.
//
// Raw codes: "\M+XXXX" with four hexadecimal digits stands for the code
// XXXX of the big font as it is ("\M+8140"), whatever the code page; with
// the code page "raw" every character below U+0100 is one byte and the
// font's escape ranges join bytes into codes.
#pragma once

#include "ShxFont.h"

#include <string>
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
// The code page a big font's escape ranges suggest: Shift-JIS for the lead
// bytes 81-9F with E0-.., Big5 for A1-F9 alone, GBK otherwise.
std::string GuessCodePage(const TShxFont &ABigFont);

// The characters of AText (UTF-8) for ABigFont under the code page
// ACodePage, with or without a companion primary font. Characters the code
// page cannot hold go to the companion, or are dropped without one.
// Raises EShxError for an unknown code page.
std::vector<TTextChar> BigFontTextChars(const std::string &AText, const TShxFont &ABigFont,
                                        const std::string &ACodePage, bool AHasPrimary);
