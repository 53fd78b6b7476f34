// SPDX-License-Identifier: MIT
#include "ParamGrid.h"

#include "Dialogs.h"
#include "GlyphThumbnails.h"
#include "ShxOptions.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLocale>
#include <QMouseEvent>

#include <cmath>

namespace {

// Translated where shown (context TParamsModel).
const char *const RowTitles[ParamRowCount] = {
    "",
    QT_TRANSLATE_NOOP("TParamsModel", "Макс. кол. байт в строке"),
    QT_TRANSLATE_NOOP("TParamsModel", "Высота текста"),
    QT_TRANSLATE_NOOP("TParamsModel", "Угол наклона символов"),
    QT_TRANSLATE_NOOP("TParamsModel", "Толщина линии"),
    QT_TRANSLATE_NOOP("TParamsModel", "Степень растяжения"),
    QT_TRANSLATE_NOOP("TParamsModel", "Слева направо"),
    QT_TRANSLATE_NOOP("TParamsModel", "Сверху вниз"),
    QT_TRANSLATE_NOOP("TParamsModel", "Сглаживание дуг"),
    QT_TRANSLATE_NOOP("TParamsModel", "Показывать границы"),
    QT_TRANSLATE_NOOP("TParamsModel", "Цвет осей"),
    QT_TRANSLATE_NOOP("TParamsModel", "Цвет границ"),
};

// Group separators are off in both directions because FixDecimalSeparator takes every '.' and ','
// for a decimal separator; a grouped number would not read back as the same value.
QLocale NumberLocale()
{
  QLocale Locale;
  Locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
  return Locale;
}

// The whole text must be an integer: "12.5" gives the fallback, not 12.
int ReadInteger(const QString &AText, int AFallback)
{
  bool Ok = false;
  const int Value = NumberLocale().toInt(FixDecimalSeparator(AText), &Ok);
  return Ok ? Value : AFallback;
}

double ReadNumber(const QString &AText, double AFallback)
{
  bool Ok = false;
  const double Value = NumberLocale().toDouble(FixDecimalSeparator(AText), &Ok);
  // The locale's parser also accepts texts for infinity and NaN, which must not reach the options.
  return Ok && std::isfinite(Value) ? Value : AFallback;
}

// The range test relies on the order of the row constants: a row added between prMaxStrLen and
// prWidthFactor becomes editable too. The remaining rows change through Activate.
bool IsEditableRow(int AGridRow)
{
  return (AGridRow >= prMaxStrLen && AGridRow <= prWidthFactor) || AGridRow == prArcSmoothness;
}

} // namespace

QString YesNoText(bool AValue)
{
  return AValue ? TParamsModel::tr("Да") : TParamsModel::tr("Нет");
}

// Lets the user type either sign whatever the locale: where the comma is used, "2.5" becomes
// "2,5". Every occurrence is replaced, so "1.000,5" becomes "1,000,5", which is no number.
QString FixDecimalSeparator(const QString &AText)
{
  const QString Separator = QLocale().decimalPoint();
  QString Result;
  Result.reserve(AText.size());
  for (QChar C : AText) {
    if (C == u'.' || C == u',')
      Result += Separator;
    else
      Result += C;
  }
  return Result;
}

QString FormatInteger(int AValue)
{
  return NumberLocale().toString(AValue);
}

QString FormatNumber(double AValue)
{
  QString Text = NumberLocale().toString(AValue, 'f', 2);
  // At most one zero goes, so one decimal always remains: 2.25 stays, 2.50 becomes 2.5 and 2.00
  // becomes 2.0.
  if (Text.endsWith(u'0'))
    Text.chop(1);
  return Text;
}

TParamsModel::TParamsModel(TShxOptions &AOptions, QObject *AParent)
    : QAbstractTableModel(AParent), FOptions(AOptions)
{}

QString TParamsModel::ValueText(int AGridRow) const
{
  switch (AGridRow) {
  case prMaxStrLen:
    return FormatInteger(FOptions.MaxStrLen());
  case prTextHeight:
    return FormatNumber(FOptions.TextHeight());
  case prObliqueAngle:
    return FormatNumber(FOptions.ObliqueAngle());
  case prLineWeight:
    return FormatNumber(FOptions.LineWeight());
  case prWidthFactor:
    return FormatNumber(FOptions.WidthFactor());
  case prBackwards:
    return YesNoText(FOptions.Backwards());
  case prUpsideDown:
    return YesNoText(FOptions.UpsideDown());
  case prArcSmoothness:
    return FormatInteger(FOptions.ArcSmoothness());
  case prShowBounds:
    return YesNoText(FOptions.ShowBounds());
  // The colour rows have no text; data() shows their value as the cell's background.
  default:
    return QString();
  }
}

