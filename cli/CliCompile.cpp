// SPDX-License-Identifier: MIT
// "compile": SHP source files to SHX files through the font core's compiler,
// beside the sources by default, never replacing a file unless told to.
#include "CliCommon.h"

#include "ShxCompiler.h"

#include <set>

namespace {

void RunCompile(const TCliArgs &AArgs, TCliContext &ACtx)
{
  CheckOutputOptions(AArgs);
  if (!OutDirReady(AArgs, ACtx))
    return;
  std::set<std::string> Written;
  for (const std::string &File : AArgs.Files()) {
    const std::optional<std::string> Path = BatchOutputPath(AArgs, File, ".shx", ACtx);
    if (!Path)
      continue;
    const std::string &Output = *Path;
    if (!MayWriteOutput(File, Output, AArgs.Has(OptForce), Written, ACtx))
      continue;
    try {
      // Exclusive unless --force, so that the check above holds.
      CompileShpFile(File, Output,
                     AArgs.Has(OptForce) ? TWriteMode::wmReplace : TWriteMode::wmCreateNew);
      ACtx.Out << File << " -> " << Output << '\n';
    } catch (const std::exception &E) {
      ReportWriteError(File, Output, E, ACtx);
    }
  }
}

} // namespace

const TCommand &CompileCommand()
{
  static const TCommand Command{
      "compile",
      "compile SHP source files into SHX files",
      "IN.shp...",
      {Optional({&OptOutput, &OptOutDir}), Optional({&OptForce})},
      "Compiles each SHP source file into a compiled shape file. The output goes\n"
      "beside the source with the extension .shx, into DIR with --out-dir, or to\n"
      "OUT.shx with -o (one source only). An existing file is not replaced unless\n"
      "--force is given. Errors in the source are reported as FILE:LINE:COLUMN:\n"
      "message. Prints \"IN -> OUT\" for each file written.\n"
      "A source must be a regular file of at most 64 MB with lines of at most\n"
      "1 MB (a file redirected to /dev/stdin will do, with -o).\n",
      {&OptOutput, &OptOutDir, &OptForce},
      RunCompile};
  return Command;
}
