// SPDX-License-Identifier: MIT
#include "FontList.h"

#include "FontDocument.h"
#include "WindowLook.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalBlocker>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Runs of digits compare by their value, the rest without regard to
// letter case; names equal so are in code order.
int CompareNames(const QString &A, const QString &B)
{
  qsizetype I = 0, J = 0;
  while (I < A.size() && J < B.size()) {
    if (A[I].isDigit() && B[J].isDigit()) {
      // Both names stand at a digit, so the whole run of each is compared as one number. For
      // b9.shx and b10.shx the runs are 9 and 10, and one digit against two puts b9.shx first.
      const qsizetype StartA = I, StartB = J;
      while (I < A.size() && A[I].isDigit())
        ++I;
      while (J < B.size() && B[J].isDigit())
        ++J;
      const QString RunA = A.mid(StartA, I - StartA), RunB = B.mid(StartB, J - StartB);
      // Without leading zeros, a longer run is a larger number.
      qsizetype ZeroA = 0, ZeroB = 0;
      // The bound stops one short of the end, so a run of zeros keeps its last digit: 000 becomes
      // 0, with length 1.
      while (ZeroA < RunA.size() - 1 && RunA[ZeroA] == u'0')
        ++ZeroA;
      while (ZeroB < RunB.size() - 1 && RunB[ZeroB] == u'0')
        ++ZeroB;
      const qsizetype LengthA = RunA.size() - ZeroA, LengthB = RunB.size() - ZeroB;
      if (LengthA != LengthB)
        return LengthA < LengthB ? -1 : 1;
      // Runs of equal length compare as text, so no number is built and a long run cannot
      // overflow.
      if (const int Order = RunA.mid(ZeroA).compare(RunB.mid(ZeroB)); Order != 0)
        return Order;
      // Equal values, such as 007 and 7, settle nothing yet. Their runs may differ in length,
      // which is why each name has its own index.
      continue;
    }
    const QChar CharA = A[I].toCaseFolded(), CharB = B[J].toCaseFolded();
    if (CharA != CharB)
      return CharA < CharB ? -1 : 1;
    ++I;
    ++J;
  }
  if (I < A.size() || J < B.size())
    return I < A.size() ? 1 : -1;
  // Only here do letter case and leading zeros count: A.SHX comes before a.shx because A is 0x41
  // and a is 0x61. Zero is left for identical names alone.
  return A.compare(B);
}

} // namespace

QStringList SortedFontNames(QStringList AEntries)
{
  std::stable_sort(AEntries.begin(), AEntries.end(),
                   [](const QString &A, const QString &B) { return CompareNames(A, B) < 0; });
  return AEntries;
}

