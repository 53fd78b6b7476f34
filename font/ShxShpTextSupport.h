// SPDX-License-Identifier: MIT
// Internal helpers shared by the SHP text output and the SHP compiler: the
// operand widths of the special codes and the safe replacement of a file.
#pragma once

#include "ShxFont.h"

#include <string>
#include <string_view>

// Replaces AFileName by AData in one step: WriteFileAtomically (ShxFileIo.h)
// with TWriteMode::wmReplace.
void WriteFileReplacing(const std::string &AFileName, std::string_view AData);
