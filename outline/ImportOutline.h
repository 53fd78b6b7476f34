// SPDX-License-Identifier: MIT
// The viewer's import of an outline font: the font made into SHP source
// (MakeShx) and written into a folder, where the viewer opens it as a
// source, with its live preview and checks.
#pragma once

#include "MakeShx.h"

#include <string>

// Writes the SHP source of AFontFile, made with AOptions, into AFolder (a
// new private folder under the system's temporary folder when empty) as
// the font file's name with the extension .shp, or with "-2", "-3", ...
// before it where that name is taken; no existing file is replaced.
// Returns the source's path. Raises what MakeShx raises, and EShxFileError
// when the folder or the file cannot be made.
std::string ImportOutlineFont(const std::string &AFontFile, const TMakeShxOptions &AOptions,
                              const std::string &AFolder = "");
