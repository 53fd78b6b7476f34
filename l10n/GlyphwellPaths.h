// SPDX-License-Identifier: MIT
// Where Glyphwell's programs find their data files: beside the program in
// the build folder, or in the shared data folder of an installation, found
// relative to the program so that an unpacked package works wherever it lies.
#pragma once

#include <string>

// The folder of the running program (from /proc/self/exe), no trailing "/".
std::string ExecutableDir();

// The first existing file among: the program's folder + ARelative, then the
// installed data folder (share/glyphwell) + ARelative as seen from the
// program's folder. Empty when neither exists.
std::string FindDataFile(const std::string &ARelative);
