// SPDX-License-Identifier: MIT
// The font document without a window: reading fonts and sources, the
// measuring pass and its stop, the checker's findings per glyph, the
// source lines of a glyph, and the texts built from them.
#include "FontDocument.h"

#include "GlyphListModel.h"
#include "QtCanvas.h"
#include "ShxFileBuilder.h"
#include "StepBombFont.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

namespace {

const QString FontsDir = QStringLiteral(GLYPHWELL_FONTS_DIR);

void WriteFile(const QString &APath, const std::string &ABytes)
{
  QFile File(APath);
  QVERIFY(File.open(QIODevice::WriteOnly));
  File.write(ABytes.data(), qint64(ABytes.size()));
}

// A document showing the font at APath, read and checked as the viewer does.
std::unique_ptr<TFontDocument> Opened(const QString &APath)
{
  TPassControl Control;
  std::unique_ptr<TFontRead> Read = ReadFontForViewer(APath, Control);
  auto Document = std::make_unique<TFontDocument>();
  if (!Read->Font)
    return Document;
  const TShpCompilation Source = Read->Source;
  Document->Adopt(std::move(Read));
  TPassControl CheckControl;
  bool Stopped = true;
  std::vector<TFinding> Findings =
      CheckFontForViewer(APath, Document->Font()->FileBytes(), Document->Font()->FileBytesSize(),
                         Source, Document->Font()->Count(), CheckControl, Stopped);
  Document->SetFindings(std::move(Findings), Stopped);
  return Document;
}

} // namespace

class TFontDocumentTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { InstallQtScratchCanvasFactory(96); }
  void init() { FTemp = std::make_unique<QTemporaryDir>(); }

  void ReadsAndMeasuresARealFontAsTheWholePassDoes();
  void WhatDoesNotReadOrCompileSaysWhy();
  void FailingGlyphsMeasuredAroundAndFindingsPerGlyph();
  void SourceLinesOfAGlyph();
  void StoppedPassesKeepWhatTheyMade();
  void ReplacedFontIsAnnouncedBeforeItGoes();
  void DrawFailuresNoteNamesTheFirstGlyphs();

private:
  QString Path(const QString &AName) const { return FTemp->filePath(AName); }
  std::unique_ptr<QTemporaryDir> FTemp;
};

void TFontDocumentTest::ReadsAndMeasuresARealFontAsTheWholePassDoes()
{
  // kst32b has more glyphs than one part of the stoppable pass.
  const QString Font = FontsDir + QStringLiteral("/kst32b.shx");
  TPassControl Control;
  std::unique_ptr<TFontRead> Read = ReadFontForViewer(Font, Control);
  QVERIFY(Read->Font);
  QVERIFY(Read->Font->Count() > MeasurePart);
  QCOMPARE(Read->Measured, Read->Font->Count());
  QVERIFY(!Read->Stopped);
  QVERIFY(Read->Failures.empty());
  QCOMPARE(Control.Done.load(), Read->Font->Count());
  // Its own stack, not the window thread's.
  QVERIFY(&Read->Font->Positions() != &PositionStack());

  TShxFont Whole;
  Whole.LoadFromFile(Font.toStdString());
  const TThumbnailBox Box = MeasureGlyphExtents(Whole);
  QVERIFY(Read->Box);
  QCOMPARE(Read->Box->MinX, Box.MinX);
  QCOMPARE(Read->Box->MaxX, Box.MaxX);
  QCOMPARE(Read->Box->MinY, Box.MinY);
  QCOMPARE(Read->Box->MaxY, Box.MaxY);

  TFontDocument Document;
  Document.Adopt(std::move(Read));
  QCOMPARE(Document.Model()->rowCount(), Whole.Count());
  // On show it draws on the window thread's stack, as all drawing there.
  QCOMPARE(&Document.Font()->Positions(), &PositionStack());
  QVERIFY(Document.Model()->Failure(0).isEmpty());
}

void TFontDocumentTest::WhatDoesNotReadOrCompileSaysWhy()
{
  WriteFile(Path(QStringLiteral("text.shx")), "not a font at all");
  WriteFile(Path(QStringLiteral("bad.shp")), "*65,2,A\n084,0\n*66,1,B\nnonsense\n");
  TPassControl Control;
  std::unique_ptr<TFontRead> Read = ReadFontForViewer(Path(QStringLiteral("text.shx")), Control);
  QVERIFY(!Read->Font);
  QVERIFY(!Read->Error.empty());
  Read = ReadFontForViewer(Path(QStringLiteral("missing.shx")), Control);
  QVERIFY(!Read->Font);
  QVERIFY(!Read->Error.empty());
  Read = ReadFontForViewer(Path(QStringLiteral("bad.shp")), Control);
  QVERIFY(!Read->Font);
  QVERIFY(Read->Error.empty());
  QVERIFY(!Read->SourceErrors.isEmpty());
  QVERIFY2(Read->SourceErrors.first().contains(QStringLiteral("bad.shp")),
           qPrintable(Read->SourceErrors.first()));
}