void ListFontFiles(const QString &ADir, QStringList &AStrings)
{
  // Without QDir::CaseSensitive the pattern matches any letter case.
  const QDir Dir(ADir, QStringLiteral("*.shx;*.shp"), QDir::Unsorted,
                 QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  AStrings = Dir.entryList();
}

QString DroppedPath(const QMimeData *AData)
{
  if (!AData || !AData->hasUrls())
    return QString();
  for (const QUrl &Url : AData->urls()) {
    if (!Url.isLocalFile())
      continue;
    const QFileInfo Info(Url.toLocalFile());
    // Neither test passes for a path that does not exist, so the search goes on to the next URL. A
    // folder is taken whatever its name.
    if (Info.isDir() ||
        (Info.isFile() && (Info.suffix().compare(QStringLiteral("shx"), Qt::CaseInsensitive) == 0 ||
                           IsShpSourceName(Info.fileName()))))
      return Info.absoluteFilePath();
  }
  return QString();
}

TFontList::TFontList(QWidget *AParent)
    : QWidget(AParent), FFilter(new QLineEdit(this)), FOrder(new QToolButton(this)),
      FNames(new QComboBox(this))
{
  auto *Column = new QVBoxLayout(this);
  Column->setContentsMargins(0, 0, 0, 0);
  Column->setSpacing(4);
  auto *Row = new QHBoxLayout;
  Row->setSpacing(4);
  FFilter->setObjectName(QStringLiteral("edFontFilter"));
  FFilter->setPlaceholderText(tr("Фильтр по имени"));
  FFilter->setClearButtonEnabled(true);
  Row->addWidget(FFilter, 1);
  FOrder->setObjectName(QStringLiteral("btnFontOrder"));
  FOrder->setCheckable(true);
  FOrder->setChecked(true);
  FOrder->setText(tr("А–Я"));
  FOrder->setToolTip(tr("По имени; отжата — в порядке папки"));
  Row->addWidget(FOrder);
  Column->addLayout(Row);
  FNames->setObjectName(QStringLiteral("cbFontNames"));
  FNames->setEditable(false);
  Column->addWidget(FNames);

  connect(FFilter, &QLineEdit::textChanged, this, [this] { Refill(Current()); });
  // Connected after setChecked above, so the initial state emits nothing. The list is refilled
  // before OrderChanged goes out, so a receiver that calls Listed gets the new order.
  connect(FOrder, &QToolButton::toggled, this, [this](bool AChecked) {
    SetByName(AChecked);
    emit OrderChanged(AChecked);
  });
  connect(FNames, &QComboBox::currentIndexChanged, this, [this](int AIndex) {
    if (AIndex >= 0)
      emit FontChosen(FNames->itemText(AIndex));
  });
}

void TFontList::Fill(const QStringList &AEntries, const QString &ASelect)
{
  FEntries = AEntries;
  QString Select;
  // The name as given, or else one that differs only in letter case.
  if (FEntries.contains(ASelect))
    Select = ASelect;
  for (int I = 0; Select.isEmpty() && I < FEntries.size(); ++I)
    if (FEntries[I].compare(ASelect, Qt::CaseInsensitive) == 0)
      Select = FEntries[I];
  if (Select.isEmpty() && !FEntries.isEmpty()) {
    // The first as listed, filter and order applied.
    Refill(QString());
    // A filter that hides every entry leaves the box empty. The first entry of the whole folder is
    // then taken, and the Refill below lists it in spite of the filter.
    Select = FNames->count() > 0 ? FNames->itemText(0)
                                 : (FByName ? SortedFontNames(FEntries) : FEntries).first();
  }
  Refill(Select);
}

QString TFontList::Current() const
{
  return FNames->currentIndex() >= 0 ? FNames->currentText() : QString();
}

QStringList TFontList::Listed() const
{
  QStringList Names;
  for (int I = 0; I < FNames->count(); ++I)
    Names << FNames->itemText(I);
  return Names;
}

void TFontList::SetByName(bool AValue)
{
  FByName = AValue;
  {
    // Without the blocker, setChecked would emit toggled, whose handler calls back here and then
    // emits OrderChanged for a change made by code.
    const QSignalBlocker Blocker(FOrder);
    FOrder->setChecked(AValue);
  }
  Refill(Current());
}

void TFontList::Refill(const QString &ASelect)
{
  const QString Filter = FFilter->text().trimmed();
  QStringList Names;
  // The selected entry passes whatever the filter says: in folder order, with z.shx selected, the
  // filter B1 over z.shx, b10.shx and b9.shx leaves z.shx and b10.shx.
  for (const QString &Entry : FByName ? SortedFontNames(FEntries) : FEntries)
    if (Entry == ASelect || Filter.isEmpty() || Entry.contains(Filter, Qt::CaseInsensitive))
      Names << Entry;
  // Listing is not the user's choice.
  const QSignalBlocker Blocker(FNames);
  FNames->clear();
  FNames->addItems(Names);
  // Sources carry a text file's icon and say what opening them does.
  const QIcon SourceIcon = ThemeIcon(QStringLiteral("text-x-generic"), QStyle::SP_FileIcon);
  for (int I = 0; I < Names.size(); ++I)
    if (IsShpSourceName(Names[I])) {
      FNames->setItemData(I, true, FontSourceRole);
      FNames->setItemIcon(I, SourceIcon);
      FNames->setItemData(I, tr("Исходный текст SHP: компилируется при открытии"), Qt::ToolTipRole);
    }
  // Adding items to an empty box can select the first by itself, so no selection has to be set as
  // -1. indexOf also gives -1 for a name that is not among the entries.
  FNames->setCurrentIndex(ASelect.isEmpty() ? -1 : int(Names.indexOf(ASelect)));
}
