// SPDX-License-Identifier: MIT
// Fuzz target: the SHP compiler over the input as source text.
//
// The source compiles or stops with EShxError. What it compiles to must
// load; the loaded font's export (at a line limit taken from the input's
// size) must compile again, to a font with the same kind, header values
// and glyphs (numbers, names, definition bytes). A source without a header
// record gets one from the export, with the reset values; only its glyphs
// are compared then. A font of the header record alone exports nothing.
// Going on past errors must find the same font, or the same error among
// its others, and map every byte of a compiled definition to its item.
#include "ShxFuzzSupport.h"

#include "ShxCodePage.h"
#include "ShxCompiler.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<Byte> CompileOrEmpty(std::string_view ASource)
{
  std::string Error;
  std::vector<Byte> Bytes;
  try {
    Bytes = CompileShp(ASource, "fuzz.shp");
  } catch (const EShxError &E) {
    Require(std::string_view(E.what()).rfind("fuzz.shp", 0) == 0,
            "a compile error names the source", E.what());
    Error = E.what();
  }
  const TShpCompilation Reported = CompileShpReporting(ASource, "fuzz.shp");
  Require(Reported.Bytes == Bytes, "going on past errors compiles to the same bytes");
  bool Found = false;
  for (const TShpDiagnostic &D : Reported.Errors)
    Found = Found || D.Text == Error;
  Require(Error.empty() ? Reported.Errors.empty() : Found,
          "going on past errors finds the first error", Error);
  if (Error.empty())
    for (const TShpSourceShape &S : Reported.Shapes)
      Require(!S.Failed && S.FirstLine > 0 && S.LastLine >= S.FirstLine,
              "a good source maps every record");
  return Bytes;
}

void Load(TShxFont &AFont, const std::vector<Byte> &ABytes, const char *AWhat)
{
  try {
    // No file name: a font without a name must not take one from it.
    AFont.LoadFromBytes(ABytes.data(), ABytes.size(), "");
  } catch (const EShxError &E) {
    Require(false, AWhat, E.what());
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *AData, std::size_t ASize)
{
  const std::string_view Source(reinterpret_cast<const char *>(AData), ASize);
  const std::vector<Byte> Compiled = CompileOrEmpty(Source);
  if (Compiled.empty())
    return 0;

  TShxFont Font;
  Load(Font, Compiled, "what the compiler writes loads");
  if (Font.Count() == 0)
    return 0; // the export writes nothing for a font without glyphs
  Font.SetMaxStrLen(int(8 + ASize % 121));
  std::string Text;
  try {
    Text = Font.GetShpText();
  } catch (const EShxError &) {
    return 0; // a definition the text cannot hold (a code 9 run without its end)
  }
  Utf8ToAnsiInPlace(Text);
  std::vector<Byte> Again;
  try {
    Again = CompileShp(Text, "fuzz.shp");
  } catch (const EShxError &E) {
    Require(false, "an export compiles", E.what());
  }

  TShxFont Back;
  Load(Back, Again, "the compiled export loads");
  Require(Back.FontKind() == Font.FontKind(), "the round trip keeps the kind");
  if (Font.IsFont())
    Require(Back.FontName() == Font.FontName() && Back.Above() == Font.Above() &&
                Back.Below() == Font.Below() && Back.Modes() == Font.Modes() &&
                Back.UniEncoding() == Font.UniEncoding() && Back.UniType() == Font.UniType(),
            "the round trip keeps the header values");
  Require(Back.Count() == Font.Count(), "the round trip keeps every glyph");
  for (int I = 0; I < Font.Count(); ++I) {
    const TShxShape &A = Font.Shapes(I);
    const TShxShape &B = Back.Shapes(I);
    Require(A.Number() == B.Number() && A.Name() == B.Name() && A.GlyphBytes() == B.GlyphBytes(),
            "the round trip keeps each glyph", std::to_string(A.Number()));
  }
  return 0;
}