void TFontDocumentTest::FailingGlyphsMeasuredAroundAndFindingsPerGlyph()
{
  // 66, 68 and 69 fail, each in its own way; 65, 67 and 70 draw.
  WriteFile(Path(QStringLiteral("fail.shx")), FontWithFailingGlyphs());
  std::unique_ptr<TFontDocument> Document = Opened(Path(QStringLiteral("fail.shx")));
  QVERIFY(Document->Font());
  std::vector<int> Failed;
  for (const TGlyphFailure &Failure : Document->Failures())
    Failed.push_back(Failure.Index);
  QCOMPARE(Failed, (std::vector<int>{1, 3, 4}));
  QVERIFY(!Document->Model()->Failure(1).isEmpty());
  QVERIFY(Document->Model()->Failure(0).isEmpty());

  QVERIFY(Document->Checked());
  QVERIFY(!Document->CheckStopped());
  bool Error = false;
  QVERIFY(!Document->GlyphNotes(1, Error).isEmpty());
  QVERIFY(Error);
  QCOMPARE(Document->Model()->Mark(1), TGlyphMark::Error);
  // Each glyph gets only its own findings.
  for (const TFinding &Finding : Document->Findings())
    if (Finding.Position >= 0) {
      QVERIFY(Document->GlyphNotes(Finding.Position, Error).contains(FindingText(Finding)));
    }
  QVERIFY(Document->GlyphNotes(99, Error).isEmpty());

  // The checker loads the bytes the font on show was read from, not the
  // file again: a file changed since gives the same findings.
  WriteFile(Path(QStringLiteral("fail.shx")), "not a font");
  TPassControl Control;
  bool Stopped = true;
  const std::vector<TFinding> Again = CheckFontForViewer(
      Path(QStringLiteral("fail.shx")), Document->Font()->FileBytes(),
      Document->Font()->FileBytesSize(), {}, Document->Font()->Count(), Control, Stopped);
  QVERIFY(!Stopped);
  QCOMPARE(Again.size(), Document->Findings().size());
}

void TFontDocumentTest::SourceLinesOfAGlyph()
{
  WriteFile(Path(QStringLiteral("font.shp")),
            "*0,4,font\r\n10,2,0,0\r\n; the letter A\r\n; two lines\r\n*65,3,A\r\n084,\r\n080,0\r\n"
            "*66,2,B\r\n040,0\r\n");
  std::unique_ptr<TFontDocument> Document = Opened(Path(QStringLiteral("font.shp")));
  QVERIFY(Document->Font());
  QVERIFY(Document->Source());
  const int A = Document->Model()->RowOfNumber(65);
  const int B = Document->Model()->RowOfNumber(66);
  QCOMPARE(Document->SourceDefinition(A),
           QStringLiteral("; the letter A\n; two lines\n*65,3,A\n084,\n080,0"));
  QCOMPARE(Document->SourceLine(A), 5);
  QCOMPARE(Document->SourceDefinition(B), QStringLiteral("*66,2,B\n040,0"));
  QCOMPARE(Document->SourceLine(B), 8);
  QCOMPARE(Document->SourceLine(-1), 0);

  // A compiled font has no lines.
  WriteFile(Path(QStringLiteral("fail.shx")), FontWithFailingGlyphs());
  Document = Opened(Path(QStringLiteral("fail.shx")));
  QVERIFY(!Document->Source());
  QCOMPARE(Document->SourceDefinition(0), QString());
  QCOMPARE(Document->SourceLine(0), 0);

  QCOMPARE(SourceLines("a\r\nb\rc\nd"), QStringList({"a", "b", "c", "d"}));
  // Not UTF-8: the names' code page.
  QCOMPARE(SourceLines("\xc0\n"), QStringList({QStringLiteral("А"), QString()}));
}

