// SPDX-License-Identifier: MIT
// Pixels drawn by TQtCanvas on small images, compared as text pictures:
// '.' white, '#' black, 'r' red, '?' anything else.
#include "QtCanvas.h"

#include "ShxFont.h"

#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

QImage WhiteImage(int AWidth, int AHeight)
{
  QImage Image(AWidth, AHeight, QImage::Format_RGB32);
  Image.fill(Qt::white);
  return Image;
}

QString Picture(const QImage &AImage)
{
  QString Result;
  for (int Y = 0; Y < AImage.height(); ++Y) {
    for (int X = 0; X < AImage.width(); ++X) {
      QRgb C = AImage.pixel(X, Y) & 0xFFFFFF;
      Result += C == 0xFFFFFF ? '.' : C == 0 ? '#' : C == 0xFF0000 ? 'r' : '?';
    }
    Result += '\n';
  }
  return Result;
}

QString Picture(const QStringList &ARows)
{
  return ARows.join('\n') + '\n';
}

QList<QPoint> SetPixels(const QImage &AImage)
{
  QList<QPoint> Result;
  for (int Y = 0; Y < AImage.height(); ++Y)
    for (int X = 0; X < AImage.width(); ++X)
      if ((AImage.pixel(X, Y) & 0xFFFFFF) != 0xFFFFFF)
        Result.append(QPoint(X, Y));
  return Result;
}

} // namespace

class TQtCanvasTest : public QObject {
  Q_OBJECT

private slots:
  void LinesLeaveOutTheirEndPixel();
  void WidePenAndColour();
  void DottedLinesAreDotted();
  void SlantedLinesRoundToTheNearestPixel();
  void LinesFarOffTheImage();
  void ExtremePointsWithAnOrigin_data();
  void ExtremePointsWithAnOrigin();
  void FailedDrawingEndsItsBatch();
  void Mapping_data();
  void Mapping();
  void SetMapModeReturnsPreviousMode();
  void ResolutionOverride();
  void GlyphLandsOnExpectedPixels();
  void PixelsFollowThePainterState_data();
  void PixelsFollowThePainterState();
};

// Like GDI's LineTo: the start pixel is drawn, the end pixel is not; the
// font core follows every LineTo with a SetPixel at the end.
void TQtCanvasTest::LinesLeaveOutTheirEndPixel()
{
  QImage Image = WhiteImage(8, 8);
  {
    TQtCanvas Canvas(&Image, 96);
    Canvas.MoveTo(1, 1);
    Canvas.LineTo(6, 1);
    Canvas.LineTo(6, 5);
    Canvas.MoveTo(0, 3);
    Canvas.LineTo(3, 6);
    Canvas.SetPixel(3, 6, clBlack);
  }
  QCOMPARE(Picture(Image), Picture({
                               "........",
                               ".######.",
                               "......#.",
                               "#.....#.",
                               ".#....#.",
                               "..#.....",
                               "...#....",
                               "........",
                           }));

  // Lines drawn up or left keep their start pixel too.
  QImage Back = WhiteImage(8, 8);
  {
    TQtCanvas Canvas(&Back, 96);
    Canvas.MoveTo(6, 6);
    Canvas.LineTo(6, 2);
    Canvas.MoveTo(5, 1);
    Canvas.LineTo(1, 1);
  }
  QCOMPARE(Back.pixelColor(6, 6), QColor(Qt::black));
  QCOMPARE(Back.pixelColor(5, 1), QColor(Qt::black));
  QCOMPARE(Back.pixelColor(6, 4), QColor(Qt::black));
}

// The pixels of a slanted line are the exact line's, rounded to the
// nearest row (half up), whichever way it is drawn.
void TQtCanvasTest::SlantedLinesRoundToTheNearestPixel()
{
  const QString Expected = Picture({
      "###.....",
      "...####.",
      "........",
  });
  for (bool Reversed : {false, true}) {
    QImage Image = WhiteImage(8, 3);
    {
      TQtCanvas Canvas(&Image, 96);
      Canvas.MoveTo(Reversed ? 6 : 0, Reversed ? 1 : 0);
      Canvas.LineTo(Reversed ? 0 : 6, Reversed ? 0 : 1);
      Canvas.SetPixel(Reversed ? 0 : 6, Reversed ? 0 : 1, clBlack);
    }
    QCOMPARE(Picture(Image), Expected);
  }
}

