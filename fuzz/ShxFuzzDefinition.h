// SPDX-License-Identifier: MIT
// Checks shared by the glyph and text fuzz targets: what must hold between a
// shape's definition text (GetGlyphDefinition) and its census
// (GetIncludedCodes), and that the text reads back to the definition bytes.
#pragma once

#include "ShxFuzzSupport.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// Operand bytes after a special code of fixed width; -1 for the lists of
// codes 9 and 13, 0 for codes without operands and for vector bytes. In a
// big font code 7 takes 7 when a 0 follows it (the extended call); ANext is
// the byte after the code, or -1 when there is none. Written here on
// purpose rather than taken from the font core's decoder (TShxDecoder): the
// fuzz checks compare the core against this second, independent reading of
// the grammar.
inline int OperandWidth(Byte ACode, bool AUniFont, bool ABigFont = false, int ANext = -1)
{
  switch (ACode) {
  case 3:
  case 4:
    return 1;
  case 7:
    return AUniFont ? 2 : ABigFont && ANext == 0 ? 7 : 1;
  case 8:
  case 10:
    return 2;
  case 11:
    return 5;
  case 12:
    return 3;
  case 9:
  case 13:
    return -1;
  default:
    return 0;
  }
}

// The three numbers of a special-code message: position, byte, last index.
inline bool SpecialCodeNumbers(const std::string &AMessage, int &APosition, int &AByte, int &ALast)
{
  const char *Fixed = ShxMessages::SpecialCode;
  const std::size_t FixedLength = std::strcspn(Fixed, "%");
  if (AMessage.compare(0, FixedLength, Fixed, FixedLength) != 0)
    return false;
  return std::sscanf(AMessage.c_str() + FixedLength, "%d, %d, %d]!", &APosition, &AByte, &ALast) ==
         3;
}

// Reads the body of a definition text back into bytes. Items are separated
// by commas outside parentheses; line breaks may fall between items. At the
// top level "0XX" is a vector byte, "0XXXX" the two-byte operand of code 7 in
// a unifont, anything else a decimal byte; inside parentheses an item
// "0ab" or "-0ab" is an octant byte (bit 3 is not written), anything else a
// signed or unsigned decimal byte. AOctant marks the octant bytes. A big
// font's extended call writes its x and y offsets signed at the top level
// (ASignedItems).
inline bool ReadDefinitionText(std::string_view ABody, std::vector<Byte> &ABytes,
                               std::vector<bool> &AOctant, bool ASignedItems = false)
{
  auto Add = [&](int AValue, bool AIsOctant) {
    ABytes.push_back(Byte(AValue & 0xFF));
    AOctant.push_back(AIsOctant);
  };
  // Upper-case hexadecimal digits only, as the text writes them.
  auto Hex = [](std::string_view S, int &AValue) {
    AValue = 0;
    for (char C : S) {
      const int Digit = C >= '0' && C <= '9' ? C - '0' : C >= 'A' && C <= 'F' ? C - 'A' + 10 : -1;
      if (Digit < 0)
        return false;
      AValue = AValue * 16 + Digit;
    }
    return true;
  };
  // Decimal without leading zeros, optionally negative.
  auto Decimal = [](std::string_view S, int AMin, int AMax, int &AValue) {
    const bool Negative = !S.empty() && S[0] == '-';
    if (Negative)
      S.remove_prefix(1);
    if (S.empty() || S.size() > 3 || (S[0] == '0' && S.size() > 1))
      return false;
    AValue = 0;
    for (char C : S) {
      if (C < '0' || C > '9')
        return false;
      AValue = AValue * 10 + (C - '0');
    }
    AValue = Negative ? -AValue : AValue;
    return AValue >= AMin && AValue <= AMax;
  };
  auto Octant = [](std::string_view S, int &AValue) {
    const bool Clockwise = !S.empty() && S[0] == '-';
    if (Clockwise)
      S.remove_prefix(1);
    if (S.size() != 3 || S[0] != '0' || S[1] < '0' || S[1] > '7' || S[2] < '0' || S[2] > '7')
      return false;
    AValue = (Clockwise ? 0x80 : 0) | ((S[1] - '0') << 4) | (S[2] - '0');
    return true;
  };

  std::size_t Pos = 0;
  // A line ends after an item, never twice in a row.
  auto SkipBreak = [&] {
    if (ABody.substr(Pos, 2) == "\r\n")
      Pos += 2;
  };
  while (Pos < ABody.size()) {
    int Value;
    if (ABody[Pos] == '(') {
      const std::size_t Close = ABody.find(')', Pos);
      if (Close == std::string_view::npos)
        return false;
      std::string_view Inner = ABody.substr(Pos + 1, Close - Pos - 1);
      for (;;) {
        const std::size_t Comma = Inner.find(',');
        const std::string_view E = Inner.substr(0, Comma);
        if (Octant(E, Value))
          Add(Value, true);
        else if (Decimal(E, -128, 255, Value))
          Add(Value, false);
        else
          return false;
        if (Comma == std::string_view::npos)
          break;
        Inner.remove_prefix(Comma + 1);
      }
      Pos = Close + 1;
    } else {
      const std::size_t End = std::min(ABody.find_first_of(",\r", Pos), ABody.size());
      const std::string_view Item = ABody.substr(Pos, End - Pos);
      Pos = End;
      if (Item.size() == 3 && Item[0] == '0' && Hex(Item.substr(1), Value)) {
        Add(Value, false);
      } else if (Item.size() == 5 && Item[0] == '0' && Hex(Item.substr(1), Value)) {
        Add(Value >> 8, false);
        Add(Value & 0xFF, false);
      } else if (Decimal(Item, ASignedItems ? -128 : 0, 255, Value)) {
        Add(Value, false);
      } else {
        return false;
      }
    }
    if (Pos < ABody.size() && ABody[Pos] == ',') {
      ++Pos;
      SkipBreak();
    } else {
      // Only the last item goes without a comma.
      SkipBreak();
      return Pos == ABody.size();
    }
  }
  return true;
}

