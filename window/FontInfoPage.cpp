// SPDX-License-Identifier: MIT
#include "FontInfoPage.h"

#include "FontList.h"
#include "QtColor.h"
#include "ShxInfoRows.h"
#include "zebPropView.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QPainter>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <memory>

namespace {

// The small marker drawn before every ordinary row of the information list.
QPixmap InfoRowGlyph(TColor AColor)
{
  QPixmap Pixmap(16, 16);
  // A new pixmap has undefined contents, so it is cleared before the arrow is painted over part of
  // it.
  Pixmap.fill(Qt::transparent);
  QPainter Painter(&Pixmap);
  Painter.setRenderHint(QPainter::Antialiasing);
  Painter.setPen(Qt::NoPen);
  Painter.setBrush(ToQColor(AColor));
  const QPointF Arrow[3] = {{6, 4.5}, {11, 8}, {6, 11.5}};
  Painter.drawPolygon(Arrow, 3);
  return Pixmap;
}

} // namespace

// The children belong to the page through their parents and layouts. The information frame has the
// stretch factor, so it takes the height left over by the font list.
TFontInfoPage::TFontInfoPage(QWidget *AParent) : QWidget(AParent)
{
  auto *Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  Layout->setSpacing(0);
  lstFonts = new TFontList(this);
  lstFonts->setObjectName(QStringLiteral("lstFonts"));
  Layout->addWidget(lstFonts);
  Layout->addSpacing(4);
  auto *Frame = new QFrame(this);
  Frame->setObjectName(QStringLiteral("pnlFontInfo"));
  Frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  auto *FrameLayout = new QVBoxLayout(Frame);
  FrameLayout->setContentsMargins(1, 1, 1, 1);
  FrameLayout->setSpacing(0);
  pvFontInfo = new TzebPropView(Frame);
  pvFontInfo->setObjectName(QStringLiteral("pvFontInfo"));
  FrameLayout->addWidget(pvFontInfo);
  Layout->addWidget(Frame, 1);
}

void TFontInfoPage::SetRowColor(TColor AColor)
{
  pvFontInfo->SetGlyph(InfoRowGlyph(AColor));
}

void TFontInfoPage::Clear()
{
  pvFontInfo->Props().Clear();
}

// The list takes ownership of the new row.
void TFontInfoPage::AddRow(const QString &AName, const QString &AValue, bool AIsCaption)
{
  pvFontInfo->Props().Add(std::make_unique<TProp>(AName, AValue, AIsCaption));
}

void TFontInfoPage::ShowFont(const TShxFont &AFont)
{
  TProps &Props = pvFontInfo->Props();
  Props.BeginUpdate();
  // The guard ends the update on every way out, also when building the rows raises; otherwise the
  // BeginUpdate would stay unmatched.
  const auto EndUpdate = qScopeGuard([&Props] { Props.EndUpdate(); });
  Props.Clear();
  AddRow(tr("Файл"), QString(), true);
  // The rows "glyphwell-cli info" prints too, translated as it does.
  for (const TInfoRow &Info : FontInfoRows(AFont)) {
    // A value with a context is a text to translate. The file name is in the file system's
    // encoding and is decoded as such, and the rest is read as UTF-8.
    const QString Value =
        Info.ValueContext ? QCoreApplication::translate(Info.ValueContext, Info.Value.c_str())
        : Info.Key == "file_name" ? QFile::decodeName(QByteArray::fromStdString(Info.Value))
                                  : QString::fromStdString(Info.Value);
    AddRow(QCoreApplication::translate(InfoRowContext, Info.Label.c_str()), Value, false);
  }
}

// Fills an empty list only: rows of a font already shown stay, so Clear has to come first to
// replace them.
void TFontInfoPage::ShowSourceErrors(const QString &APath, int AErrorCount)
{
  if (pvFontInfo->Props().Count() != 0)
    return;
  AddRow(tr("Файл"), QString(), true);
  AddRow(tr("Имя файла"), QFileInfo(APath).fileName(), false);
  AddRow(tr("Ошибки"), QString::number(AErrorCount), false);
}

void TFontInfoPage::showEvent(QShowEvent *AEvent)
{
  QWidget::showEvent(AEvent);
  // The width is taken at the first show, when the page is being laid out for display. Later shows
  // leave the name column as it is, so a changed width is not reset.
  if (!FShown) {
    FShown = true;
    pvFontInfo->SetNameWidth(pvFontInfo->width() / 2);
  }
}