// The font core's points reach the 32-bit range: only the pixels of a line
// on the image are drawn, exactly, and a line wholly off it draws nothing.
void TQtCanvasTest::LinesFarOffTheImage()
{
  QImage Image = WhiteImage(6, 6);
  {
    TQtCanvas Canvas(&Image, 96);
    Canvas.MoveTo(-2000000000, 0);
    Canvas.LineTo(2000000000, 8); // y = 4 + x / 500000000 near the image
    Canvas.MoveTo(1, 2000000000);
    Canvas.LineTo(1, -2000000000);
    Canvas.MoveTo(-2147483647, -2147483647);
    Canvas.LineTo(2147483647, 2147483647);
    Canvas.MoveTo(-2147483647, 100);
    Canvas.LineTo(2147483647, 100);
  }
  QCOMPARE(Picture(Image), Picture({
                               "##....",
                               ".#....",
                               ".##...",
                               ".#.#..",
                               "######",
                               ".#...#",
                           }));
}

// Points at the ends of the 32-bit range under a viewport origin that is
// not 0: origin plus point lies past the range and must stay on its side
// (clamped), not wrap to the other and draw the stroke backwards.
void TQtCanvasTest::ExtremePointsWithAnOrigin_data()
{
  QTest::addColumn<int>("Mode");
  QTest::addColumn<QPoint>("Extent"); // viewport extents over window extents of (1, 1)
  QTest::addColumn<QPoint>("Origin");
  QTest::addColumn<QPoint>("From");
  QTest::addColumn<QPoint>("To");
  QTest::addColumn<int>("PenWidth");
  QTest::addColumn<QString>("Expected");
  const int Max = 2147483647;
  const int Min = -Max - 1;
  const QString Row1 = Picture({"......", "######", "......"});
  const QString Col1 = Picture({".#....", ".#....", ".#...."});
  QTest::newRow("right end, origin 200")
      << MM_TEXT << QPoint(1, 1) << QPoint(200, 1) << QPoint(Min, 0) << QPoint(Max, 0) << 1 << Row1;
  QTest::newRow("left end, origin -200") << MM_TEXT << QPoint(1, 1) << QPoint(-200, 1)
                                         << QPoint(Max, 0) << QPoint(Min, 0) << 1 << Row1;
  QTest::newRow("y up, lowest y, origin 2") << MM_ISOTROPIC << QPoint(1, -1) << QPoint(1, 2)
                                            << QPoint(0, Min) << QPoint(0, Max) << 1 << Col1;
  QTest::newRow("scale 2, origin 100") << MM_ISOTROPIC << QPoint(2, 2) << QPoint(100, 1)
                                       << QPoint(Min, 0) << QPoint(Max, 0) << 0 << Row1;
  // A pen 2 pixels wide is drawn by QPainter, which gets the clamped ends too.
  QTest::newRow("scale 2, wide pen")
      << MM_ISOTROPIC << QPoint(2, 2) << QPoint(100, 1) << QPoint(Min, 0) << QPoint(Max, 0) << 1
      << Picture({"######", "######", "......"});
}

void TQtCanvasTest::ExtremePointsWithAnOrigin()
{
  QFETCH(int, Mode);
  QFETCH(QPoint, Extent);
  QFETCH(QPoint, Origin);
  QFETCH(QPoint, From);
  QFETCH(QPoint, To);
  QFETCH(int, PenWidth);
  QFETCH(QString, Expected);
  QImage Image = WhiteImage(6, 3);
  {
    TQtCanvas Canvas(&Image, 96);
    Canvas.SetPenWidth(PenWidth);
    Canvas.SetMapMode(Mode);
    Canvas.SetWindowExt(1, 1);
    Canvas.SetViewportExt(Extent.x(), Extent.y());
    Canvas.SetViewportOrg(Origin.x(), Origin.y());
    Canvas.MoveTo(From.x(), From.y());
    Canvas.LineTo(To.x(), To.y());
  }
  QCOMPARE(Picture(Image), Expected);
}

// Within a drawing operation the painter's state is checked once; an
// operation that fails must still end that, so that a clip set afterwards
// is honoured.
void TQtCanvasTest::FailedDrawingEndsItsBatch()
{
  TShxFont Font;
  auto Shape = std::make_unique<TShxShape>(&Font, 65, 0);
  Shape->SetGlyphBytes({0x14}); // lacks its ending 0
  Font.Add(std::move(Shape));
  QImage Image = WhiteImage(8, 8);
  {
    QPainter Painter(&Image);
    TQtCanvas Canvas(&Painter, 96);
    bool Failed = false;
    try {
      Font.DrawChar(&Canvas, 65, 0, 0, TMapInfo{1, 1, 1, 1, 0, 0});
    } catch (const EShxError &) {
      Failed = true;
    }
    QVERIFY(Failed);
    Painter.setClipRect(QRect(0, 0, 2, 8));
    Canvas.MoveTo(0, 5);
    Canvas.LineTo(8, 5);
  }
  QCOMPARE(Picture(Image.copy(0, 5, 8, 1)), Picture(QStringList{"##......"}));
}

