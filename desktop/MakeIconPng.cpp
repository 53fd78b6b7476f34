// SPDX-License-Identifier: MIT
// Build helper: draws the SVG icon into PNG pictures of the sizes desktops
// ask for, so the pictures always follow the one SVG source.
//
// Usage: MakeIconPng ICON.svg OUTDIR SIZE...   (writes OUTDIR/SIZExSIZE.png)
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char **argv)
{
  QGuiApplication App(argc, argv);
  if (argc < 4) {
    std::fprintf(stderr, "usage: MakeIconPng ICON.svg OUTDIR SIZE...\n");
    return 2;
  }
  QSvgRenderer Renderer(QString::fromLocal8Bit(argv[1]));
  if (!Renderer.isValid()) {
    std::fprintf(stderr, "MakeIconPng: cannot read %s\n", argv[1]);
    return 1;
  }
  for (int I = 3; I < argc; ++I) {
    const int Size = QByteArray(argv[I]).toInt();
    QImage Image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::transparent);
    QPainter Painter(&Image);
    Painter.setRenderHint(QPainter::Antialiasing);
    Renderer.render(&Painter);
    Painter.end();
    const QString Path =
        QStringLiteral("%1/%2x%2.png").arg(QString::fromLocal8Bit(argv[2])).arg(Size);
    if (!Image.save(Path, "PNG")) {
      std::fprintf(stderr, "MakeIconPng: cannot write %s\n", qPrintable(Path));
      return 1;
    }
  }
  return 0;
}
