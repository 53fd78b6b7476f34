// SPDX-License-Identifier: MIT
// Internal helpers shared by the SHP text output and the SHP compiler: the
// safe replacement of a file and a big font's index size.
#pragma once

#include "ShxFont.h"

#include <string>
#include <string_view>

// Replaces AFileName by AData in one step: WriteFileAtomically (ShxFileIo.h)
// with TWriteMode::wmReplace.
void WriteFileReplacing(const std::string &AFileName, std::string_view AData);

// The index size of a big font compiled from a source that announces
// ACharCount characters and holds ARecordCount records: the smallest prime
// at least 1.4 × ACharCount and above ARecordCount; 0 when none is at most
// 65535.
int BigFontTableSize(int ACharCount, int ARecordCount);
// The slot where the search for ACode's index entry starts: the code with
// its two bytes swapped, modulo the table size. Taken slots pass the search
// on to the next one, wrapping at the end.
int BigFontFirstSlot(Word ACode, int ATableSize);
// The character count an export writes so that compiling gives back
// ATableSize: AGlyphCount when it does, else the smallest count that does,
// else AGlyphCount.
int BigFontCharCount(int AGlyphCount, int ARecordCount, int ATableSize);
