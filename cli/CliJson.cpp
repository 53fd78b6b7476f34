// SPDX-License-Identifier: MIT
#include "CliJson.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// Length of the valid UTF-8 sequence at AText[APos], or 0 if it is not one.
std::size_t Utf8SequenceLength(std::string_view AText, std::size_t APos)
{
  // Through unsigned char, because plain char may be signed and a byte such as 0xE2 would then
  // fail the range tests below.
  const auto Byte = [&](std::size_t I) { return static_cast<unsigned char>(AText[I]); };
  const unsigned char Lead = Byte(APos);
  std::size_t Length;
  unsigned Min;
  if (Lead < 0x80)
    return 1;
  // 0xC0 and 0xC1 could only start overlong forms and 0xF5 upward would pass U+10FFFF, so none of
  // them is a lead byte here.
  if (Lead >= 0xC2 && Lead <= 0xDF) {
    Length = 2;
    Min = 0x80;
  } else if (Lead >= 0xE0 && Lead <= 0xEF) {
    Length = 3;
    Min = 0x800;
  } else if (Lead >= 0xF0 && Lead <= 0xF4) {
    Length = 4;
    Min = 0x10000;
  } else {
    return 0;
  }
  if (APos + Length > AText.size())
    return 0;
  // The mask keeps the payload bits of the lead byte: for length 3 it is 0x0F, so E2 82 AC starts
  // from 2 and the loop builds 0x20AC.
  unsigned Code = Lead & (0x7F >> Length);
  for (std::size_t I = 1; I < Length; ++I) {
    if ((Byte(APos + I) & 0xC0) != 0x80)
      return 0;
    Code = (Code << 6) | (Byte(APos + I) & 0x3F);
  }
  // Min catches overlong forms: E0 80 AF decodes to 0x2F, below 0x800. ED A0 80 decodes to the
  // surrogate 0xD800 and is refused as well.
  if (Code < Min || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF))
    return 0;
  return Length;
}

} // namespace

std::string JsonString(std::string_view AText)
{
  std::string Out;
  Out.reserve(AText.size() + 2);
  Out += '"';
  for (std::size_t I = 0; I < AText.size();) {
    const unsigned char C = static_cast<unsigned char>(AText[I]);
    switch (C) {
    case '"':
      Out += "\\\"";
      break;
    case '\\':
      Out += "\\\\";
      break;
    case '\n':
      Out += "\\n";
      break;
    case '\r':
      Out += "\\r";
      break;
    case '\t':
      Out += "\\t";
      break;
    case '\b':
      Out += "\\b";
      break;
    case '\f':
      Out += "\\f";
      break;
    default:
      if (C < 0x20) {
        char Buffer[8];
        std::snprintf(Buffer, sizeof Buffer, "\\u%04X", unsigned(C));
        Out += Buffer;
      } else if (C < 0x80) {
        Out += char(C);
      } else if (std::size_t Length = Utf8SequenceLength(AText, I)) {
        Out.append(AText.substr(I, Length));
        I += Length;
        continue;
      } else {
        // Just one byte is passed over for each U+FFFD, so the byte after it is judged afresh: a
        // cut E2 82 gives two of them.
        Out += "\xEF\xBF\xBD";
      }
    }
    ++I;
  }
  Out += '"';
  return Out;
}

std::string JsonNumber(double AValue)
{
  if (!std::isfinite(AValue))
    return "null";
  // Measurements carry float noise past the ninth place (17.999999999999993,
  // 1.75e-07 for an arc's end): rounded to 1e-9, then the shortest decimal
  // that reads back as that double, without an exponent where that is short.
  if (std::fabs(AValue) < 1e6)
    AValue = std::round(AValue * 1e9) / 1e9;
  // Negative zero compares equal to 0, so this assignment drops its sign, also for tiny negatives
  // that the rounding brought to zero.
  if (AValue == 0)
    AValue = 0; // no "-0"
  char Buffer[64];
  auto Result = std::fabs(AValue) < 1e15 ? std::to_chars(Buffer, Buffer + sizeof Buffer, AValue,
                                                         std::chars_format::fixed)
                                         : std::to_chars(Buffer, Buffer + sizeof Buffer, AValue);
  return std::string(Buffer, Result.ptr);
}

void TJsonWriter::Next()
{
  // Key() has already written the separator and ": ", so its value adds nothing. A LineBreak()
  // made between the two stays pending for the next separator or End().
  if (FAfterKey) {
    FAfterKey = false;
    return;
  }
  if (FLevels.empty())
    return;
  TLevel &Level = FLevels.back();
  if (!Level.Empty)
    FOut << ',';
  if (Level.Lines || FBreak)
    FOut << '\n';
  else if (!Level.Empty)
    FOut << ' ';
  Level.Empty = false;
  FBreak = false;
}

TJsonWriter &TJsonWriter::Object()
{
  Next();
  FOut << '{';
  // Pushed after Next(), which must settle the comma of the enclosing level first.
  FLevels.push_back({'}', false});
  return *this;
}

TJsonWriter &TJsonWriter::Array(bool ALines)
{
  Next();
  FOut << '[';
  FLevels.push_back({']', ALines});
  return *this;
}

TJsonWriter &TJsonWriter::End()
{
  // Needs an open level. It is copied because pop_back() destroys the original.
  const TLevel Level = FLevels.back();
  FLevels.pop_back();
  if ((Level.Lines && !Level.Empty) || FBreak)
    FOut << '\n';
  FBreak = false;
  FOut << Level.Close;
  return *this;
}

TJsonWriter &TJsonWriter::Key(std::string_view AName)
{
  Next();
  FOut << JsonString(AName) << ": ";
  FAfterKey = true;
  return *this;
}

TJsonWriter &TJsonWriter::String(std::string_view AText)
{
  return Json(JsonString(AText));
}

TJsonWriter &TJsonWriter::Number(double AValue)
{
  return Json(JsonNumber(AValue));
}

TJsonWriter &TJsonWriter::Integer(long long AValue)
{
  return Json(std::to_string(AValue));
}

TJsonWriter &TJsonWriter::Bool(bool AValue)
{
  return Json(AValue ? "true" : "false");
}

TJsonWriter &TJsonWriter::Null()
{
  return Json("null");
}

TJsonWriter &TJsonWriter::Json(std::string_view AValue)
{
  Next();
  FOut << AValue;
  return *this;
}

TJsonWriter &TJsonWriter::LineBreak()
{
  FBreak = true;
  return *this;
}
