// SPDX-License-Identifier: MIT
// Fuzz target: the viewer settings loaded from an INI file of arbitrary
// bytes.
//
// Input: a flags byte (1: the user's decimal separator is a comma), then
// the file. Loading must keep every clamped setting inside its bounds;
// saving and loading again must give the same settings, and saving again
// must not keep growing the file.
#include "ShxFuzzSupport.h"

#include "ShxIniFile.h"
#include "ShxOptions.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <unistd.h>

namespace {

// A folder of its own under the fastest temporary storage there is.
QString WorkFile(const char *AName)
{
  static const QString Folder = [] {
    const QString Base =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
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
  Require(AOptions.MaxStrLen() >= MaxStrLenMin && AOptions.MaxStrLen() <= MaxStrLenMax,
          "MaxStrLen in bounds");
  Require(AOptions.TextHeight() >= TextHeightMin && AOptions.TextHeight() <= TextHeightMax,
          "TextHeight in bounds");
  Require(AOptions.ObliqueAngle() >= ObliqueAngleMin && AOptions.ObliqueAngle() <= ObliqueAngleMax,
          "ObliqueAngle in bounds");
  Require(AOptions.LineWeight() >= LineWeightMin && AOptions.LineWeight() <= LineWeightMax,
          "LineWeight in bounds");
  Require(AOptions.WidthFactor() >= WidthFactorMin && AOptions.WidthFactor() <= WidthFactorMax,
          "WidthFactor in bounds");
  Require(AOptions.ArcSmoothness() >= ArcSmoothnessMin &&
              AOptions.ArcSmoothness() <= ArcSmoothnessMax,
          "ArcSmoothness in bounds");
}

// The persisted values, doubles in the 15-digit form they are saved in.
QStringList Values(const TShxOptions &A)
{
  QStringList List;
  for (double D : {A.TextHeight(), A.ObliqueAngle(), A.LineWeight(), A.WidthFactor()})
    List << FormatIniFloat(D);
  for (qint64 I : {qint64(A.MaxStrLen()), qint64(A.Backwards()), qint64(A.UpsideDown()),
                   qint64(A.ArcSmoothness()), qint64(A.ShowBounds()), qint64(A.OrgX()),
                   qint64(A.OrgY()), qint64(A.AxesColor()), qint64(A.BoundsColor())})
    List << QString::number(I);
  return List;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *AData, std::size_t ASize)
{
  if (ASize < 1)
    return 0;
  QLocale::setDefault((AData[0] & 1) ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c());
  // Load and save three times over, each object saving itself to its file
  // when it goes. The values must survive every round. The INI layer may
  // rewrite a damaged file on every save (it drops unreadable lines and
  // moves comments about), but the third save must be no larger than the
  // first two: a file that grew on every save would grow on every run.
  const QString File = WorkFile("settings.ini");
  WriteAll(File, QByteArray(reinterpret_cast<const char *>(AData) + 1, qsizetype(ASize - 1)));
  QStringList Loaded;
  QByteArray Saved[3];
  for (int Round = 0; Round < 3; ++Round) {
    {
      const TShxOptions Options(File, 320, 240);
      CheckBounds(Options);
      if (Round == 0)
        Loaded = Values(Options);
      else
        Require(
            Values(Options) == Loaded, "saved settings load back the same",
            (Loaded.join(u' ') + QStringLiteral(" / ") + Values(Options).join(u' ')).toStdString());
    }
    Saved[Round] = ReadAll(File);
  }
  Require(Saved[2].size() <= std::max(Saved[0].size(), Saved[1].size()),
          "saving again does not grow the file");
  return 0;
}
