// SPDX-License-Identifier: MIT
#include "GlyphwellLanguage.h"
#include "ImportOutline.h"
#include "ShxCheck.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

// The imported source lands beside earlier ones without replacing them,
// or in a private temporary folder, and checks clean as a source.
TEST(ImportOutline, WritesANewSourceEachTime)
{
  const std::string DejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  TTempDir Dir;
  TMakeShxOptions Options;
  Options.Chars = {'A', 'b'};
  const std::string First = ImportOutlineFont(DejaVuSans, Options, Dir.Path());
  const std::string Second = ImportOutlineFont(DejaVuSans, Options, Dir.Path());
  EXPECT_EQ(First, Dir / "DejaVuSans.shp");
  EXPECT_EQ(Second, Dir / "DejaVuSans-2.shp");
  EXPECT_EQ(ReadFile(First), ReadFile(Second));
  for (const TFinding &F : CheckShpSource(ReadFile(First), First))
    EXPECT_NE(F.Severity, TSeverity::Error) << FindingMessageText(F.Message);

  const std::string Temporary = ImportOutlineFont(DejaVuSans, Options);
  EXPECT_EQ(ReadFile(Temporary), ReadFile(First));
  fs::remove_all(fs::path(Temporary).parent_path());
}
