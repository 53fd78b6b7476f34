// SPDX-License-Identifier: MIT
// Small services of the font core: message formatting, checked division,
// the names' code page, the canvas mapping and the scratch canvas factory.
#include "ShxCanvas.h"
#include "ShxCodePage.h"
#include "ShxError.h"

#include <array>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

// Gathers the services the font code leans on: printf-style messages, division that throws,
// conversion of names between UTF-8 and Windows-1251, and canvas set-up. Both conversion
// directions use one table, read by index when decoding and searched when encoding. Scratch
// canvases come from a replaceable factory held in a single static, with a null canvas as the
// fallback. Formatting runs in two passes, the first measuring the text and the second filling a
// string of that size; a formatting error gives an empty string.
std::string Format(const char *AFormat, ...)
{
  va_list Args;
  va_start(Args, AFormat);
  va_list Copy;
  // The measuring pass uses up its argument list, so it works on a copy and leaves the original
  // for the second pass.
  va_copy(Copy, Args);
  int Size = std::vsnprintf(nullptr, 0, AFormat, Copy);
  va_end(Copy);
  std::string Result(Size > 0 ? std::size_t(Size) : 0, '\0');
  if (Size > 0)
    std::vsnprintf(Result.data(), Result.size() + 1, AFormat, Args);
  va_end(Args);
  return Result;
}

// Zero divided by zero, or NaN by zero, is an invalid operation; anything else over zero is a zero
// divide. Negative zero counts as zero, and a NaN divisor passes through to the plain division.
double CheckedDivide(double A, double B)
{
  if (B == 0.0) {
    if (A == 0.0 || A != A)
      throw EShxError(ShxMessages::InvalidOp);
    throw EShxError(ShxMessages::ZeroDivide);
  }
  return A / B;
}

namespace {

// Windows-1251, bytes 0x80..0xFF; 0x98 (unassigned there) maps to U+0098.
constexpr std::array<char16_t, 128> Cp1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// Decodes one UTF-8 sequence at AText[I]; advances I. Malformed input
// yields U+FFFD for the offending byte.
char32_t NextUtf8(std::string_view AText, std::size_t &I)
{
  unsigned char B = static_cast<unsigned char>(AText[I++]);
  if (B < 0x80)
    return B;
  int Extra = B >= 0xF0 ? 3 : B >= 0xE0 ? 2 : B >= 0xC0 ? 1 : -1;
  if (Extra < 0 || I + std::size_t(Extra) > AText.size())
    return 0xFFFD;
  // The mask keeps the lead byte's payload: five bits with one extra byte, four with two, three
  // with three. For E2 84 96 it leaves 2, and the loop makes 0x84 and then 0x2116.
  char32_t C = B & (0x3F >> Extra);
  for (int K = 0; K < Extra; ++K) {
    unsigned char N = static_cast<unsigned char>(AText[I]);
    // The position stays on the byte that broke the sequence, so the next call reads it as a new
    // start.
    if ((N & 0xC0) != 0x80)
      return 0xFFFD;
    C = (C << 6) | (N & 0x3F);
    ++I;
  }
  return C;
}

} // namespace

void AppendUtf8(std::string &AOut, char32_t AChar)
{
  const char32_t C = AChar;
  if (C < 0x80) {
    AOut += char(C);
  } else if (C < 0x800) {
    AOut += char(0xC0 | (C >> 6));
    AOut += char(0x80 | (C & 0x3F));
  } else if (C < 0x10000) {
    AOut += char(0xE0 | (C >> 12));
    AOut += char(0x80 | ((C >> 6) & 0x3F));
    AOut += char(0x80 | (C & 0x3F));
  } else {
    AOut += char(0xF0 | (C >> 18));
    AOut += char(0x80 | ((C >> 12) & 0x3F));
    AOut += char(0x80 | ((C >> 6) & 0x3F));
    AOut += char(0x80 | (C & 0x3F));
  }
}

// A high byte indexes the table after subtracting 0x80: 0xC0 takes entry 64, U+0410, and becomes
// D0 90. The result can outgrow the reserved size, which is only a first estimate.
std::string AnsiToUtf8(std::string_view AText)
{
  std::string Result;
  Result.reserve(AText.size());
  for (char Ch : AText) {
    unsigned char B = static_cast<unsigned char>(Ch);
    if (B < 0x80)
      Result += Ch;
    else
      AppendUtf8(Result, Cp1251High[B - 0x80]);
  }
  return Result;
}

