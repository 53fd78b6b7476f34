// SPDX-License-Identifier: MIT
#include "WindowLook.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

// Supplies command icons and a darker shade of a colour. The icon functions ask the desktop's icon
// theme first; ThemeIcon falls back on the style's icon, while TextIcon and ViewIcon paint their
// own in the palette's text colour. A painted icon keeps the colour it had when made, so a palette
// change needs a new call.
QIcon ThemeIcon(const QString &AName, QStyle::StandardPixmap AFallback)
{
  return QIcon::fromTheme(AName, QApplication::style()->standardIcon(AFallback));
}

QIcon TextIcon()
{
  QIcon Theme = QIcon::fromTheme(QStringLiteral("insert-text"));
  if (!Theme.isNull())
    return Theme;
  QPixmap Pixmap(16, 16);
  // A new pixmap's contents are undefined until filled.
  Pixmap.fill(Qt::transparent);
  QPainter Painter(&Pixmap);
  QFont Font = QApplication::font();
  Font.setPixelSize(15);
  Font.setBold(true);
  Painter.setFont(Font);
  Painter.setPen(QApplication::palette().color(QPalette::WindowText));
  // The letter of the window's "Текст" command, translated with it.
  Painter.drawText(Pixmap.rect(), Qt::AlignCenter, QCoreApplication::translate("TfrmMain", "Т"));
  return QIcon(Pixmap);
}

QIcon ViewIcon(TViewIcon AKind)
{
  // Indexed by the enum's value, so the order must match TViewIcon.
  const char *const Names[] = {"zoom-in", "zoom-out", "zoom-fit-best"};
  QIcon Theme = QIcon::fromTheme(QString::fromLatin1(Names[int(AKind)]));
  if (!Theme.isNull())
    return Theme;
  QIcon Icon;
  for (const int Scale : {1, 2}) {
    QPixmap Pixmap(16 * Scale, 16 * Scale);
    // With ratio 2 the 32-pixel pixmap still measures 16 logical units, so the same coordinates
    // serve both scales.
    Pixmap.setDevicePixelRatio(Scale);
    Pixmap.fill(Qt::transparent);
    QPainter Painter(&Pixmap);
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setPen(QPen(QApplication::palette().color(QPalette::WindowText), 1.6, Qt::SolidLine,
                        Qt::RoundCap));
    if (AKind == TViewIcon::Fit) {
      const QPointF Corners[4][3] = {{{1.5, 5.5}, {1.5, 1.5}, {5.5, 1.5}},
                                     {{10.5, 1.5}, {14.5, 1.5}, {14.5, 5.5}},
                                     {{14.5, 10.5}, {14.5, 14.5}, {10.5, 14.5}},
                                     {{5.5, 14.5}, {1.5, 14.5}, {1.5, 10.5}}};
      for (const auto &Corner : Corners)
        Painter.drawPolyline(Corner, 3);
      Painter.drawRect(QRectF(5.5, 5.5, 5, 5));
    } else {
      Painter.drawEllipse(QRectF(1.5, 1.5, 9, 9));
      // The handle starts just outside the lens, whose centre is (6, 6) and radius 4.5.
      Painter.drawLine(QPointF(9.5, 9.5), QPointF(14.5, 14.5));
      Painter.drawLine(QPointF(4, 6), QPointF(8, 6));
      // The upright stroke turns the minus into a plus.
      if (AKind == TViewIcon::ZoomIn)
        Painter.drawLine(QPointF(6, 4), QPointF(6, 8));
    }
    Painter.end();
    Icon.addPixmap(Pixmap);
  }
  return Icon;
}

TColor DarkenColor(TColor AColor, Byte APercent)
{
  // The cap keeps the subtraction from going below zero. For channel 30 at 5 per cent, (30 * 5 * 2
  // + 100) / 200 gives 2, leaving 28.
  const int Percent = std::min<int>(APercent, 100);
  // c - c * p / 100, the product rounded to nearest with halves up.
  auto Darken = [Percent](int C) { return std::uint8_t(C - (C * Percent * 2 + 100) / 200); };
  return RGBColor(Darken(ColorRed(AColor)), Darken(ColorGreen(AColor)), Darken(ColorBlue(AColor)));
}
