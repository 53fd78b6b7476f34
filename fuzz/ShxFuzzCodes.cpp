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
#include "ShxFileBuilder.h"
#include "ShxFuzzSupport.h"

#include <memory>
#include <vector>

namespace {

// A font of a few glyphs: a box for 'A', the symbols the codes ask for
// (both numberings), a line feed; each ends 6 units to the right.
std::unique_ptr<TShxFont> MakeFont(bool AUni)
{
  const std::vector<TRecord> Glyphs = {
      {0, "f", {8, 2, 0, 0, 0, 0}},
      {10, "", {2, 8, 0, 0xF6, 0}},
      {65, "", {1, 0x24, 0x20, 0x2C, 2, 0x40, 0}},
      {127, "", {1, 0x14, 0x10, 2, 0x50, 0}},
      {128, "", {1, 0x24, 2, 0x60, 0}},
      {129, "", {1, 10, 1, 0x00, 2, 0x60, 0}},
      {0xB0, "", {1, 0x14, 0x10, 2, 0x50, 0}},
      {0x2300, "", {1, 10, 1, 0x00, 2, 0x60, 0}},
  };
  // A shapes file: no header record, numbers up to 255.
  std::vector<TRecord> Own;
  for (const TRecord &G : Glyphs)
    if (G.Number != 0 && G.Number < 256)
      Own.push_back(G);
  const std::string File = AUni ? UniFontFile(Glyphs) : ShapesFile(Own);
  auto Font = std::make_unique<TShxFont>();
  Font->LoadFromBytes(reinterpret_cast<const Byte *>(File.data()), File.size(), "fuzz.shx");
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