QString TParamsModel::GetEditText(int AGridRow) const
{
  return IsEditableRow(AGridRow) ? ValueText(AGridRow) : QString();
}

// Text that cannot be read is not refused but replaced by the row's fallback: "abc" as the text
// height stores 0.1. Readable numbers go to the option's setter without a range check here.
void TParamsModel::SetEditText(int AGridRow, const QString &AValue)
{
  switch (AGridRow) {
  case prMaxStrLen:
    FOptions.SetMaxStrLen(ReadInteger(AValue, 8));
    break;
  case prTextHeight:
    FOptions.SetTextHeight(ReadNumber(AValue, 0.1));
    break;
  case prObliqueAngle:
    FOptions.SetObliqueAngle(ReadNumber(AValue, 0.0));
    break;
  case prLineWeight:
    FOptions.SetLineWeight(ReadNumber(AValue, 0.25));
    break;
  case prWidthFactor:
    FOptions.SetWidthFactor(ReadNumber(AValue, 1.0));
    break;
  case prArcSmoothness:
    FOptions.SetArcSmoothness(ReadInteger(AValue, 20));
    break;
  default:
    return;
  }
  // The cell is read again from the options, so it shows the value they hold rather than the text
  // typed.
  RefreshRow(AGridRow);
}

// This one signal both repaints the cell and, through the connection made in TParamGrid::setModel,
// raises SettingChanged.
void TParamsModel::RefreshRow(int AGridRow)
{
  const QModelIndex Index = ValueIndex(AGridRow);
  emit dataChanged(Index, Index);
}

// Changes the rows that are not typed into: a yes/no row flips, a colour row asks AChooseColor,
// which gets the present colour and returns false on cancel. The callback keeps dialogs out of the
// model.
void TParamsModel::Activate(int AGridRow, const std::function<bool(TColor &)> &AChooseColor)
{
  switch (AGridRow) {
  case prBackwards:
    FOptions.SetBackwards(!FOptions.Backwards());
    break;
  case prUpsideDown:
    FOptions.SetUpsideDown(!FOptions.UpsideDown());
    break;
  case prShowBounds:
    FOptions.SetShowBounds(!FOptions.ShowBounds());
    break;
  case prAxesColor:
  case prBoundsColor: {
    TColor Color = AGridRow == prAxesColor ? FOptions.AxesColor() : FOptions.BoundsColor();
    // A cancelled choice sends no change signal, so nothing is redrawn for it.
    if (!AChooseColor(Color))
      return;
    if (AGridRow == prAxesColor)
      FOptions.SetAxesColor(Color);
    else
      FOptions.SetBoundsColor(Color);
    break;
  }
  default:
    return;
  }
  RefreshRow(AGridRow);
}

int TParamsModel::rowCount(const QModelIndex &AParent) const
{
  // Grid rows count the header as row 0, which is why its title is empty and the model has one row
  // less. GridRow and ValueIndex convert between the two.
  return AParent.isValid() ? 0 : ParamRowCount - 1;
}

int TParamsModel::columnCount(const QModelIndex &AParent) const
{
  return AParent.isValid() ? 0 : 2;
}

QVariant TParamsModel::data(const QModelIndex &AIndex, int ARole) const
{
  if (!AIndex.isValid())
    return QVariant();
  const int Row = GridRow(AIndex);
  if (AIndex.column() == 0) {
    switch (ARole) {
    case Qt::DisplayRole:
      // Titles are stored untranslated and looked up at each request, so they follow a change of
      // language.
      return TParamsModel::tr(RowTitles[Row]);
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::BackgroundRole:
      // The title column looks like a fixed column: the window's face colour.
      return QGuiApplication::palette().color(QPalette::Window);
    default:
      return QVariant();
    }
  }
  switch (ARole) {
  case Qt::DisplayRole:
    return ValueText(Row);
  case Qt::EditRole:
    return GetEditText(Row);
  case Qt::TextAlignmentRole:
    return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
  case Qt::BackgroundRole:
    if (Row == prAxesColor)
      return ToQColor(FOptions.AxesColor());
    if (Row == prBoundsColor)
      return ToQColor(FOptions.BoundsColor());
    // Even rows are tinted with the window's odd-row shade, like stripes.
    if (Row % 2 == 0 && FOddRowColor.isValid())
      return FOddRowColor;
    return QVariant();
  default:
    return QVariant();
  }
}

QVariant TParamsModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
  if (AOrientation != Qt::Horizontal || ARole != Qt::DisplayRole)
    return QAbstractTableModel::headerData(ASection, AOrientation, ARole);
  return ASection == 0 ? tr("Параметр") : tr("Значение");
}

