// SPDX-License-Identifier: MIT
// Internal helpers shared by the SHP text output and the SHP compiler: the
// operand widths of the special codes and the safe replacement of a file.
#pragma once

#include "ShxFont.h"

#include <string>
#include <string_view>

// Replaces AFileName by AData without ever leaving a partly written file in
// its place: the bytes go to a temporary file in the same folder, which is
// flushed to disk and then renamed over the target. An existing target keeps
// its permission bits; a new one gets 0666 less the umask. On failure the
// temporary file is removed and EShxError carries ShxMessages::FileWrite
// with the file's name and the system's reason.
void WriteFileReplacing(const std::string &AFileName, std::string_view AData);
