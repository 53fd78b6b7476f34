// SPDX-License-Identifier: MIT
#include "ShxIniFile.h"

#include "ShxError.h"
#include "ShxFileIo.h"

#include <QDir>
#include <QFile>
#include <QLocale>

// Keys and values are UTF-8 bytes, which QString converts, so SimpleIni's
// wide-character converters are not needed; Debian's SimpleIni.h keeps its
// template bodies behind SI_IMPLEMENTATION.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <sys/stat.h>

namespace {

int DigitValue(QChar AChar, int ABase)
{
  const char16_t C = AChar.unicode();
  int Digit = 16;
  if (C >= u'0' && C <= u'9')
    Digit = C - u'0';
  else if (C >= u'a' && C <= u'f')
    Digit = C - u'a' + 10;
  else if (C >= u'A' && C <= u'F')
    Digit = C - u'A' + 10;
  return Digit < ABase ? Digit : -1;
}

} // namespace

bool ParseIniInteger(const QString &AText, qint64 &AValue)
{
  const QString Text = AText.trimmed();
  qsizetype Pos = 0;
  bool Negative = false;
  if (Pos < Text.size() && (Text[Pos] == u'-' || Text[Pos] == u'+'))
    Negative = Text[Pos++] == u'-';
  int Base = 10;
  if (QStringView(Text).sliced(Pos).startsWith(u'$')) {
    Base = 16;
    Pos += 1;
  } else if (QStringView(Text).sliced(Pos).startsWith(u"0x", Qt::CaseInsensitive)) {
    Base = 16;
    Pos += 2;
  }
  if (Pos == Text.size())
    return false;

  // Accumulate the magnitude unsigned so that the most negative value fits.
  const quint64 Limit = quint64(std::numeric_limits<qint64>::max()) + (Negative ? 1 : 0);
  quint64 Magnitude = 0;
  for (; Pos < Text.size(); ++Pos) {
    const int Digit = DigitValue(Text[Pos], Base);
    if (Digit < 0 || Magnitude > (Limit - quint64(Digit)) / quint64(Base))
      return false;
    Magnitude = Magnitude * quint64(Base) + quint64(Digit);
  }
  AValue = Negative ? qint64(0 - Magnitude) : qint64(Magnitude);
  return true;
}

bool ParseIniFloat(const QString &AText, double &AValue)
{
  // A point and a comma are both read as the decimal separator, whatever
  // the locale: the file is written with the user's separator, which can
  // change between runs (and the locale's own, should it be another). No
  // group separators are ever written, so a second separator makes the
  // text no number.
  QString Text = AText.trimmed();
  const QString Separator = QLocale().decimalPoint();
  if (Separator != QLatin1String(".") && Separator != QLatin1String(","))
    Text.replace(Separator, QStringLiteral("."));
  if (Text.count(u'.') + Text.count(u',') > 1)
    return false;
  Text.replace(u',', u'.');
  // std::from_chars reads the C form whatever the process's locale, and
  // refuses a leading '+', which we allow before a digit or a point.
  const QByteArray Bytes = Text.toUtf8();
  const char *Begin = Bytes.constData();
  const char *End = Begin + Bytes.size();
  if (End - Begin >= 2 && *Begin == '+' &&
      (Begin[1] == '.' || (Begin[1] >= '0' && Begin[1] <= '9')))
    ++Begin;
  double Value = 0;
  const auto [Ptr, Error] = std::from_chars(Begin, End, Value);
  if (Begin == End || Error != std::errc() || Ptr != End || !std::isfinite(Value))
    return false;
  AValue = Value;
  return true;
}

QString FormatIniFloat(double AValue)
{
  // QString::number uses the C form: ASCII digits and minus, no group
  // separators; only the decimal separator is the user's.
  QString Text = QString::number(AValue, 'g', 15);
  const QString Separator = QLocale().decimalPoint();
  if (Separator != QLatin1String("."))
    Text.replace(u'.', Separator);
  return Text;
}

namespace {

// SimpleIni skips a line that opens a section without closing it ("[name"),
// but the keys after it then land in a section named by the skipped text up
// to the next key, and each save writes that name back one line longer, so a
// damaged file grows on every run. Such lines are blanked before parsing:
// they stay skipped, and the keys after them stay in the section before.
QByteArray WithoutUnclosedSections(const QByteArray &AData)
{
  QByteArray Result;
  Result.reserve(AData.size());
  qsizetype Pos = 0;
  while (Pos < AData.size()) {
    qsizetype End = Pos;
    while (End < AData.size() && AData[End] != '\n' && AData[End] != '\r')
      ++End;
    qsizetype First = Pos == 0 && AData.startsWith("\xEF\xBB\xBF") ? 3 : Pos;
    while (First < End && (AData[First] == ' ' || AData[First] == '\t'))
      ++First;
    // Only this line is searched for the ']': a search to the end of the
    // data on every line made large files take minutes.
    const bool Unclosed =
        First < End && AData[First] == '[' &&
        std::find(AData.begin() + First, AData.begin() + End, ']') == AData.begin() + End;
    // An unclosed line keeps only what comes before its '[' (a signature, blanks).
    Result += AData.mid(Pos, (Unclosed ? First : End) - Pos);
    if (End < AData.size())
      Result += AData[End];
    Pos = End + 1;
  }
  return Result;
}

} // namespace

