// SPDX-License-Identifier: MIT
// Small big fonts, as SHP sources, in the code pages of real ones (Chinese
// simplified and traditional, Korean, Japanese), for the text layout's
// tests: each glyph a stroke and an advance.
#pragma once

#include <map>
#include <string>

// The source of the sample named AName: "gb" (GB2312 codes, Above 0, its
// glyphs 8 units tall, names the characters' own bytes), "big5" (under
// ranges A1-FE, which alone suggest GBK), "ks" (under ranges A1-F9, which
// alone suggest Big5) or "sjis" (no half-width kana, one-byte 'A').
inline const std::string &BigFontSample(const std::string &AName)
{
  static const std::map<std::string, std::string> Sources = {
      // GB2312 codes, Above 0 (its glyphs are 8 units tall); names are the
      // characters' own two bytes.
      {"gb", "*BIGFONT 4,1,0A1,0FE\n*0,4,gb\n0,64,2,0\n"
             "*0D6D0,9,\xD6\xD0\n1,8,(0,8),2,8,(10,-8),0\n"
             "*0CEC4,9,\xCE\xC4\n1,8,(8,0),2,8,(2,0),0\n"},
      // Big5 codes under the ranges A1-FE (the ranges alone suggest GBK).
      {"big5", "*BIGFONT 4,1,0A1,0FE\n*0,4,b5\n10,0,2,0\n"
               "*0A4A4,9\n1,8,(0,9),2,8,(10,-9),0\n"
               "*0A4E5,9\n1,8,(9,0),2,8,(1,0),0\n"
               "*0A440,9\n1,8,(9,0),2,8,(1,0),0\n"},
      // KS codes under the ranges A1-F9 (the ranges alone suggest Big5).
      {"ks", "*BIGFONT 4,1,0A1,0F9\n*0,4,ks\n10,0,2,0\n"
             "*0C0CC,9\n1,8,(0,9),2,8,(10,-9),0\n"
             "*0C0C7,9\n1,8,(9,0),2,8,(1,0),0\n"
             "*0B4D9,9\n1,8,(9,0),2,8,(1,0),0\n"},
      // Shift-JIS with no half-width kana.
      {"sjis", "*BIGFONT 4,2,081,09F,0E0,0FC\n*0,4,sj\n10,0,2,0\n"
               "*082A0,9\n1,8,(0,9),2,8,(10,-9),0\n"
               "*65,9\n1,8,(0,9),2,8,(10,-9),0\n"},
  };
  return Sources.at(AName);
}
