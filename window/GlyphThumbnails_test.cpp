// SPDX-License-Identifier: MIT
// The thumbnail pass: the shared scale and origin, where glyphs land in the
// 64 x 64 picture, the frame and the transparency, and the degenerate fonts.
#include "GlyphThumbnails.h"

#include "QtCanvas.h"

#include <QFile>
#include <QGuiApplication>
#include <QTest>

#include <memory>

namespace {

constexpr int Ppi = 96;

// A font of shapes given as definition bytes (each ending with 0).
std::unique_ptr<TShxFont> MakeFont(const std::vector<std::pair<Word, std::vector<Byte>>> &AShapes)
{
  auto Font = std::make_unique<TShxFont>();
  for (const auto &[Number, Bytes] : AShapes) {
    auto Shape = std::make_unique<TShxShape>(Font.get(), Number, Word(Bytes.size()));
    Shape->SetGlyphBytes(Bytes);
    Font->Add(std::move(Shape));
  }
  return Font;
}

// Pixels of AImage in AColor, as a set of points.
QList<QPoint> PixelsOf(const QImage &AImage, QRgb AColor)
{
  QList<QPoint> Points;
  for (int Y = 0; Y < AImage.height(); ++Y)
    for (int X = 0; X < AImage.width(); ++X)
      if (AImage.pixel(X, Y) == AColor)
        Points << QPoint(X, Y);
  return Points;
}

QRect BoundingBox(const QList<QPoint> &APoints)
{
  QRect Box;
  for (const QPoint &P : APoints)
    Box |= QRect(P, QSize(1, 1));
  return Box;
}

const TColor Frame = RGBColor(204, 204, 204);
const QRgb Ink = qRgb(0, 0, 0);

} // namespace

class TGlyphThumbnailsTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { InstallQtScratchCanvasFactory(Ppi); }
  void SharedScaleFillsSixtyPixelsFromTheMargin();
  void FrameAndTransparency();
  void DegenerateFonts();
  void RealFontStaysInsideTheFrame();
  void FailingShapeKeepsEarlierPictures();
  void FailingShapesLeftOutOfTheExtents();
};

// Shape 65 is a line 12 units up, shape 66 one 4 units right (a flat shape,
// which counts as Above = 10 units high): the union is 12 units high, so 12
// units become 60 pixels and 4 units 20, from the origin 2 pixels in from
// the left and bottom edges.
void TGlyphThumbnailsTest::SharedScaleFillsSixtyPixelsFromTheMargin()
{
  auto Font = MakeFont({{65, {0xC4, 0}}, {66, {0x40, 0}}});
  const TThumbnailMapping Mapping = MeasureGlyphThumbnails(*Font);
  QCOMPARE(Mapping.OX, 2);
  QCOMPARE(Mapping.OY, 62);
  QVERIFY(qFuzzyCompare(Font->TextHeight(), 10.0 * Mapping.K));

  std::vector<QImage> Pictures;
  DrawGlyphThumbnails(*Font, Mapping, Frame, clBlack, Pictures);
  QCOMPARE(Pictures.size(), std::size_t(2));
  const QRect Up = BoundingBox(PixelsOf(Pictures[0], Ink));
  const QRect Right = BoundingBox(PixelsOf(Pictures[1], Ink));
  QCOMPARE(Up.left(), 2);
  QCOMPARE(Up.width(), 1);
  QVERIFY2(qAbs(Up.top() - 2) <= 1 && qAbs(Up.bottom() - 62) <= 1,
           qPrintable(QString::number(Up.top())));
  QCOMPARE(Right.top(), 62);
  QCOMPARE(Right.height(), 1);
  QVERIFY2(qAbs(Right.left() - 2) <= 1 && qAbs(Right.right() - 22) <= 1,
           qPrintable(QString::number(Right.right())));

  // The measuring state replaced the drawing settings.
  QCOMPARE(Font->WidthFactor(), 1.0);
  QCOMPARE(Font->ObliqueAngle(), 0.0);
  QCOMPARE(Font->LineWeight(), 0.0);
}

void TGlyphThumbnailsTest::FrameAndTransparency()
{
  auto Font = MakeFont({{65, {0x84, 0}}});
  const std::vector<QImage> Pictures = MakeGlyphThumbnails(*Font, Frame, clBlack);
  QCOMPARE(Pictures.size(), std::size_t(1));
  const QImage &Picture = Pictures[0];
  QCOMPARE(Picture.size(), QSize(64, 64));
  const QRgb FrameRgb = qRgb(204, 204, 204);
  // The outline runs along the outermost pixels, with rounded corners.
  for (int I = 4; I < 60; ++I) {
    QCOMPARE(Picture.pixel(I, 0), FrameRgb);
    QCOMPARE(Picture.pixel(I, 63), FrameRgb);
    QCOMPARE(Picture.pixel(0, I), FrameRgb);
    QCOMPARE(Picture.pixel(63, I), FrameRgb);
  }
  QCOMPARE(qAlpha(Picture.pixel(0, 0)), 0);
  // Background and the inside of the frame are transparent.
  QCOMPARE(qAlpha(Picture.pixel(32, 32)), 0);
  QCOMPARE(qAlpha(Picture.pixel(1, 1)), 0);
  QCOMPARE(PixelsOf(Picture, Ink).size() > 50, true);
}

