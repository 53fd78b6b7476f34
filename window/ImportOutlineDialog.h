// SPDX-License-Identifier: MIT
// The viewer's "import outline font" command: the user picks a TrueType or
// OpenType font, which is made into SHP source in a private temporary
// folder (ImportOutlineFont); the window then opens that source, with its
// live preview and checks.
#pragma once

#include <QString>

class QWidget;

// Asks for the font (through Dialogs(), starting in AStartFolder) and
// imports it as a Unicode font of all its characters. Returns the source's
// path, or an empty text when cancelled or failed (the error is shown).
QString ImportOutlineFontInteractively(QWidget *AParent, const QString &AStartFolder);
