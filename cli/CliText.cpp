// SPDX-License-Identifier: MIT
#include "CliText.h"

#include "CliSharedOptions.h"

// Takes a command's text from UTF-8 to something drawable: it decodes the text, picks and pairs
// the fonts, lays the text out and reports characters without a glyph. CheckTextOptions has to run
// before TakeTextFonts, which uses the code page lookup without testing it again. The layout then
// needs the fonts that TakeTextFonts filled in.
std::vector<char32_t> Utf8ToCodePoints(std::string_view AText)
{
  const std::u32string Text = DecodeUtf8(AText);
  return {Text.begin(), Text.end()};
}

std::u16string Utf8ToUtf16(std::string_view AText)
{
  std::u16string Out;
  for (char32_t C : Utf8ToCodePoints(AText)) {
    if (C < 0x10000) {
      Out += char16_t(C);
    } else {
      // Past U+FFFF a character takes a surrogate pair: U+1F600 leaves 0xF600, which gives 0xD83D
      // and 0xDE00.
      C -= 0x10000;
      Out += char16_t(0xD800 + (C >> 10));
      Out += char16_t(0xDC00 + (C & 0x3FF));
    }
  }
  return Out;
}

TCadText TextToDraw(const TShxFont &AFont, std::string_view AUtf8, bool ACadCodes)
{
  const std::u16string Text = Utf8ToUtf16(AUtf8);
  return ACadCodes ? ResolveCadCodes(AFont, Text) : PlainCadText(Text);
}

void CheckTextOptions(const TCliArgs &AArgs)
{
  if ((AArgs.Has(OptBigFont) || AArgs.Has(OptMissing)) && !AArgs.Has(OptText))
    throw EUsageError("options '--big-font' and '--missing' go with '--text'");
  if (AArgs.Has(OptCodePage) && !FindCodePage(AArgs.Text(OptCodePage)))
    throw EUsageError("unknown code page '" + AArgs.Text(OptCodePage) + "' (" + CodePageNames() +
                      ")");
}

void TakeTextFonts(TShxFont &AFont, const TCliArgs &AArgs, TTextFonts &AFonts)
{
  // AFont is only pointed to, so it must outlive AFonts. Before any pairing exactly one of Font
  // and Big is set.
  AFonts.Font = AFont.FontKind() == fkBigFont ? nullptr : &AFont;
  AFonts.Big = AFont.FontKind() == fkBigFont ? &AFont : nullptr;
  if (AArgs.Has(OptBigFont)) {
    AFonts.Paired = std::make_unique<TShxFont>();
    TShxFont &Paired = *AFonts.Paired;
    Paired.LoadFromFile(AArgs.Text(OptBigFont));
    if (Paired.FontKind() != fkBigFont)
      throw EShxError(AArgs.Text(OptBigFont) + ": not a big font");
    if (AFont.FontKind() == fkBigFont)
      throw EShxError("a big font pairs with a font of another kind, not with a big font");
    ShareTextSettings(AFont, Paired);
    // The two fonts of the text draw within one budget.
    Paired.SetStepBudget(AFont.StepBudget());
    AFonts.Big = &Paired;
  }
  // Without a big font the code page option has no effect here. When AFont is itself the big font,
  // its own code page is changed.
  if (AFonts.Big && AArgs.Has(OptCodePage))
    AFonts.Big->SetCodePage(FindCodePage(AArgs.Text(OptCodePage))->Name);
}

TTextLayout LayoutCliText(const TCliArgs &AArgs, const TTextFonts &AFonts)
{
  TTextLayoutOptions Options;
  Options.CadCodes = !AArgs.Has(OptNoCadCodes);
  // Only the exact word "box" turns the boxes on.
  Options.MissingBoxes = AArgs.Text(OptMissing) == "box";
  return LayoutText(AArgs.Text(OptText), AFonts.Font, AFonts.Big, Options);
}

void ReportMissing(const std::string &AFile, const TTextLayout &ALayout, TCliContext &ACtx)
{
  if (ALayout.Missing.empty())
    return;
  std::string List;
  for (const TMissingChar &M : ALayout.Missing)
    List += (List.empty() ? "" : ", ") + MissingCharText(M);
  ACtx.Err << AFile << ": no glyph for " << List << "\n";
}