// The definition text and the census of one shape, each an error message or
// empty when it succeeded.
struct TDefinitionOutcome {
  std::string TextError;
  std::string CensusError;
};

// Builds the text and the census of AShape and checks what must hold between
// them: the census fails exactly where the text fails on the list of code 9
// or 13, with the same message; the text alone also fails where the operands
// of a fixed-width code run into the last byte, which the census passes over;
// a text that is produced reads back to the definition bytes, and the census
// marks exactly the codes that the text's walk met.
inline TDefinitionOutcome CheckDefinition(const TShxShape &AShape, Byte AMaxStrLen)
{
  TDefinitionOutcome Result;
  const std::span<const Byte> Def = AShape.GlyphView();
  const int H = int(Def.size()) - 1;
  const bool Uni = AShape.Font()->FontKind() == fkUniFont;
  const bool Big = AShape.Font()->FontKind() == fkBigFont;
  auto Width = [&](int AAt) {
    return OperandWidth(Def[std::size_t(AAt)], Uni, Big,
                        AAt + 1 <= H ? int(Def[std::size_t(AAt) + 1]) : -1);
  };

  std::string Text;
  try {
    Text = AShape.GetGlyphDefinition(AMaxStrLen);
  } catch (const EShxError &E) {
    Result.TextError = E.what();
  }
  TCodeArray Codes;
  Codes.fill(true);
  try {
    AShape.GetIncludedCodes(&Codes);
  } catch (const EShxError &E) {
    Result.CensusError = E.what();
  }

  for (const std::string *Error : {&Result.TextError, &Result.CensusError}) {
    if (Error->empty())
      continue;
    int P, B, Last;
    Require(SpecialCodeNumbers(*Error, P, B, Last),
            "text and census fail only with the special-code error", *Error);
    Require(Last == H && P >= 0 && P <= H && B == Def[std::size_t(P)],
            "the special-code error names a byte of the definition and the last index", *Error);
  }
  if (!Result.CensusError.empty()) {
    Require(Result.TextError == Result.CensusError, "where the census fails, the text fails alike",
            Result.CensusError + " / " + Result.TextError);
    return Result;
  }
  if (!Result.TextError.empty()) {
    int P, B, Last;
    SpecialCodeNumbers(Result.TextError, P, B, Last);
    Require(Width(P) > 0 && P + Width(P) >= H,
            "where only the text fails, a fixed-width code's operands reach the last byte",
            Result.TextError);
    return Result;
  }

  // The text was produced: check its header and read its body back.
  const std::string Header = Format("*%u,%u", unsigned(AShape.Number()), unsigned(Def.size()));
  Require(Text.compare(0, Header.size(), Header) == 0, "the text starts with number and length",
          Text);
  const std::size_t BodyAt = Text.find("\r\n");
  Require(BodyAt != std::string::npos, "the header line ends with CR LF", Text);
  std::vector<Byte> Read;
  std::vector<bool> Octant;
  Require(ReadDefinitionText(std::string_view(Text).substr(BodyAt + 2), Read, Octant, Big),
          "the text reads back", Text);
  Require(Read.size() == Def.size(), "the text holds every definition byte", Text);
  for (std::size_t I = 0; I < Def.size(); ++I)
    Require(Read[I] == (Octant[I] ? Def[I] & 0xF7 : Def[I]),
            "the text reads back to the definition", Text);

  // The census marks the codes met on the same walk.
  TCodeArray Expected;
  Expected.fill(false);
  for (int I = 0; I <= H;) {
    const Byte Code = Def[std::size_t(I)];
    if (Code >= 15) {
      Expected[15] = true;
      ++I;
      continue;
    }
    Expected[Code] = true;
    if (Width(I) >= 0) {
      I += 1 + Width(I);
      continue;
    }
    int Q = I + 1;
    for (;;) {
      Require(Q + 1 <= H, "a produced text's lists end inside the definition");
      if (Def[std::size_t(Q)] == 0 && Def[std::size_t(Q) + 1] == 0)
        break;
      Q += Code == 9 ? 2 : 3;
    }
    I = Q + 2;
  }
  Require(Codes == Expected, "the census marks the codes of the definition", Text);
  return Result;
}
