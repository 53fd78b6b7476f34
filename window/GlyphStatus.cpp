// SPDX-License-Identifier: MIT
#include "GlyphStatus.h"

#include "FontDocument.h"
#include "GlyphInfo.h"

#include <QLabel>
#include <QStatusBar>

namespace {

const QString ErrorColor = QStringLiteral("color: #c00000");
const QString WarningColor = QStringLiteral("color: #a05000");

// The summary of the glyph at ARow of ADocument's font, or nothing.
QString Summary(const TFontDocument &ADocument, int ARow)
{
  const TShxFont *Font = ADocument.Font();
  return Font && ARow >= 0 && ARow < Font->Count() ? GlyphSummary(*Font, ARow) : QString();
}

QLabel *NewLabel(const char *AName, QStatusBar *ABar)
{
  auto *Label = new QLabel(ABar);
  Label->setObjectName(QString::fromLatin1(AName));
  return Label;
}

} // namespace

TGlyphStatus::TGlyphStatus(const TFontDocument &ADocument, QStatusBar *ABar)
    : QObject(ABar), FDocument(ADocument), sbGlyphInfo(NewLabel("sbGlyphInfo", ABar)),
      sBar(NewLabel("sBar", ABar)), sbFindings(NewLabel("sbFindings", ABar)),
      sbSource(NewLabel("sbSource", ABar)), sbDrawErrors(NewLabel("sbDrawErrors", ABar))
{
  // The glyph's summary, then the special codes it uses.
  ABar->addWidget(sbGlyphInfo);
  ABar->addWidget(sBar, 1);
  // On the right: the checker's findings for the glyph, then the source's
  // line of the glyph or the count of the source's errors.
  ABar->addPermanentWidget(sbFindings);
  ABar->addPermanentWidget(sbSource);
  // How many glyphs of the font fail to draw; which and why in its tool tip.
  ABar->addPermanentWidget(sbDrawErrors);
}

void TGlyphStatus::Clear()
{
  sBar->clear();
  sBar->setStyleSheet(QString());
  sbGlyphInfo->clear();
  sbFindings->clear();
  sbFindings->setToolTip(QString());
  sbSource->clear();
}

void TGlyphStatus::ShowGlyph(int ARow, const QString &ACodes)
{
  sBar->setText(ACodes);
  sBar->setStyleSheet(QString());
  sbGlyphInfo->setText(Summary(FDocument, ARow) + tr(" · спецкоды:"));
}

void TGlyphStatus::ShowGlyphFailure(int ARow, const QString &AWhy)
{
  sBar->setText(QStringLiteral("✖ ") + AWhy);
  sBar->setStyleSheet(ErrorColor);
  sbGlyphInfo->setText(Summary(FDocument, ARow));
}

void TGlyphStatus::ShowGlyphNotes(int ARow)
{
  const QStringList &SourceErrors = FDocument.SourceErrors();
  if (!SourceErrors.isEmpty()) {
    ShowSourceErrors();
  } else {
    const int Line = FDocument.SourceLine(ARow);
    sbSource->setText(Line > 0 ? tr("строка %1").arg(Line) : QString());
    sbSource->setStyleSheet(QString());
  }
  bool Error = false;
  const QStringList Notes = FDocument.GlyphNotes(ARow, Error);
  if (Notes.isEmpty()) {
    sbFindings->clear();
    sbFindings->setToolTip(QString());
    return;
  }
  // The first finding in full, the others in the tool tip.
  QString Text = (Error ? QStringLiteral("✖ ") : QStringLiteral("⚠ ")) + Notes.first();
  if (Notes.size() > 1)
    Text += tr(" (ещё %1)").arg(Notes.size() - 1);
  sbFindings->setText(Text);
  sbFindings->setStyleSheet(Error ? ErrorColor : WarningColor);
  sbFindings->setToolTip(Notes.join(u'\n'));
}

void TGlyphStatus::ShowFontFindings()
{
  if (FDocument.CheckStopped()) {
    sbFindings->setText(tr("Проверка остановлена"));
    sbFindings->setStyleSheet(QString());
    sbFindings->setToolTip(QString());
    return;
  }
  if (FDocument.Findings().empty())
    return;
  sbFindings->setText(tr("Замечаний проверки: %1").arg(FDocument.Findings().size()));
  sbFindings->setStyleSheet(QString());
  sbFindings->setToolTip(FDocument.FontNotes().join(u'\n'));
}

void TGlyphStatus::ShowSourceErrors()
{
  sbSource->setText(ErrorCountText(int(FDocument.SourceErrors().size())));
  sbSource->setStyleSheet(ErrorColor);
}

void TGlyphStatus::ShowDrawFailures()
{
  const TNote Note = DrawFailuresNote(FDocument.Font(), FDocument.Failures());
  QString Text = Note.Text;
  // A stopped measuring pass: the glyphs it did not reach are empty frames.
  if (FDocument.MeasuringStopped()) {
    const QString Stopped = tr("Измерение остановлено: измерено %1 из %2")
                                .arg(FDocument.Measured())
                                .arg(FDocument.Font()->Count());
    Text = Text.isEmpty() ? Stopped : Stopped + QStringLiteral("; ") + Text;
  }
  sbDrawErrors->setText(Text);
  sbDrawErrors->setStyleSheet(Text.isEmpty() ? QString() : ErrorColor);
  sbDrawErrors->setToolTip(Note.ToolTip);
}

void TGlyphStatus::ShowMissing(const std::vector<TMissingChar> &AMissing)
{
  QStringList Names;
  for (const TMissingChar &M : AMissing)
    Names << QString::fromStdString(MissingCharText(M));
  sbGlyphInfo->clear();
  sBar->setStyleSheet(QString());
  sBar->setText(Names.isEmpty()
                    ? QString()
                    : tr("Нет ни в одном шрифте: %1").arg(Names.join(QStringLiteral(", "))));
}