void TQtCanvasTest::WidePenAndColour()
{
  QImage Image = WhiteImage(10, 7);
  {
    TQtCanvas Canvas(&Image, 96);
    Canvas.SetPenColor(RGBColor(255, 0, 0));
    Canvas.SetPenWidth(3);
    Canvas.MoveTo(3, 3);
    Canvas.LineTo(6, 3);
  }
  // Three rows thick, all of it in the pen's colour.
  QString P = Picture(Image);
  QCOMPARE(P.count('?') + P.count('#'), 0);
  for (int X = 4; X <= 5; ++X) {
    QCOMPARE(Picture(Image.copy(X, 0, 1, 7)), Picture({".", ".", "r", "r", "r", ".", "."}));
  }
}

void TQtCanvasTest::DottedLinesAreDotted()
{
  QImage Image = WhiteImage(12, 5);
  {
    TQtCanvas Canvas(&Image, 96);
    Canvas.SetPenStyle(TPenStyle::psDot);
    Canvas.MoveTo(0, 1);
    Canvas.LineTo(10, 1);
    // A wide dotted pen still draws one-pixel dots.
    Canvas.SetPenWidth(4);
    Canvas.MoveTo(1, 3);
    Canvas.LineTo(11, 3);
  }
  QCOMPARE(Picture(Image), Picture({
                               "............",
                               "#.#.#.#.#...",
                               "............",
                               ".#.#.#.#.#..",
                               "............",
                           }));
}

void TQtCanvasTest::Mapping_data()
{
  QTest::addColumn<bool>("Isotropic");
  QTest::addColumn<QList<int>>("Map"); // WinExt x, y, VptExt x, y, VptOrg x, y
  QTest::addColumn<QPoint>("Logical");
  QTest::addColumn<QPoint>("Device");

  QTest::newRow("y up, 1:1") << true << QList<int>{20, 20, 20, -20, 5, 15} << QPoint(0, 10)
                             << QPoint(5, 5);
  QTest::newRow("x scale reduced to y's")
      << true << QList<int>{10, 10, 40, -20, 4, 10} << QPoint(2, 3) << QPoint(8, 4);
  QTest::newRow("y scale reduced, sign kept")
      << true << QList<int>{10, 10, 20, -40, 4, 10} << QPoint(2, 3) << QPoint(8, 4);
  QTest::newRow("negative window extent mirrors")
      << true << QList<int>{-10, 10, 10, 10, 12, 2} << QPoint(3, 4) << QPoint(9, 6);
  QTest::newRow("shrinking") << true << QList<int>{20, 20, 10, 10, 1, 1} << QPoint(6, 8)
                             << QPoint(4, 5);
  // MM_TEXT: identity, yet the viewport origin applies; extents are ignored.
  QTest::newRow("MM_TEXT") << false << QList<int>{10, 10, 40, -20, 3, 4} << QPoint(2, 1)
                           << QPoint(5, 5);
}

// SetPixel under the mapping sets exactly one pixel, where the mapping says.
void TQtCanvasTest::Mapping()
{
  QFETCH(bool, Isotropic);
  QFETCH(QList<int>, Map);
  QFETCH(QPoint, Logical);
  QFETCH(QPoint, Device);

  QImage Image = WhiteImage(20, 20);
  {
    TQtCanvas Canvas(&Image, 96);
    if (Isotropic) {
      ApplyMapInfo(Canvas, TMapInfo{Map[0], Map[1], Map[2], Map[3], Map[4], Map[5]});
    } else {
      Canvas.SetWindowExt(Map[0], Map[1]);
      Canvas.SetViewportExt(Map[2], Map[3]);
      Canvas.SetViewportOrg(Map[4], Map[5]);
    }
    Canvas.SetPixel(Logical.x(), Logical.y(), clBlack);
  }
  QCOMPARE(SetPixels(Image), QList<QPoint>{Device});
}

void TQtCanvasTest::SetMapModeReturnsPreviousMode()
{
  QImage Image = WhiteImage(4, 4);
  TQtCanvas Canvas(&Image, 96);
  const TMapInfo Map{4, 4, 4, -4, 2, 2};
  QCOMPARE(ApplyMapInfo(Canvas, Map), MM_TEXT);
  QCOMPARE(ApplyMapInfo(Canvas, Map), MM_ISOTROPIC);
  QCOMPARE(Canvas.SetMapMode(MM_TEXT), MM_ISOTROPIC);
  QCOMPARE(Canvas.SetMapMode(MM_TEXT), MM_TEXT);
}

