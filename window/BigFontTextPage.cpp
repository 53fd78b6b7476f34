// SPDX-License-Identifier: MIT
#include "BigFontTextPage.h"

#include "ShxIniFile.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QLabel>

namespace {

// Draws a text with the current font and, where the user picks one, a second font of the opposite
// kind, so that one of the two is a big font. Load restores the remembered names first; Refill
// then lists the folder's matching fonts and selects the remembered one if it is there. Picks by
// the user flow back through CompanionChanged and CodePageChanged, which emit Changed, while
// FFilling silences both when the code itself changes the lists. Draw takes the companion from the
// list's current entry, but the code page from FCodePage.
const QString Section = QStringLiteral("General");
const QString CompanionKey = QStringLiteral("CompanionFont");
const QString CodePageKey = QStringLiteral("CodePage");

// The kind a file's 32-byte probe names, as the reader tells it.
TShxFontKind ProbeKind(const QString &APath)
{
  // A file that cannot be opened counts as fkUnknown, which keeps it out of the companion list.
  QFile File(APath);
  if (!File.open(QIODevice::ReadOnly))
    return fkUnknown;
  const QByteArray Probe = File.read(32);
  // The probe is cut at its first zero byte: a zero at index 20 passes 20 bytes on, and with none
  // (-1) all bytes read are passed, fewer than 32 for a short file.
  const qsizetype Zero = Probe.indexOf('\0');
  return DetectFontKind(
      std::string_view(Probe.constData(), std::size_t(Zero < 0 ? Probe.size() : Zero)));
}

} // namespace

TBigFontTextPage::TBigFontTextPage(QWidget *AParent) : QWidget(AParent)
{
  auto *Layout = new QFormLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  cbCompanion = new QComboBox(this);
  cbCompanion->setObjectName(QStringLiteral("cbCompanion"));
  cbCompanion->setToolTip(tr("Шрифт, который рисует текст вместе с большим шрифтом"));
  cbCodePage = new QComboBox(this);
  cbCodePage->setObjectName(QStringLiteral("cbCodePage"));
  cbCodePage->setToolTip(
      tr("Как текст становится кодами большого шрифта; \\M+8140 задаёт код прямо"));
  cbCodePage->addItem(tr("По символам шрифта"), QString());
  // The font core's labels, translated through its own catalog context.
  for (const TCodePageInfo &Page : BigFontCodePages())
    cbCodePage->addItem(QCoreApplication::translate("ShxCodePages", Page.Label),
                        QString::fromLatin1(Page.Name));
  Layout->addRow(tr("Второй шрифт:"), cbCompanion);
  Layout->addRow(tr("Кодировка:"), cbCodePage);
  // Connected only after the code pages are added: the first item added to an empty combo box
  // becomes current and would already call the handler.
  connect(cbCompanion, &QComboBox::currentIndexChanged, this, &TBigFontTextPage::CompanionChanged);
  connect(cbCodePage, &QComboBox::currentIndexChanged, this, &TBigFontTextPage::CodePageChanged);
}

void TBigFontTextPage::Load(const QString &AIniFileName)
{
  const TShxIniFile Ini(AIniFileName);
  FCompanionName = Ini.ReadString(Section, CompanionKey, QString());
  FCodePage = Ini.ReadString(Section, CodePageKey, QString());
  // An unknown code page name becomes the empty one, so Draw does not hand it to SetCodePage.
  if (!FCodePage.isEmpty() && !FindCodePage(FCodePage.toStdString()))
    FCodePage.clear();
  FFilling = true;
  // findData gives -1 for no match, which max turns into 0, the entry with empty data.
  cbCodePage->setCurrentIndex(std::max(0, cbCodePage->findData(FCodePage)));
  FFilling = false;
}

void TBigFontTextPage::Save(const QString &AIniFileName) const
{
  TShxIniFile Ini(AIniFileName);
  Ini.WriteString(Section, CompanionKey, FCompanionName);
  Ini.WriteString(Section, CodePageKey, FCodePage);
  Ini.UpdateFile();
}

