// SPDX-License-Identifier: MIT
#include "LoadErrorText.h"

#include "GlyphwellTranslation.h"
#include "ShxError.h"

#include <QCoreApplication>

#include <string_view>

namespace {

// AMessage was made from AFormat: the text before its first value agrees.
bool MadeFrom(const std::string &AMessage, const char *AFormat)
{
  // For a format like "Bad size %d" the message has to start with "Bad size ". A format without a
  // value has no '%', so find() gives npos and the whole text is compared.
  const std::string_view Format(AFormat);
  return AMessage.starts_with(Format.substr(0, Format.find('%')));
}

} // namespace

// Tests the message against the known formats in turn, and the first match picks the sentence.
// This needs the message as the font core made it, so it is translated only at the end.
QString FontLoadErrorText(const QString &AFileName, const std::string &AMessage)
{
  using namespace ShxMessages;
  const char *Context = "FontLoadError";
  QString Sentence;
  if (MadeFrom(AMessage, FileType))
    Sentence = QCoreApplication::translate(Context, "«%1» — не шрифт форм AutoCAD (SHX).");
  else if (MadeFrom(AMessage, FileOpen))
    Sentence = QCoreApplication::translate(
        Context, "«%1» не открывается: файла нет, он занят или нет прав на его чтение.");
  else if (MadeFrom(AMessage, FileSize))
    Sentence = QCoreApplication::translate(Context, "«%1» слишком велик для шрифта.");
  else if (MadeFrom(AMessage, FileSeek) || MadeFrom(AMessage, FileRead) ||
           MadeFrom(AMessage, ShapeCountRead) || MadeFrom(AMessage, ShapeHeadRead) ||
           MadeFrom(AMessage, ShapeRead) || MadeFrom(AMessage, ShapeCount) ||
           MadeFrom(AMessage, HeaderShape))
    Sentence = QCoreApplication::translate(
        Context, "«%1» повреждён или записан не до конца: данных в нём меньше, чем "
                 "сказано в его заголовке.");
  else
    Sentence = QCoreApplication::translate(Context, "Файл: %1");
  // The file name is filled into the sentence alone, so a '%' in the translated message is left as
  // it is.
  return LocalFontMessage(AMessage) + QStringLiteral("\n\n") + Sentence.arg(AFileName);
}