struct TShxIniFile::TData {
  CSimpleIniA FIni;
};

TShxIniFile::TShxIniFile(const QString &AFileName)
    : FFileName(AFileName), FData(std::make_unique<TData>())
{
  CSimpleIniA &FIni = FData->FIni;
  FIni.SetUnicode(true);
  FIni.SetSpaces(false);
  // Opened without blocking and read only when it is a regular file of a
  // sane size: a FIFO would block, /dev/zero would never end.
  const std::string Name = QFile::encodeName(FFileName).toStdString();
  TInputFile File;
  if (!File.Open(Name)) {
    if (File.Error() != ENOENT)
      FLoadProblem =
          QStringLiteral("%1: %2; the defaults are used")
              .arg(QDir::toNativeSeparators(FFileName), QString::fromStdString(File.Reason()));
    return;
  }
  if (File.Size() > MaxIniFileSize) {
    FLoadProblem =
        QStringLiteral("%1: %2 bytes, more than the %3 of a settings file; the defaults are used")
            .arg(QDir::toNativeSeparators(FFileName))
            .arg(File.Size())
            .arg(MaxIniFileSize);
    return;
  }
  // One byte more than the limit, to see a file that grew since.
  QByteArray Data(qsizetype(MaxIniFileSize) + 1, Qt::Uninitialized);
  const long long Got = File.Read(Data.data(), std::size_t(Data.size()));
  if (Got < 0 || Got > qint64(MaxIniFileSize)) {
    FLoadProblem =
        QStringLiteral("%1: %2; the defaults are used")
            .arg(QDir::toNativeSeparators(FFileName),
                 Got < 0 ? QString::fromStdString(File.Reason()) : QStringLiteral("too large"));
    return;
  }
  Data.truncate(qsizetype(Got));
  Data = WithoutUnclosedSections(Data);
  FIni.LoadData(Data.constData(), size_t(Data.size()));
}

TShxIniFile::~TShxIniFile() = default;

QString TShxIniFile::ReadString(const QString &ASection, const QString &AKey,
                                const QString &ADefault) const
{
  const char *Value =
      FData->FIni.GetValue(ASection.toUtf8().constData(), AKey.toUtf8().constData(), nullptr);
  return Value ? QString::fromUtf8(Value) : ADefault;
}

qint64 TShxIniFile::ReadInteger(const QString &ASection, const QString &AKey, qint64 ADefault) const
{
  qint64 Value = 0;
  return ParseIniInteger(ReadString(ASection, AKey, QString()), Value) ? Value : ADefault;
}

double TShxIniFile::ReadFloat(const QString &ASection, const QString &AKey, double ADefault) const
{
  double Value = 0;
  return ParseIniFloat(ReadString(ASection, AKey, QString()), Value) ? Value : ADefault;
}

void TShxIniFile::WriteString(const QString &ASection, const QString &AKey, const QString &AValue)
{
  // A line break would end the value and start a stray line of its own.
  QString Value = AValue;
  Value.replace(u'\r', u' ').replace(u'\n', u' ');
  FData->FIni.SetValue(ASection.toUtf8().constData(), AKey.toUtf8().constData(),
                       Value.toUtf8().constData());
}

void TShxIniFile::WriteInteger(const QString &ASection, const QString &AKey, qint64 AValue)
{
  WriteString(ASection, AKey, QString::number(AValue));
}

void TShxIniFile::WriteFloat(const QString &ASection, const QString &AKey, double AValue)
{
  WriteString(ASection, AKey, FormatIniFloat(AValue));
}

void TShxIniFile::UpdateFile()
{
  std::string Data;
  if (FData->FIni.Save(Data) < 0)
    RaiseWriteError(QStringLiteral("out of memory"));
  // In one step, never through a symbolic link: a link at the name is
  // replaced by the file (QSaveFile would write to the link's target, which
  // may be any file of the user's). Anything else that is not a regular
  // file is left alone.
  const std::string Name = QFile::encodeName(FFileName).toStdString();
  struct stat St;
  if (::lstat(Name.c_str(), &St) == 0 && !S_ISREG(St.st_mode) && !S_ISLNK(St.st_mode))
    RaiseWriteError(QStringLiteral("not a regular file"));
  try {
    WriteFileAtomically(Name, Data, TWriteMode::wmReplace);
  } catch (const EShxFileError &E) {
    RaiseWriteError(QString::fromStdString(E.Reason()));
  }
}

void TShxIniFile::RaiseWriteError(const QString &AReason) const
{
  throw EShxError(QString::asprintf(ShxMessages::FileWrite,
                                    qUtf8Printable(QDir::toNativeSeparators(FFileName)),
                                    qUtf8Printable(AReason))
                      .toStdString());
}
