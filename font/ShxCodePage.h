// SPDX-License-Identifier: MIT
// Shape and font names are 8-bit text. They are decoded with one fixed
// single-byte code page, Windows-1251 (the code page of the fonts' makers),
// whose one unassigned byte 0x98 maps to U+0098 so that every byte value
// decodes to a distinct character and encodes back to itself.
#pragma once

#include <string>
#include <string_view>

// AChar (any code point) appended to AOut as UTF-8.
void AppendUtf8(std::string &AOut, char32_t AChar);

// Bytes in the code page to UTF-8.
std::string AnsiToUtf8(std::string_view AText);
// UTF-8 to bytes in the code page; a character the page lacks becomes '?'.
std::string Utf8ToAnsi(std::string_view AText);
// The same in place, for a large text that is not needed as UTF-8 after.
void Utf8ToAnsiInPlace(std::string &AText);
