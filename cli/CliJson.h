// SPDX-License-Identifier: MIT
// The little JSON the tool writes: quoted strings and numbers. Documents are
// assembled by the commands themselves, one glyph or finding per line.
#pragma once

#include <string>
#include <string_view>

// AText quoted and escaped: '"', '\\' and control characters (as \n, \r,
// \t, \b, \f or \u00XX). Bytes that are not valid UTF-8 (a file name can
// hold any bytes) become U+FFFD, so the document is always valid UTF-8.
std::string JsonString(std::string_view AText);

// The shortest text that reads back as the same double (std::to_chars);
// "null" for an infinity or NaN, which JSON cannot hold.
std::string JsonNumber(double AValue);
