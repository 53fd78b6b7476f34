// SPDX-License-Identifier: MIT
#include "ShxLabels.h"

#include <cstdio>

// Formats glyph numbers and special-code flags as text; the longest label, "65535 (0xFFFF)", fits
// the buffer easily.
std::string GlyphLabel(Word ANumber)
{
  char Buffer[32];
  std::snprintf(Buffer, sizeof Buffer, "%u (0x%X)", unsigned(ANumber), unsigned(ANumber));
  return Buffer;
}

std::string CodesText(const TCodeArray &ACodes)
{
  static const char Digits[] = "0123456789ABCDEF";
  std::string Text;
  // Ascending order; the separator depends on whether anything was written before.
  for (int I = 0; I < 16; ++I)
    if (ACodes[std::size_t(I)]) {
      Text += Text.empty() ? "0x" : ", 0x";
      Text += Digits[I];
    }
  return Text;
}