void TGlyphThumbnailsTest::DegenerateFonts()
{
  // No shapes: no pictures.
  auto Empty = MakeFont({});
  QVERIFY(MakeGlyphThumbnails(*Empty, Frame).empty());

  // Only the line feed, which the measuring leaves out: the union has no
  // size, and the glyph is drawn unscaled at the measuring height.
  auto LineFeedOnly = MakeFont({{10, {0x2, 0x8, 0, 0xF6, 0}}});
  const TThumbnailMapping Mapping = MeasureGlyphThumbnails(*LineFeedOnly);
  QCOMPARE(Mapping.K, 1.0);
  QCOMPARE(LineFeedOnly->TextHeight(), 10.0);
  QCOMPARE(MakeGlyphThumbnails(*LineFeedOnly, Frame).size(), std::size_t(1));
}

// Every glyph of a real font of thousands lands inside the frame.
void TGlyphThumbnailsTest::RealFontStaysInsideTheFrame()
{
  QVERIFY2(QFile::exists(GLYPHWELL_FONTS_DIR "/kst32b.shx"), GLYPHWELL_FONTS_DIR);
  TShxFont Font;
  Font.LoadFromFile(GLYPHWELL_FONTS_DIR "/kst32b.shx");
  const std::vector<QImage> Pictures = MakeGlyphThumbnails(Font, Frame, clBlack);
  QCOMPARE(int(Pictures.size()), Font.Count());
  QRect Union;
  for (const QImage &Picture : Pictures) {
    const QRect Box = BoundingBox(PixelsOf(Picture, Ink));
    if (Box.isNull())
      continue;
    QVERIFY2(Box.left() >= 1 && Box.top() >= 1 && Box.right() <= 62 && Box.bottom() <= 62,
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(Box.x())
                            .arg(Box.y())
                            .arg(Box.width())
                            .arg(Box.height())));
    Union |= Box;
  }
  QVERIFY(Union.width() > 40 && Union.height() > 40);
}

void TGlyphThumbnailsTest::FailingShapeKeepsEarlierPictures()
{
  // Shape 66 calls the missing shape 99 (code 7): drawing it fails.
  auto Font = MakeFont({{65, {0x84, 0}}, {66, {0x7, 99, 0}}, {67, {0x40, 0}}});
  std::vector<QImage> Pictures;
  TThumbnailMapping Mapping;
  QVERIFY_THROWS_EXCEPTION(EShxError, Mapping = MeasureGlyphThumbnails(*Font));
  QVERIFY_THROWS_EXCEPTION(EShxError,
                           DrawGlyphThumbnails(*Font, Mapping, Frame, clBlack, Pictures));
  QCOMPARE(Pictures.size(), std::size_t(1));
}

void TGlyphThumbnailsTest::FailingShapesLeftOutOfTheExtents()
{
  // Each failing shape would reach far beyond the good ones had it drawn:
  // 66 draws 15 up before it calls a missing shape, 67 draws 15 right
  // before its bytes end without a 0.
  auto Font = MakeFont({{65, {0x84, 0}}, {66, {0xF4, 7, 99, 0}}, {67, {0xF0}}, {68, {0x40, 0}}});
  std::vector<TGlyphFailure> Failures;
  const TThumbnailBox Box = MeasureGlyphExtents(*Font, &Failures);
  QCOMPARE(Failures.size(), std::size_t(2));
  QCOMPARE(Failures[0].Index, 1);
  QCOMPARE(Failures[0].Message, std::string("List index out of bounds (-1)"));
  QCOMPARE(Failures[1].Index, 2);
  // The union is the good shapes' alone, as a font of only those gives it.
  auto Good = MakeFont({{65, {0x84, 0}}, {68, {0x40, 0}}});
  const TThumbnailBox Expected = MeasureGlyphExtents(*Good);
  QCOMPARE(Box.MinX, Expected.MinX);
  QCOMPARE(Box.MaxX, Expected.MaxX);
  QCOMPARE(Box.MinY, Expected.MinY);
  QCOMPARE(Box.MaxY, Expected.MaxY);
  // Without a list to fill, the first failure raises, as before.
  QVERIFY_THROWS_EXCEPTION(EShxError, MeasureGlyphExtents(*Font));
}

int main(int argc, char *argv[])
{
  QGuiApplication Application(argc, argv);
  TGlyphThumbnailsTest Test;
  return QTest::qExec(&Test, argc, argv);
}

#include "GlyphThumbnails_test.moc"
