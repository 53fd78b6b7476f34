// SPDX-License-Identifier: MIT
// The viewer's side of the user's language: Qt's translator for the
// window's texts, and the font core's messages and kind names as the
// window shows them. Under a Russian locale nothing is installed and every
// text stays as designed.
#pragma once

#include <QString>

#include <string>

class QCoreApplication;
struct TFindingMessage;

// Loads and installs the catalog for the user's language (see
// ChooseCatalog) into AApplication. Returns the catalog's path, empty when
// the texts stay Russian or no catalog was found.
QString InstallGlyphwellTranslation(QCoreApplication &AApplication);

// A message of the font core (an exception's text) in the user's language.
QString LocalFontMessage(const std::string &AMessage);

// A checker finding's message in the user's language.
QString LocalFindingMessage(const TFindingMessage &AMessage);

// FontKindName's text ("Юникод") in the user's language.
QString LocalFontKindName(const std::string &AName);

// The help document in the user's language: help.pdf (Russian, the
// design's) or help_<lang>.pdf, beside the program in the build folder or
// in the installed data folder. Falls back to help.pdf beside the program.
QString HelpDocumentPath();
