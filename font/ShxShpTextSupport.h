// SPDX-License-Identifier: MIT
// Internal helpers shared by the SHP text output and the SHP compiler: the
// operand widths of the special codes and the safe replacement of a file.
#pragma once

#include "ShxFont.h"

#include <string>
#include <string_view>

// Operand bytes that follow a special code of fixed width: 1 for codes 3 and
// 4, 2 or 1 for code 7 (a Unicode font numbers its shapes with 16 bits), 2 for
// codes 8 and 10, 5 for 11, 3 for 12. Codes 9 and 13 end their lists by
// content and give -1; the codes without operands and vector bytes give 0.
constexpr int FixedOperandCount(Byte ACode, bool AUniFont)
{
  switch (ACode) {
  case 3:
  case 4:
    return 1;
  case 7:
    return AUniFont ? 2 : 1;
  case 8:
  case 10:
    return 2;
  case 11:
    return 5;
  case 12:
    return 3;
  case 9:
  case 13:
    return -1;
  default:
    return 0;
  }
}

// Replaces AFileName by AData without ever leaving a partly written file in
// its place: the bytes go to a temporary file in the same folder, which is
// flushed to disk and then renamed over the target. An existing target keeps
// its permission bits; a new one gets 0666 less the umask. On failure the
// temporary file is removed and EShxError carries ShxMessages::FileWrite
// with the file's name and the system's reason.
void WriteFileReplacing(const std::string &AFileName, std::string_view AData);