void TQtCanvasTest::ResolutionOverride()
{
  QImage Image = WhiteImage(4, 4);
  QPainter Painter(&Image);
  QCOMPARE(TQtCanvas(&Painter, 300).PixelsPerInchX(), 300);

  InstallQtScratchCanvasFactory(144);
  QCOMPARE(CreateScratchCanvas(100, 100)->PixelsPerInchX(), 144);
  SetScratchCanvasFactory(nullptr);
}

// A shape drawn through the font core: pen up 2 units, then down 2 and
// right 2 units, at 2 pixels per unit (200 pixels per inch, text height
// 2.54 mm over Above 10), y up from the origin (2, 7), in the pen's colour.
void TQtCanvasTest::GlyphLandsOnExpectedPixels()
{
  TShxFont Font;
  auto Shape = std::make_unique<TShxShape>(&Font, 65, 0);
  Shape->SetGlyphBytes({0x02, 0x24, 0x01, 0x2C, 0x20, 0x00});
  Font.Add(std::move(Shape));
  Font.SetTextHeight(2.54);
  Font.SetLineWeight(0);

  QImage Image = WhiteImage(10, 10);
  {
    TQtCanvas Canvas(&Image, 200);
    Canvas.SetPenColor(RGBColor(255, 0, 0));
    Font.DrawChar(&Canvas, 65, 0, 0, TMapInfo{10, 10, 10, -10, 2, 7});
  }
  QCOMPARE(Picture(Image), Picture({
                               "..........",
                               "..........",
                               "..........",
                               "..r.......",
                               "..r.......",
                               "..r.......",
                               "..r.......",
                               "..rrrrr...",
                               "..........",
                               "..........",
                           }));
}

// The canvas stores single pixels of a plain image itself; whatever the
// painter's state and the image's format, the picture must be what the
// painter draws: a pixel filled with the colour, and a line drawn up or
// left with its start pixel in the pen's colour.
void TQtCanvasTest::PixelsFollowThePainterState_data()
{
  QTest::addColumn<int>("Format");
  QTest::addColumn<QString>("State");

  const QList<int> Formats = {QImage::Format_RGB32, QImage::Format_ARGB32,
                              QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB16,
                              QImage::Format_RGB888};
  const QStringList States = {"plain",   "clip", "translate", "scale",
                              "opacity", "xor",  "source",    "multiply"};
  for (int Format : Formats)
    for (const QString &State : States)
      QTest::addRow("format %d, %s", Format, qPrintable(State)) << Format << State;
}

void TQtCanvasTest::PixelsFollowThePainterState()
{
  QFETCH(int, Format);
  QFETCH(QString, State);

  auto Prepare = [&](QPainter &APainter) {
    if (State == "clip")
      APainter.setClipRect(QRect(0, 0, 4, 8));
    else if (State == "translate")
      APainter.translate(1, 2);
    else if (State == "scale")
      APainter.scale(2, 1);
    else if (State == "opacity")
      APainter.setOpacity(0.5);
    else if (State == "xor")
      APainter.setCompositionMode(QPainter::CompositionMode_Xor);
    else if (State == "source")
      APainter.setCompositionMode(QPainter::CompositionMode_Source);
    else if (State == "multiply")
      APainter.setCompositionMode(QPainter::CompositionMode_Multiply);
  };
  QImage Blank(8, 8, QImage::Format(Format));
  Blank.fill(QColor(40, 160, 220));
  const QColor Red(255, 0, 0);
  const QColor Green(0, 128, 0);

  QImage Drawn = Blank.copy();
  {
    QPainter Painter(&Drawn);
    Prepare(Painter);
    TQtCanvas Canvas(&Painter, 96);
    Canvas.SetPixel(5, 1, RGBColor(255, 0, 0));
    Canvas.SetPixel(8, 3, RGBColor(255, 0, 0)); // off the image
    Canvas.SetPenColor(RGBColor(0, 128, 0));
    Canvas.MoveTo(6, 6);
    Canvas.LineTo(2, 6);
  }

  QImage Expected = Blank.copy();
  {
    QPainter Painter(&Expected);
    Prepare(Painter);
    Painter.fillRect(QRect(5, 1, 1, 1), Red);
    Painter.fillRect(QRect(8, 3, 1, 1), Red);
    QPen Pen(Green);
    Pen.setWidth(1);
    Pen.setCosmetic(true);
    Pen.setCapStyle(Qt::FlatCap);
    Pen.setJoinStyle(Qt::RoundJoin);
    Painter.setRenderHint(QPainter::Antialiasing, false);
    Painter.setPen(Pen);
    Painter.drawLine(QPoint(6, 6), QPoint(2, 6));
    Painter.drawPoint(QPoint(6, 6));
  }
  QCOMPARE(Drawn, Expected);
}

QTEST_MAIN(TQtCanvasTest)
#include "QtCanvas_test.moc"
