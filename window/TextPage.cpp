// SPDX-License-Identifier: MIT
#include "TextPage.h"

#include "BigFontTextPage.h"
#include "GlyphView.h"
#include "ShxOptions.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Strips leading and trailing spaces and control characters.
QString TrimControls(const QString &AText)
{
  qsizetype Start = 0, End = AText.size();
  // Compares single UTF-16 units, so tabs, CR and LF go too, while a no-break space (U+00A0)
  // stays.
  while (Start < End && AText.at(Start).unicode() <= u' ')
    ++Start;
  // Stopping at Start keeps the length from going negative: for five blanks Start reaches 5, End
  // stays 5 and the result is empty.
  while (End > Start && AText.at(End - 1).unicode() <= u' ')
    --End;
  return AText.mid(Start, End - Start);
}

} // namespace

TTextPage::TTextPage(QWidget *AParent) : QWidget(AParent)
{
  auto *Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(2, 2, 2, 2);
  Layout->setSpacing(0);
  memText = new QPlainTextEdit(this);
  memText->setObjectName(QStringLiteral("memText"));
  memText->setPlainText(DefaultText);
  Layout->addWidget(memText);
  cbCadCodes = new QCheckBox(tr("Коды CAD (%%d, %%p, %%c, %%u, %%o)"), this);
  cbCadCodes->setObjectName(QStringLiteral("cbCadCodes"));
  cbCadCodes->setToolTip(tr("%%d — градус, %%p — плюс-минус, %%c — диаметр, "
                            "%%% — знак процента, %%nnn — символ с кодом nnn, "
                            "%%u и %%o — подчёркивание и надчёркивание"));
  Layout->addWidget(cbCadCodes);
  pnlBigFontText = new TBigFontTextPage(this);
  pnlBigFontText->setObjectName(QStringLiteral("pnlBigFontText"));
  Layout->addWidget(pnlBigFontText);

  connect(memText, &QPlainTextEdit::textChanged, this, &TTextPage::Changed);
  connect(cbCadCodes, &QCheckBox::toggled, this, [this](bool AChecked) {
    // Until Load has run there are no options to write to. The flag is stored before Changed goes
    // out, so a listener reads the new value.
    if (FOptions)
      FOptions->SetCadCodes(AChecked);
    emit Changed();
  });
  connect(pnlBigFontText, &TBigFontTextPage::Changed, this, &TTextPage::Changed);
}

QString TTextPage::Text() const
{
  return memText->toPlainText();
}

void TTextPage::SetText(const QString &AText)
{
  // Tests for null, not empty: an empty text that was remembered clears the editor.
  memText->setPlainText(AText.isNull() ? DefaultText : AText);
}

void TTextPage::Load(TShxOptions &AOptions, const QString &AIniFileName)
{
  {
    // Without the blocker, setting the box would run the toggled handler and emit Changed during
    // loading.
    const QSignalBlocker Blocker(cbCadCodes);
    cbCadCodes->setChecked(AOptions.CadCodes());
  }
  // Only the address is kept, so AOptions must outlive any later toggling of the box.
  FOptions = &AOptions;
  pnlBigFontText->Load(AIniFileName);
}

void TTextPage::Save(const QString &AIniFileName) const
{
  pnlBigFontText->Save(AIniFileName);
}

void TTextPage::Refill(const QString &ADir, const TShxFont &AFont)
{
  pnlBigFontText->Refill(ADir, AFont);
}

QString TTextPage::DrawnText() const
{
  QString Text = memText->toPlainText();
  // The editor separates lines with a bare LF, so no CR is doubled; trimming afterwards also
  // removes CR LF pairs at the ends.
  Text.replace(u'\n', QStringLiteral("\r\n"));
  return TrimControls(Text);
}

bool TTextPage::ShowIn(TGlyphView &AView, const TShxFont &AFont)
{
  const QString Text = DrawnText();
  if (AFont.Count() == 0 || Text.isEmpty())
    return false;
  const std::string Utf8 = Text.toStdString();
  const bool CadCodes = cbCadCodes->isChecked();
  // Text and flag are captured by value, so a later redraw does not depend on these locals; edits
  // need another ShowIn. The callback draws with the font the view passes in, which hides the
  // outer AFont, used here only for its glyph count.
  AView.ShowText(Text.toStdU16String(), CadCodes,
                 [this, Utf8, CadCodes](TCanvas &ACanvas, TShxFont &AFont, const TMapInfo &AMap) {
                   pnlBigFontText->Draw(&ACanvas, AFont, Utf8, CadCodes, AMap);
                   return true;
                 });
  return true;
}

const std::vector<TMissingChar> &TTextPage::Missing() const
{
  return pnlBigFontText->Missing();
}
