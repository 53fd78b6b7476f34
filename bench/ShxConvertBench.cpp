// SPDX-License-Identifier: MIT
// Times "glyphwell-cli convert --to otf" as a user runs it, the whole
// process (the Python writer included), in wall time: for kst32b (6,721
// glyphs) and the 65,534-glyph font made from it, in both styles.
//   build/bench/ShxConvertBench [--benchmark_filter=big]
#include "ShxBigFontFile.h"
#include "TestFiles.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace {

QTemporaryDir &Scratch()
{
  static QTemporaryDir Dir;
  return Dir;
}

// The font's path: from the fonts folder, or "big" made once.
QString FontPath(const char *AName)
{
  if (QString::fromLatin1(AName) != QStringLiteral("big"))
    return QDir(QStringLiteral(GLYPHWELL_FONTS_DIR)).filePath(QString::fromLatin1(AName));
  const QString Big = Scratch().filePath(QStringLiteral("big65534.shx"));
  if (!QFile::exists(Big))
    WriteBigFont(QDir(QStringLiteral(GLYPHWELL_FONTS_DIR)).filePath(QStringLiteral("kst32b.shx")),
                 Big);
  return Big;
}

void BM_ConvertOtf(benchmark::State &AState, const char *AFont, const char *AStyle)
{
  const QString Font = FontPath(AFont);
  const QString Out = Scratch().filePath(QStringLiteral("out.otf"));
  for (auto _ : AState) {
    QProcess Process;
    Process.start(QStringLiteral(GLYPHWELL_CLI_EXE),
                  {QStringLiteral("convert"), Font, QStringLiteral("--to"), QStringLiteral("otf"),
                   QStringLiteral("--style"), QString::fromLatin1(AStyle), QStringLiteral("-o"),
                   Out, QStringLiteral("--force")});
    if (!Process.waitForFinished(-1) || Process.exitCode() != 0) {
      AState.SkipWithError(Process.readAllStandardError().constData());
      return;
    }
  }
  AState.counters["MB"] = double(QFile(Out).size()) / 1e6;
}

} // namespace

BENCHMARK_CAPTURE(BM_ConvertOtf, kst32b_single_line, "kst32b.shx", "single-line")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_ConvertOtf, kst32b_outline, "kst32b.shx", "outline")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_ConvertOtf, big_single_line, "big", "single-line")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_ConvertOtf, big_outline, "big", "outline")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

BENCHMARK_MAIN();
