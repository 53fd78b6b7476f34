// SPDX-License-Identifier: MIT
#include "GlyphInfo.h"

#include "GlyphwellTranslation.h"
#include "ShxCodePage.h"
#include "ShxLabels.h"
#include "ShxTextLayout.h"

#include <QCoreApplication>
#include <QRegularExpression>

QString IncludedCodesText(const TShxShape &AShape)
{
  TCodeArray Codes{};
  AShape.GetIncludedCodes(&Codes);
  return QString::fromStdString(CodesText(Codes));
}

QString GlyphCharacter(const TShxFont &AFont, Word ANumber)
{
  QString Character;
  if (AFont.FontKind() == fkUniFont) {
    const QChar Unit(ANumber);
    if (!Unit.isSurrogate())
      Character = Unit;
  } else if (AFont.FontKind() == fkBigFont && !AFont.CodePage().empty()) {
    // A big font's codes are characters of its code page.
    const char32_t Char = CodePageCharacter(AFont.CodePage(), ANumber);
    if (Char && !(Char >= 0xE000 && Char <= 0xF8FF))
      Character = QString::fromUcs4(&Char, 1);
  } else if (AFont.FontKind() == fkShpFont && ANumber <= 0xFF) {
    const std::string Byte(1, char(ANumber));
    Character = QString::fromStdString(AnsiToUtf8(Byte));
  }
  // The empty test comes first because at(0) needs a character. A blank such as U+0020 counts as
  // none, so the summary leaves that part out.
  if (Character.isEmpty() || !Character.at(0).isPrint() || Character.at(0).isSpace())
    return QString();
  return Character;
}

QString GlyphSummary(const TShxFont &AFont, int AIndex)
{
  const TShxShape &Shape = AFont.Shapes(AIndex);
  const Word Number = Shape.Number();
  QStringList Parts;
  Parts << QString::fromStdString(GlyphLabel(Number));
  const QString Character = GlyphCharacter(AFont, Number);
  if (!Character.isEmpty()) {
    const uint Code = Character.toUcs4().value(0);
    // The code is padded to four digits and upper-cased apart from the character, whose own case
    // must stay: ж gives «ж» U+0436.
    Parts << QStringLiteral("«%1» U+%2")
                 .arg(Character, QStringLiteral("%1").arg(Code, 4, 16, QLatin1Char('0')).toUpper());
  }
  if (!Shape.Name().empty())
    Parts << QStringLiteral("«%1»").arg(
        QString::fromStdString(CodePageNameText(AFont.CodePage(), Shape.Name())));
  // The definition's own byte count, as its header "*65,59" gives it; the
  // record's count holds the name and its ending zero too.
  Parts << QCoreApplication::translate("GlyphInfo", "%1 байт").arg(Shape.GlyphLength());
  return Parts.join(QStringLiteral(" · "));
}

QString GlyphToolTip(const TShxFont &AFont, int AIndex)
{
  QString Codes;
  try {
    Codes = IncludedCodesText(AFont.Shapes(AIndex));
    if (Codes.isEmpty())
      Codes = QCoreApplication::translate("GlyphInfo", "нет");
  } catch (const EShxError &E) {
    Codes = LocalFontMessage(E.what());
  }
  return GlyphSummary(AFont, AIndex) + u'\n' +
         QCoreApplication::translate("GlyphInfo", "Спецкоды: %1").arg(Codes);
}

std::optional<Word> ParseGlyphQuery(const TShxFont &AFont, const QString &AText)
{
  const QString Text = AText.trimmed();
  if (Text.isEmpty())
    return std::nullopt;
  static const QRegularExpression Decimal(QStringLiteral("^[0-9]+$"));
  static const QRegularExpression Hex(
      QStringLiteral("^(?:0[xX]([0-9A-Fa-f]+)|([0-9A-Fa-f]+)[hH]|[uU]\\+([0-9A-Fa-f]+))$"));
  auto Number = [](const QString &ADigits, int ABase) -> std::optional<Word> {
    bool Ok = false;
    const qulonglong Value = ADigits.toULongLong(&Ok, ABase);
    // Ok is false when the digits overflow 64 bits, so an overlong number is refused just as 65536
    // is.
    if (!Ok || Value > 0xFFFF)
      return std::nullopt;
    return Word(Value);
  };
  // The order of the tests decides what a text means: 41 is decimal, 41h is 0x41, and a lone A is
  // neither, so it goes on to be looked up as a character.
  if (Decimal.match(Text).hasMatch())
    return Number(Text, 10);
  if (const QRegularExpressionMatch Match = Hex.match(Text); Match.hasMatch()) {
    // Each spelling has its own group, and only the one that matched holds digits: 41h fills the
    // second.
    for (int Group = 1; Group <= 3; ++Group)
      if (Match.capturedLength(Group) > 0)
        return Number(Match.captured(Group), 16);
  }
  const QList<uint> Chars = Text.toUcs4();
  if (Chars.size() != 1)
    return std::nullopt;
  if (AFont.FontKind() == fkBigFont && !AFont.CodePage().empty()) {
    // A big font is numbered in its code page.
    const int Code = CodePageCode(AFont.CodePage(), char32_t(Chars[0]));
    if (Code < 0)
      return std::nullopt;
    return Word(Code);
  }
  // The big font's lookup above takes the whole code point; from here on the number must fit in 16
  // bits.
  if (Chars[0] > 0xFFFF)
    return std::nullopt;
  const char16_t Unit = char16_t(Chars[0]);
  // A big font without a code page ends here too, with the Unicode number taken as it is.
  if (AFont.FontKind() != fkShpFont)
    return Word(Unit);
  // A shapes file is numbered in the code page.
  const std::string Bytes = Utf8ToAnsi(Text.toStdString());
  // A ? is taken as the sign that the code page lacks the character, unless ? is what was typed;
  // otherwise such a search would land on shape 63.
  if (Bytes.size() != 1 || (Bytes[0] == '?' && Unit != u'?'))
    return std::nullopt;
  // The cast goes through an unsigned byte, since a signed char would extend its sign: 0xC6 must
  // give 198, not 0xFFC6.
  return Word(std::uint8_t(Bytes[0]));
}