Qt::ItemFlags TParamsModel::flags(const QModelIndex &AIndex) const
{
  if (!AIndex.isValid())
    return Qt::NoItemFlags;
  if (AIndex.column() == 1 && IsEditableRow(GridRow(AIndex)))
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
  // Leaving out ItemIsSelectable is more than looks: RefuseCell takes a value cell without it for
  // one to activate.
  return Qt::ItemIsEnabled;
}

bool TParamsModel::setData(const QModelIndex &AIndex, const QVariant &AValue, int ARole)
{
  if (!AIndex.isValid() || AIndex.column() != 1 || ARole != Qt::EditRole ||
      !IsEditableRow(GridRow(AIndex)))
    return false;
  // Said once, through SetEditText's refresh, so that the window draws
  // with the new value at once.
  SetEditText(GridRow(AIndex), AValue.toString());
  // Also true when the text was unreadable and the fallback was stored.
  return true;
}

TParamGrid::TParamGrid(QWidget *AParent) : QTableView(AParent)
{
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                  QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  // Tab leaves the grid instead of walking through its cells.
  setTabKeyNavigation(false);
  verticalHeader()->hide();
  horizontalHeader()->setSectionsClickable(false);
  horizontalHeader()->setHighlightSections(false);
  // The last column fills what resizeEvent leaves over from the first.
  horizontalHeader()->setStretchLastSection(true);
  QFont HeaderFont = horizontalHeader()->font();
  HeaderFont.setBold(true);
  horizontalHeader()->setFont(HeaderFont);
  // Row height: the height of "0,0" in the grid's font, two grid lines and 4.
  const int RowHeight = fontMetrics().height() + 2 * 1 + 4;
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(RowHeight);
  verticalHeader()->setMinimumSectionSize(1);
}

void TParamGrid::setModel(QAbstractItemModel *AModel)
{
  // Has to come before the base call, after which model() is the new one. Otherwise changes in the
  // old model would still raise SettingChanged.
  if (model())
    disconnect(model(), &QAbstractItemModel::dataChanged, this, nullptr);
  QTableView::setModel(AModel);
  if (AModel)
    connect(AModel, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &ATopLeft) {
      emit SettingChanged(TParamsModel::GridRow(ATopLeft));
    });
}

// Decides whether the base class may handle a cell; true means it must not. Title cells are
// refused with no effect, yes/no and colour cells are refused but activated, and editable cells go
// through. An invalid index, such as a click below the rows, is left to the base class.
bool TParamGrid::RefuseCell(const QModelIndex &AIndex)
{
  if (!AIndex.isValid())
    return false;
  if (AIndex.column() == 0)
    return true;
  if (AIndex.flags() & Qt::ItemIsSelectable)
    return false;
  // Once the press or key is done: an edit it ends is committed first, and
  // the colour dialog does not open inside the grid's event handler.
  const int Row = TParamsModel::GridRow(AIndex);
  // With the grid as context, the queued call is dropped if the grid is destroyed first.
  QMetaObject::invokeMethod(
      this, [this, Row] { ActivateRow(Row); }, Qt::QueuedConnection);
  return true;
}

void TParamGrid::ActivateRow(int AGridRow)
{
  // With a model of another type the call does nothing.
  if (auto *Model = qobject_cast<TParamsModel *>(model()))
    Model->Activate(AGridRow,
                    [this](TColor &AColor) { return Dialogs().ChooseColor(this, AColor); });
}

void TParamGrid::mousePressEvent(QMouseEvent *AEvent)
{
  if (!RefuseCell(indexAt(AEvent->position().toPoint())))
    QTableView::mousePressEvent(AEvent);
}

// A double click is a second press: a yes/no cell flips back.
void TParamGrid::mouseDoubleClickEvent(QMouseEvent *AEvent)
{
  if (!RefuseCell(indexAt(AEvent->position().toPoint())))
    QTableView::mouseDoubleClickEvent(AEvent);
}

QModelIndex TParamGrid::moveCursor(CursorAction ACursorAction, Qt::KeyboardModifiers AModifiers)
{
  const QModelIndex Target = QTableView::moveCursor(ACursorAction, AModifiers);
  // Moving by key onto a yes/no or colour row activates it while the current cell stays where it
  // is. The first test keeps a key that leads nowhere from activating anything.
  if (Target != currentIndex() && RefuseCell(Target))
    return currentIndex();
  return Target;
}

// Two equal columns, the value column taking the odd pixel.
void TParamGrid::resizeEvent(QResizeEvent *AEvent)
{
  QTableView::resizeEvent(AEvent);
  // Integer division rounds down: a width of 301 gives 150 here and 151 to the stretched value
  // column.
  setColumnWidth(0, viewport()->width() / 2);
}
