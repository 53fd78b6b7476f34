// SPDX-License-Identifier: MIT
// "export": fonts to SHP source files through the font core's export,
// beside the fonts by default, never replacing a file unless told to.
#include "ShxCheck.h"
#include "CliCommon.h"
#include "CliOutput.h"

#include "ShxCodePage.h"
#include "ShxFileIo.h"

#include <set>

namespace {

void RunExport(const TCliArgs &AArgs, TCliContext &ACtx)
{
  CheckOutputOptions(AArgs);
  const int MaxStrLen = AArgs.Int(OptMaxStrLen);
  if (!OutDirReady(AArgs, ACtx))
    return;
  std::set<std::string> Written;
  for (const auto &[File, Font] : TFontBatch(AArgs, ACtx)) {
    const std::optional<std::string> Path =
        PrepareFontOutput(AArgs, File, ".shp", Font, Written, ACtx);
    if (!Path)
      continue;
    const std::string &Output = *Path;
    std::string Text;
    try {
      // The font core's export.
      Font.SetMaxStrLen(MaxStrLen);
      Text = Font.GetShpText();
      Utf8ToAnsiInPlace(Text);
    } catch (const std::exception &E) {
      ReportWriteError(File, Output, E, ACtx);
      continue;
    }
    if (!WriteBatchOutput(AArgs, File, Output, Text, ACtx))
      continue;
    // The file is written as the format has it; names that the compiler
    // will read differently are pointed out.
    for (const TFinding &F : NameFindings(Font))
      ACtx.Err << File << ": "
               << (F.Position >= 0 ? "glyph " + GlyphLabel(F.Number) + ": " : std::string())
               << "warning: " << LocalFindingMessage(F.Message) << '\n';
  }
}

} // namespace

const TCommand &ExportCommand()
{
  static const TCommand Command{
      "export",
      "write fonts out as SHP source files",
      "FONT...",
      {Optional({&OptOutput, &OptOutDir}), Optional({&OptMaxStrLen}), Optional({&OptForce})},
      "Writes each font as an SHP source file, as the viewer's export does. The\n"
      "output goes beside the font with the extension .shp, into DIR with\n"
      "--out-dir, or to OUT.shp with -o (one font only). An existing file is not\n"
      "replaced unless --force is given. Prints \"FONT -> OUT\" for each file written.\n"
      "A name that compile will read back differently (with ';', a line break,\n"
      "blanks at its ends) is written as it is, with a warning on standard error.\n",
      {&OptOutput, &OptOutDir, &OptMaxStrLen, &OptForce},
      RunExport};
  return Command;
}
