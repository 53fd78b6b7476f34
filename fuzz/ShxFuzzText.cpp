// SPDX-License-Identifier: MIT
// Fuzz target: GetGlyphDefinition and GetIncludedCodes of one shape whose
// definition is the input's bytes.
//
// Input: a flags byte (1: the font is a unifont), the line limit, then the
// definition bytes. The checks are those of ShxFuzzDefinition.h.
#include "ShxFileBuilder.h"
#include "ShxFuzzDefinition.h"

#include <memory>

namespace {

TShxFont &FontOfKind(bool AUni)
{
  // A file of just the header record sets the font's kind.
  static const auto Load = [](bool Uni) {
    auto Font = std::make_unique<TShxFont>();
    const std::vector<TRecord> Header{{0, "", {10, 3, 0, 2, 0}}};
    const std::string File = Uni ? UniFontFile(Header) : ShapesFile(Header);
    Font->LoadFromBytes(reinterpret_cast<const Byte *>(File.data()), File.size(), "fuzz.shx");
    return Font;
  };
  static const std::unique_ptr<TShxFont> Shapes = Load(false), Unifont = Load(true);
  return AUni ? *Unifont : *Shapes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *AData, std::size_t ASize)
{
  if (ASize < 2)
    return 0;
  TShxFont &Font = FontOfKind(AData[0] & 1);
  Require(Font.FontKind() == ((AData[0] & 1) ? fkUniFont : fkShpFont),
          "the font has the kind asked for");
  const std::size_t Length = std::min<std::size_t>(ASize - 2, 65535);
  TShxShape Shape(&Font, 65, Word(std::min<std::size_t>(Length + 1, 65535)));
  Shape.SetGlyphBytes(std::vector<Byte>(AData + 2, AData + 2 + Length));
  CheckDefinition(Shape, AData[1]);
  return 0;
}