void TFontDocumentTest::StoppedPassesKeepWhatTheyMade()
{
  // Each glyph runs to the step limit: the whole pass would take long.
  constexpr int Glyphs = 1000;
  WriteFile(Path(QStringLiteral("bomb.shx")), StepBombShapesFile(Glyphs));
  const int Count = Glyphs + 3;

  TPassControl Control;
  std::unique_ptr<TFontRead> Read;
  std::thread Worker([&] { Read = ReadFontForViewer(Path(QStringLiteral("bomb.shx")), Control); });
  QTRY_VERIFY_WITH_TIMEOUT(Control.Done >= 5, 20000);
  Control.Stop = true;
  Worker.join();
  QVERIFY(Read->Font);
  QVERIFY(Read->Stopped);
  QVERIFY(Read->Measured >= 5 && Read->Measured < Count);
  // The glyphs measured failed at the step limit, and so did shape 1 that
  // they call; shapes 2 and 3 alone stay within it.
  QCOMPARE(int(Read->Failures.size()), Read->Measured - 2);
  const int Measured = Read->Measured;

  TFontDocument Document;
  Document.Adopt(std::move(Read));
  QVERIFY(Document.MeasuringStopped());
  QCOMPARE(Document.Model()->rowCount(), Count);
  // Not measured: an empty frame that says so, never drawn on show.
  QVERIFY(!Document.Model()->Failure(Count - 1).isEmpty());
  QVERIFY(!Document.Model()->Failure(Measured).isEmpty());
  QVERIFY(Document.Model()->Failure(1).isEmpty());

  // The check stops too, between glyphs.
  TPassControl CheckControl;
  bool Stopped = false;
  std::vector<TFinding> Findings;
  std::thread Checker([&] {
    Findings =
        CheckFontForViewer(Path(QStringLiteral("bomb.shx")), Document.Font()->FileBytes(),
                           Document.Font()->FileBytesSize(), {}, Count, CheckControl, Stopped);
  });
  QTRY_VERIFY_WITH_TIMEOUT(CheckControl.Done >= 5, 20000);
  CheckControl.Stop = true;
  Checker.join();
  QVERIFY(Stopped);
  Document.SetFindings(std::move(Findings), Stopped);
  QVERIFY(Document.Checked());
  QVERIFY(Document.CheckStopped());

  // Bytes that no longer make the glyphs on show give no findings.
  TPassControl Other;
  QVERIFY(CheckFontForViewer(Path(QStringLiteral("bomb.shx")), Document.Font()->FileBytes(),
                             Document.Font()->FileBytesSize(), {}, 7, Other, Stopped)
              .empty());
}

void TFontDocumentTest::ReplacedFontIsAnnouncedBeforeItGoes()
{
  WriteFile(Path(QStringLiteral("fail.shx")), FontWithFailingGlyphs());
  TFontDocument Document;
  std::vector<TShxFont *> Announced;
  connect(&Document, &TFontDocument::FontReplaced, this, [&](TShxFont *AFont) {
    Announced.push_back(AFont);
    // The model already lists the new font's glyphs.
    QCOMPARE(Document.Model()->rowCount(), AFont ? AFont->Count() : 0);
  });
  TPassControl Control;
  Document.Adopt(ReadFontForViewer(Path(QStringLiteral("fail.shx")), Control));
  Document.SetFindings({{"x", 0, 65, -1, "a finding", TSeverity::Warning}}, false);
  Document.SetSourceErrors({QStringLiteral("an error")});
  QCOMPARE(Document.Findings().size(), std::size_t(1));
  // The next font starts with none of the previous one's notes.
  Document.Adopt(ReadFontForViewer(Path(QStringLiteral("fail.shx")), Control));
  QVERIFY(Document.Findings().empty());
  QVERIFY(!Document.Checked());
  QVERIFY(Document.SourceErrors().isEmpty());
  Document.Clear();
  QVERIFY(!Document.Font());
  QCOMPARE(Announced.size(), std::size_t(3));
  QVERIFY(Announced[0] && Announced[1] && !Announced[2]);
}

void TFontDocumentTest::DrawFailuresNoteNamesTheFirstGlyphs()
{
  QCOMPARE(DrawFailuresNote(nullptr, {}).Text, QString());
  WriteFile(Path(QStringLiteral("fail.shx")), FontWithFailingGlyphs());
  TShxFont Font;
  Font.LoadFromFile(Path(QStringLiteral("fail.shx")).toStdString());
  std::vector<TGlyphFailure> Failures;
  for (int I = 0; I < 25; ++I)
    Failures.push_back({1, "Shape 99 not found"});
  const TNote Note = DrawFailuresNote(&Font, Failures);
  QVERIFY(Note.Text.contains(QStringLiteral("25")));
  const QStringList Lines = Note.ToolTip.split(u'\n');
  // Twenty lines and how many more.
  QCOMPARE(Lines.size(), 21);
  QVERIFY(Lines.first().startsWith(GlyphCaption(66) + QStringLiteral(": ")));
  QVERIFY(Lines.last().contains(QStringLiteral("5")));
}

QTEST_MAIN(TFontDocumentTest)
#include "FontDocument_test.moc"
