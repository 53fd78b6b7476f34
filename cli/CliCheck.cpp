// SPDX-License-Identifier: MIT
// "check": the font checker's command.
#include "CliCommon.h"
#include "CliJson.h"

#include "ShxCheck.h"

namespace {

std::string JsonFinding(const TFinding &F)
{
  std::string Text = "{\"kind\": " + JsonString(F.Kind);
  if (F.Position >= 0)
    Text += ", \"glyph\": " + std::to_string(F.Number) +
            ", \"position\": " + std::to_string(F.Position);
  if (F.BytePosition >= 0)
    Text += ", \"byte\": " + std::to_string(F.BytePosition);
  return Text + ", \"message\": " + JsonString(F.Message) + "}";
}

void RunCheck(const TCliArgs &AArgs, TCliContext &ACtx)
{
  if (AArgs.Files().empty())
    throw EUsageError("no font file given");
  const bool Json = AArgs.Has("json");
  if (Json)
    ACtx.Out << "[";
  bool FirstFont = true;
  for (const std::string &File : AArgs.Files()) {
    TShxFont Font;
    std::string Error;
    const bool Loaded = LoadFontReporting(Font, File, ACtx, &Error);
    if (Json) {
      ACtx.Out << (FirstFont ? "\n" : ",\n") << "{\"file\": " << JsonString(File);
      FirstFont = false;
    }
    if (!Loaded) {
      if (Json)
        ACtx.Out << ", \"error\": " << JsonString(Error) << "}";
      continue;
    }
    const std::vector<TFinding> Findings = CheckFont(Font);
    if (!Findings.empty())
      ACtx.Fail();
    if (Json)
      ACtx.Out << ", \"findings\": [";
    for (std::size_t I = 0; I < Findings.size(); ++I) {
      const TFinding &F = Findings[I];
      if (Json)
        ACtx.Out << (I == 0 ? "\n" : ",\n") << JsonFinding(F);
      else
        ACtx.Out << File << ": "
                 << (F.Position >= 0 ? "glyph " + GlyphLabel(F.Number) + ": " : std::string())
                 << F.Message << '\n';
    }
    if (Json)
      ACtx.Out << (Findings.empty() ? "]}" : "\n]}");
  }
  if (Json)
    ACtx.Out << "\n]\n";
}

} // namespace

const TCommand &CheckCommand()
{
  static const TCommand Command{
      "check",
      "find what a font maker should fix",
      "check FONT... [--json]",
      "Checks each font and prints one line per finding, \"FILE: glyph 65 (0x41):\n"
      "message\" for a glyph and \"FILE: message\" for the whole font. Per glyph: a\n"
      "definition that fails to run, print as SHP text or count its codes; a code 7\n"
      "call of a number the font lacks; code 5 pushes left on the stack and code 6\n"
      "pops of an empty stack; a stack deeper than 4; a scale changed by codes 3/4\n"
      "and not restored; a definition not ended by 0. Per font: numbers out of\n"
      "ascending order or repeated (the lookup by number then misses glyphs) and a\n"
      "missing line-feed glyph 10; names that an export and a compile would\n"
      "change. Exits with status 1 when anything is found.\n"
      "With --json: a JSON array with one object per font and its findings\n"
      "(kind, glyph, position, byte, message).\n",
      {{"json", 0, nullptr, "write JSON for tools"}},
      RunCheck};
  return Command;
}