void TBigFontTextPage::Refill(const QString &ADir, const TShxFont &ACurrent)
{
  FDir = ADir;
  const bool WantBig = ACurrent.FontKind() != fkBigFont;
  QStringList Names;
  const QStringList Entries =
      QDir(ADir).entryList({QStringLiteral("*.shx")}, QDir::Files | QDir::Hidden | QDir::System,
                           QDir::Name | QDir::IgnoreCase);
  for (const QString &Name : Entries) {
    const TShxFontKind Kind = ProbeKind(QDir(ADir).filePath(Name));
    // With a big font current, WantBig is false and the known other kinds pass. Unknown files are
    // ruled out first, or they would pass as "not big".
    if (Kind != fkUnknown && (Kind == fkBigFont) == WantBig)
      Names << Name;
  }
  // Without the flag, clear and the first addItem would reach CompanionChanged and overwrite
  // FCompanionName before it is looked up below.
  FFilling = true;
  cbCompanion->clear();
  cbCompanion->addItem(tr("(нет)"), QString());
  for (const QString &Name : Names)
    cbCompanion->addItem(Name, Name);
  // A name missing from this folder selects entry 0 but stays in FCompanionName, so Save still
  // writes it and a later Refill can find it again.
  const int Index = cbCompanion->findData(FCompanionName);
  cbCompanion->setCurrentIndex(Index < 0 ? 0 : Index);
  FFilling = false;
}

void TBigFontTextPage::CompanionChanged()
{
  if (FFilling)
    return;
  FCompanionName = cbCompanion->currentData().toString();
  emit Changed();
}

void TBigFontTextPage::CodePageChanged()
{
  if (FFilling)
    return;
  FCodePage = cbCodePage->currentData().toString();
  emit Changed();
}

void TBigFontTextPage::Draw(TCanvas *ACanvas, TShxFont &ACurrent, const std::string &AText,
                            bool ACadCodes, const TMapInfo &AMapInfo)
{
  // The companion shown in the list (not a remembered name the folder
  // lacks), loaded again only when it is another file.
  const QString Chosen = cbCompanion->currentData().toString();
  const QString Path = Chosen.isEmpty() ? QString() : QDir(FDir).filePath(Chosen);
  TShxFont *Companion = nullptr;
  if (!Path.isEmpty()) {
    if (Path != FCompanionPath) {
      // Cleared before loading, so that if the load throws, the next Draw loads again instead of
      // taking FCompanion as ready.
      FCompanionPath.clear();
      FCompanion.LoadFromFile(QFile::encodeName(Path).toStdString());
      FCompanionPath = Path;
    }
    Companion = &FCompanion;
  }
  // A companion pairs only with a font of the other side.
  if (Companion && (Companion->FontKind() == fkBigFont) == (ACurrent.FontKind() == fkBigFont))
    Companion = nullptr;
  // Either role may be null: a big font without a companion leaves Primary null, and another font
  // without one leaves Big null.
  TShxFont *Big = ACurrent.FontKind() == fkBigFont ? &ACurrent : Companion;
  TShxFont *Primary = Big == &ACurrent ? Companion : &ACurrent;
  if (Companion)
    ShareTextSettings(ACurrent, *Companion);
  // The code page chosen is the big font's: its names and characters are
  // read in it too.
  if (Big && !FCodePage.isEmpty())
    Big->SetCodePage(FCodePage.toStdString());
  TTextLayoutOptions Options;
  Options.CodePage = FCodePage.toStdString();
  Options.CadCodes = ACadCodes;
  const TTextLayout Layout = LayoutText(AText, Primary, Big, Options);
  FMissing = Layout.Missing;
  DrawTextLayout(ACanvas, Primary, Big, Layout, 0, 0, AMapInfo);
}
