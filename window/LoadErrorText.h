// SPDX-License-Identifier: MIT
// What the user reads when a font file does not load.
#pragma once

#include <QString>

#include <string>

// The font core's message AMessage in the user's language, as designed,
// then the file's name AFileName in a plain sentence of what the message
// means ("… is not a shape font"), or the name alone where the message
// is none of the file's.
QString FontLoadErrorText(const QString &AFileName, const std::string &AMessage);
