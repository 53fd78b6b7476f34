// SPDX-License-Identifier: MIT
// The glyph view: a glyph or a text of the font drawn large with two dotted
// axes through the origin and, when asked, the dotted rectangle of the
// drawing's extents.
//
// Its state is set through setters that store and schedule a repaint;
// painting only draws the picture made from that state. The picture is
// made off screen at the screen's pixel ratio: Redraw() makes it at once
// and raises the font's error (the picture shown stays the last good one),
// so the window can report an error where it starts the work; a repaint
// after a size or zoom change makes it on the way and reports an error
// through DrawFailed, once per state.
//
// Zoom multiplies the text height (the base size stays the window's); the
// origin is the pixel where the axes cross. The wheel zooms about the
// cursor, the middle button (or the left one with Space held) drags the
// drawing, F fits the drawing into the view.
#pragma once

#include "ShxFont.h"

#include <QPixmap>
#include <QWidget>

#include <functional>
#include <string>

// The viewing parameters the view draws with.
struct TGlyphViewStyle {
  double TextHeight = 50.0;
  double WidthFactor = 1.0;
  double ObliqueAngle = 0.0;
  double LineWeight = 0.25;
  bool Backwards = false;
  bool UpsideDown = false;
  int ArcSmoothness = 20;
  bool ShowBounds = false;
  TColor AxesColor = RGBColor(0, 255, 255);
  TColor BoundsColor = RGBColor(255, 0, 0);
  TColor InkColor = clBlack;
};

class TGlyphView : public QWidget {
  Q_OBJECT

public:
  static constexpr double MinZoom = 1.0 / 64;
  static constexpr double MaxZoom = 64.0;
  // One step of the zoom keys and of a wheel notch.
  static constexpr double ZoomStep = 1.25;
  // Pixels left free around a fitted drawing.
  static constexpr int FitMargin = 12;

  explicit TGlyphView(QWidget *AParent = nullptr);

  // What is drawn: nothing (the axes only), a glyph by number, or a text.
  void SetFont(TShxFont *AFont);
  void ShowNothing();
  void ShowGlyph(Word ANumber);
  // Draws a text some other way (a big font paired with another font);
  // returns false when it leaves the text to the view.
  using TTextPainter = std::function<bool(TCanvas &, TShxFont &, const TMapInfo &)>;
  // ACadCodes: the text's CAD codes (%%d, %%u, ...) are resolved and drawn.
  void ShowText(const std::u16string &AText, bool ACadCodes = false, TTextPainter APainter = {});
  bool ShowsSomething() const { return FContent != TContent::Nothing; }

  void SetStyle(const TGlyphViewStyle &AStyle);
  QPoint Origin() const { return FOrigin; }
  void SetOrigin(QPoint AOrigin);
  double Zoom() const { return FZoom; }
  void SetZoom(double AZoom);
  // Zooms by AFactor keeping the drawing's point under APos in place.
  void ZoomAt(double AFactor, QPoint APos);
  // Zoom and origin that show the whole drawing in the middle of the view;
  // with nothing to draw, zoom 1 and the origin in the middle. Raises what
  // drawing raises.
  void FitToView();
  // Whether some of the drawing falls inside the view at the current zoom
  // and origin (true with nothing to draw). Raises what drawing raises.
  bool ContentShows();

  // Makes the picture of the current state now; raises the font's error,
  // and the picture stays the previous one.
  void Redraw();
  // The picture shown, at the view's size (made first if a change is
  // pending).
  QPixmap Picture();
  // Makes the picture again at the next paint (after a change of screen).
  void Refresh();

signals:
  // Any button with Shift or Ctrl (the window moves the origin).
  void MouseDown(Qt::MouseButton AButton, Qt::KeyboardModifiers AModifiers, QPoint APos);
  void Resized();
  // Origin or zoom changed by the user in the view (wheel, drag, fit).
  void ViewChanged();
  void DrawFailed(const QString &AMessage);

protected:
  void paintEvent(QPaintEvent *AEvent) override;
  void resizeEvent(QResizeEvent *AEvent) override;
  void mousePressEvent(QMouseEvent *AEvent) override;
  void mouseMoveEvent(QMouseEvent *AEvent) override;
  void mouseReleaseEvent(QMouseEvent *AEvent) override;
  void wheelEvent(QWheelEvent *AEvent) override;
  void keyPressEvent(QKeyEvent *AEvent) override;
  void keyReleaseEvent(QKeyEvent *AEvent) override;

private:
  enum class TContent { Nothing, Glyph, Text };

  // Sets the font's drawing parameters and draws the content, the glyph
  // or text starting at logical (0, 0); true when something was drawn.
  bool DrawContent(TCanvas &ACanvas, const TMapInfo &AMap, double ARatio);
  // The drawing's extents at zoom 1, in pixels from the origin, y up;
  // false when nothing is drawn.
  bool MeasureContent(double &AXmin, double &AXmax, double &AYmin, double &AYmax);
  QImage Render();

  TShxFont *FFont = nullptr;
  TContent FContent = TContent::Nothing;
  Word FGlyph = 0;
  std::u16string FText;
  bool FCadCodes = false;
  TTextPainter FTextPainter;
  TGlyphViewStyle FStyle;
  QPoint FOrigin;
  double FZoom = 1.0;

  QPixmap FPicture;
  // The picture lags the state until it is made again; a state whose
  // picture failed is not stale (its error was reported once).
  bool FStale = true;
  bool FSpaceHeld = false;
  bool FPanning = false;
  QPoint FPanFrom;
};
