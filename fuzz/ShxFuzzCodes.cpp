// SPDX-License-Identifier: MIT
// Fuzz target: the CAD control codes of a typed text (%%d, %%u, ...),
// resolved and drawn with a small font.
//
// Input: a flags byte (bit 0: a Unicode font, else a shapes file; bit 1: a
// slant; bit 2: mirrored), then the text as UTF-16 code units, low byte
// first. Rules: every character has its line flags; resolving never makes
// a text longer; a text without "%%" comes out as it went in; the lines
// only add to the extents of the plain drawing of the same characters.
#include "ShxCadText.h"
#include "ShxFuzzSupport.h"

#include <memory>
#include <vector>

namespace {

// A font of a few glyphs: a box for 'A', the symbols the codes ask for
// (both numberings), a line feed; each ends 6 units to the right.
std::unique_ptr<TShxFont> MakeFont(bool AUni)
{
  std::vector<Byte> File;
  const std::string_view Head = AUni ? "AutoCAD-86 unifont 1.0\r\n\x1a" : "AutoCAD-86 shapes 1.0\r\n\x1a";
  File.assign(Head.begin(), Head.end());
  const std::vector<std::pair<Word, std::vector<Byte>>> Glyphs = {
      {0, {'f', 0, 8, 2, 0, 0, 0, 0}},
      {10, {0, 2, 8, 0, 0xF6, 0}},
      {65, {0, 1, 0x24, 0x20, 0x2C, 2, 0x40, 0}},
      {127, {0, 1, 0x14, 0x10, 2, 0x50, 0}},
      {128, {0, 1, 0x24, 2, 0x60, 0}},
      {129, {0, 1, 10, 1, 0x00, 2, 0x60, 0}},
      {0xB0, {0, 1, 0x14, 0x10, 2, 0x50, 0}},
      {0x2300, {0, 1, 10, 1, 0x00, 2, 0x60, 0}},
  };
  auto Word16 = [&](unsigned V) {
    File.push_back(Byte(V & 0xFF));
    File.push_back(Byte(V >> 8));
  };
  if (AUni) {
    Word16(unsigned(Glyphs.size()));
    for (const auto &[Number, Data] : Glyphs) {
      Word16(Number);
      Word16(unsigned(Data.size()));
      File.insert(File.end(), Data.begin(), Data.end());
    }
  } else {
    File.resize(28, 0);
    std::vector<std::pair<Word, std::vector<Byte>>> Own;
    // A shapes file: no header record, numbers up to 255.
    for (const auto &G : Glyphs)
      if (G.first != 0 && G.first < 256)
        Own.push_back(G);
    Word16(unsigned(Own.size()));
    for (const auto &[Number, Data] : Own) {
      Word16(Number);
      Word16(unsigned(Data.size()));
    }
    for (const auto &G : Own)
      File.insert(File.end(), G.second.begin(), G.second.end());
  }
  auto Font = std::make_unique<TShxFont>();
  Font->LoadFromBytes(File.data(), File.size(), "fuzz.shx");
  return Font;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *AData, std::size_t ASize)
{
  if (ASize < 1)
    return 0;
  static const std::unique_ptr<TShxFont> Shapes = MakeFont(false), Unifont = MakeFont(true);
  TShxFont &Font = (AData[0] & 1) ? *Unifont : *Shapes;
  Font.SetObliqueAngle((AData[0] & 2) ? 30.0 : 0.0);
  Font.SetBackwards(AData[0] & 4);
  Font.SetTextHeight(8.0);
  std::u16string Text;
  for (std::size_t I = 1; I + 1 < ASize && Text.size() < 4096; I += 2)
    Text += char16_t(AData[I] | (AData[I + 1] << 8));

  const TCadText Cad = ResolveCadCodes(Font, Text);
  Require(Cad.Lines.size() == Cad.Chars.size(), "one line flag per character");
  Require(Cad.Chars.size() <= Text.size(), "resolving never lengthens a text");
  if (Text.find(u"%%") == std::u16string::npos)
    Require(Cad.Chars == Text, "a text without codes stays as it is");

  const TMapInfo Map{1000, 1000, 1000, -1000, 500, 500};
  TBoundsCanvas Canvas;
  try {
    PositionStack().Clear();
    Font.DrawText(&Canvas, Cad.Chars, 0, 0, Map);
    double P[4];
    Font.GetBounds(P[0], P[1], P[2], P[3]);
    PositionStack().Clear();
    DrawCadText(Font, &Canvas, Cad, 0, 0, Map);
    double L[4];
    Font.GetBounds(L[0], L[1], L[2], L[3]);
    if (P[0] <= P[1])
      Require(L[0] <= P[0] && L[1] >= P[1] && L[2] <= P[2] && L[3] >= P[3],
              "the lines only add to the extents");
  } catch (const EShxError &) {
    // A drawing may fail as any drawing may (the step limit, say).
  }
  return 0;
}
