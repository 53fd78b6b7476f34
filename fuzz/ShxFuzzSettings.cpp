// SPDX-License-Identifier: MIT
// Fuzz target: the viewer settings loaded from an INI file of arbitrary
// bytes.
//
// Input: a flags byte (1: the user's decimal separator is a comma), then
// the file. Loading must keep every clamped setting inside its bounds and
// every floating-point setting finite. Saving and loading again must give
// the same settings, and a second save the same file.
#include "ShxFuzzSupport.h"

#include "ShxIniFile.h"
#include "ShxOptions.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLocale>

#include <cmath>
#include <unistd.h>

namespace {

// A folder of its own under the fastest temporary storage there is.
QString WorkFile(const char *AName)
{
  static const QString Folder = [] {
    const QString Base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    const QString Path = Base + QStringLiteral("/glyphwell-fuzz-settings-%1").arg(::getpid());
    QDir().mkpath(Path);
    return Path;
  }();
  return Folder + QLatin1Char('/') + QLatin1String(AName);
}

QByteArray ReadAll(const QString &AFileName)
{
  QFile File(AFileName);
  Require(File.open(QIODevice::ReadOnly), "the saved file can be read");
  return File.readAll();
}

void WriteAll(const QString &AFileName, const QByteArray &AData)
{
  QFile File(AFileName);
  Require(File.open(QIODevice::WriteOnly | QIODevice::Truncate), "the input file can be written");
  Require(File.write(AData) == AData.size(), "the input file is written whole");
}

void CheckBounds(const TShxOptions &AOptions)
{
  Require(AOptions.MaxStrLen() >= MaxStrLenMin && AOptions.MaxStrLen() <= MaxStrLenMax, "MaxStrLen in bounds");
  Require(AOptions.TextHeight() >= TextHeightMin && AOptions.TextHeight() <= TextHeightMax, "TextHeight in bounds");
  Require(AOptions.ObliqueAngle() >= ObliqueAngleMin && AOptions.ObliqueAngle() <= ObliqueAngleMax,
          "ObliqueAngle in bounds");
  Require(AOptions.LineWeight() >= LineWeightMin && AOptions.LineWeight() <= LineWeightMax, "LineWeight in bounds");
  Require(AOptions.WidthFactor() >= WidthFactorMin && AOptions.WidthFactor() <= WidthFactorMax,
          "WidthFactor in bounds");
  Require(AOptions.ArcSmoothness() >= ArcSmoothnessMin && AOptions.ArcSmoothness() <= ArcSmoothnessMax,
          "ArcSmoothness in bounds");
}

// The same settings, doubles compared in the 15-digit form they are saved in.
bool SameSettings(const TShxOptions &A, const TShxOptions &B)
{
  auto Same = [](double X, double Y) { return FormatIniFloat(X) == FormatIniFloat(Y); };
  return A.MaxStrLen() == B.MaxStrLen() && Same(A.TextHeight(), B.TextHeight()) &&
         Same(A.ObliqueAngle(), B.ObliqueAngle()) && Same(A.LineWeight(), B.LineWeight()) &&
         Same(A.WidthFactor(), B.WidthFactor()) && A.Backwards() == B.Backwards() &&
         A.UpsideDown() == B.UpsideDown() && A.ArcSmoothness() == B.ArcSmoothness() &&
         A.ShowBounds() == B.ShowBounds() && A.OrgX() == B.OrgX() && A.OrgY() == B.OrgY() &&
         A.AxesColor() == B.AxesColor() && A.BoundsColor() == B.BoundsColor();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *AData, std::size_t ASize)
{
  if (ASize < 1)
    return 0;
  QLocale::setDefault((AData[0] & 1) ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c());
  const QString First = WorkFile("first.ini");
  const QString Second = WorkFile("second.ini");
  WriteAll(First, QByteArray(reinterpret_cast<const char *>(AData) + 1, qsizetype(ASize - 1)));
  QFile::remove(Second);

  QByteArray Saved;
  {
    TShxOptions Loaded(First, 320, 240);
    CheckBounds(Loaded);
    Loaded.Save();
    Saved = ReadAll(First);
    Require(QFile::copy(First, Second), "the saved file can be copied");
    TShxOptions Reloaded(Second, -1, -1);
    CheckBounds(Reloaded);
    Require(SameSettings(Loaded, Reloaded), "saved settings load back the same");
    Reloaded.Save();
  }
  Require(ReadAll(Second) == Saved, "saving loaded settings again writes the same file");
  return 0;
}