namespace {

// Index of the first byte of AText[AFrom..] at or above 0x80, or its size.
// Eight bytes at a time: SHP text is ASCII but for shape names.
std::size_t FirstNonAscii(std::string_view AText, std::size_t AFrom)
{
  std::size_t I = AFrom;
  for (; I + 8 <= AText.size(); I += 8) {
    std::uint64_t Block;
    std::memcpy(&Block, AText.data() + I, sizeof Block);
    // Tests the top bit of all eight bytes at once, whatever the byte order. The loop after it
    // finds the exact byte in the block and also covers a tail shorter than eight.
    if (Block & 0x8080808080808080u)
      break;
  }
  while (I < AText.size() && static_cast<unsigned char>(AText[I]) < 0x80)
    ++I;
  return I;
}

// Converts AText[AFrom..] to the code page, writing from AText[AFrom] on;
// returns the end of what was written. Each character takes at least one
// byte of input and gives exactly one, so writing never overtakes reading.
std::size_t ConvertToAnsiFrom(std::string &AText, std::size_t AFrom)
{
  std::size_t I = AFrom;
  std::size_t Out = AFrom;
  while (I < AText.size()) {
    const std::size_t Ascii = FirstNonAscii(AText, I);
    if (Ascii > I) {
      // Until a character has shrunk, both positions agree and nothing needs moving. Afterwards
      // source and target may overlap, which memmove allows.
      if (Out != I)
        std::memmove(AText.data() + Out, AText.data() + I, Ascii - I);
      Out += Ascii - I;
      I = Ascii;
      if (I == AText.size())
        break;
    }
    char32_t C = NextUtf8(AText, I);
    // Stays for characters the table lacks, including the U+FFFD of malformed input.
    char Ansi = '?';
    if (C < 0x80) {
      Ansi = char(C);
    } else {
      for (std::size_t K = 0; K < Cp1251High.size(); ++K)
        if (Cp1251High[K] == C) {
          // The table index gives the byte: U+2116 is entry 57, so its three UTF-8 bytes become
          // the single byte 0xB9.
          Ansi = char(0x80 + K);
          break;
        }
    }
    AText[Out++] = Ansi;
  }
  return Out;
}

} // namespace

std::string Utf8ToAnsi(std::string_view AText)
{
  std::string Result(AText);
  Utf8ToAnsiInPlace(Result);
  return Result;
}

// Pure ASCII text is left untouched, since it reads the same in both encodings. Otherwise
// conversion starts at the first high byte and the string is cut to what was written.
void Utf8ToAnsiInPlace(std::string &AText)
{
  const std::size_t First = FirstNonAscii(AText, 0);
  if (First < AText.size())
    AText.resize(ConvertToAnsiFrom(AText, First));
}

// The order follows the Win32 rule for isotropic mapping: mode first, then the window extent, then
// the viewport extent. Only the previous mode is returned, so a caller cannot restore the old
// extents or origin from it.
int ApplyMapInfo(TCanvas &ACanvas, const TMapInfo &AMapInfo)
{
  int Previous = ACanvas.SetMapMode(MM_ISOTROPIC);
  ACanvas.SetWindowExt(AMapInfo.WinExtX, AMapInfo.WinExtY);
  ACanvas.SetViewportExt(AMapInfo.VptExtX, AMapInfo.VptExtY);
  ACanvas.SetViewportOrg(AMapInfo.VptOrgX, AMapInfo.VptOrgY);
  return Previous;
}

namespace {
TScratchCanvasFactory &ScratchFactory()
{
  // Created on first use, so it is ready even when called during static initialisation. Being
  // returned by reference, it can be replaced by the setter below.
  static TScratchCanvasFactory Factory;
  return Factory;
}
} // namespace

void SetScratchCanvasFactory(TScratchCanvasFactory AFactory)
{
  ScratchFactory() = std::move(AFactory);
}

std::unique_ptr<TCanvas> CreateScratchCanvas(int AWidth, int AHeight)
{
  if (ScratchFactory())
    return ScratchFactory()(AWidth, AHeight);
  // With no factory set the requested size is ignored.
  return std::make_unique<TNullCanvas>(96);
}

// The mapping and pen width stay changed on return, while pen style and colour end as solid black
// whatever they were before.
void DrawExtentsRect(TCanvas &ACanvas, const TMapInfo &AMapInfo, double AXmin, double AXmax,
                     double AYmin, double AYmax, TColor AColor, int AWidth)
{
  ApplyMapInfo(ACanvas, AMapInfo);
  ACanvas.SetPenWidth(AWidth);
  ACanvas.SetPenColor(AColor);
  ACanvas.SetPenStyle(TPenStyle::psDot);
  // Each edge is rounded once, so the closing line meets the starting corner exactly.
  const int X0 = RoundToPixel(AXmin), X1 = RoundToPixel(AXmax);
  const int Y0 = RoundToPixel(AYmin), Y1 = RoundToPixel(AYmax);
  ACanvas.MoveTo(X0, Y0);
  ACanvas.LineTo(X0, Y1);
  ACanvas.LineTo(X1, Y1);
  ACanvas.LineTo(X1, Y0);
  ACanvas.LineTo(X0, Y0);
  ACanvas.SetPenStyle(TPenStyle::psSolid);
  ACanvas.SetPenColor(clBlack);
}
