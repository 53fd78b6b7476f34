// SPDX-License-Identifier: MIT
#include "ImportOutline.h"

#include "ShxCodePage.h"
#include "ShxFileIo.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

std::string ImportOutlineFont(const std::string &AFontFile, const TMakeShxOptions &AOptions,
                              const std::string &AFolder)
{
  std::string Folder = AFolder;
  if (Folder.empty()) {
    // mkdtemp writes the generated name over the six X's, so Template must be a writable string,
    // and afterwards it holds the real folder path.
    std::string Template = (fs::temp_directory_path() / "glyphwell-import-XXXXXX").string();
    if (!mkdtemp(Template.data()))
      throw EShxFileError("cannot make a folder for the imported font in " +
                              fs::temp_directory_path().string(),
                          std::strerror(errno), errno);
    Folder = Template;
  }
  std::string Text = MakeShx(AFontFile, AOptions).Source;
  Utf8ToAnsiInPlace(Text);
  const std::string Stem = fs::path(AFontFile).stem().string();
  // The name is claimed by the write itself: wmCreateNew reports a taken name as EEXIST, so no
  // separate existence check can go stale.
  for (int N = 1;; ++N) {
    const std::string Path =
        (fs::path(Folder) / (Stem + (N > 1 ? "-" + std::to_string(N) : "") + ".shp")).string();
    try {
      WriteFileAtomically(Path, Text, TWriteMode::wmCreateNew);
      return Path;
    } catch (const EShxFileError &E) {
      // Only a taken name leads to another try; other failures, and a 999th taken name, go to the
      // caller.
      if (E.Errno() != EEXIST || N >= 999)
        throw;
    }
  }
}
