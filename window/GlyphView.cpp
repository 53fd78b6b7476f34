// SPDX-License-Identifier: MIT
#include "GlyphView.h"

#include "QtCanvas.h"
#include "ShxCadText.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Extents that can be drawn: finite, not empty, and within pixel range.
bool DrawableExtents(double AXmin, double AXmax, double AYmin, double AYmax)
{
  // NaN fails each of these comparisons and infinity exceeds the limit, so both are refused. Equal
  // ends pass: a straight horizontal line has no height and can still be drawn.
  const double Limit = INT_MAX / 2;
  return AXmin <= AXmax && AYmin <= AYmax && std::fabs(AXmin) < Limit && std::fabs(AXmax) < Limit &&
         std::fabs(AYmin) < Limit && std::fabs(AYmax) < Limit;
}

} // namespace

TGlyphView::TGlyphView(QWidget *AParent) : QWidget(AParent)
{
  // The layout sizes the view without regard to its content.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  setMinimumSize(1, 1);
  // Space and F reach the view only while it has the keyboard focus, which a click or Tab gives
  // it.
  setFocusPolicy(Qt::StrongFocus);
  // Qt no longer clears the background, so paintEvent has to cover the whole area itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// Nothing is drawn here. Several setters called in a row therefore cost one rendering, at the next
// paint.
void TGlyphView::Refresh()
{
  FStale = true;
  update();
}

// The view keeps a bare pointer and never deletes the font, so the font must outlive its use here.
// With null the axes are still drawn.
void TGlyphView::SetFont(TShxFont *AFont)
{
  FFont = AFont;
  Refresh();
}

void TGlyphView::ShowNothing()
{
  FContent = TContent::Nothing;
  FText.clear();
  Refresh();
}

void TGlyphView::ShowGlyph(Word ANumber)
{
  FContent = TContent::Glyph;
  FGlyph = ANumber;
  FText.clear();
  Refresh();
}

void TGlyphView::ShowText(const std::u16string &AText, bool ACadCodes, TTextPainter APainter)
{
  FContent = TContent::Text;
  FText = AText;
  FCadCodes = ACadCodes;
  FTextPainter = std::move(APainter);
  Refresh();
}

void TGlyphView::SetStyle(const TGlyphViewStyle &AStyle)
{
  FStyle = AStyle;
  Refresh();
}

void TGlyphView::SetOrigin(QPoint AOrigin)
{
  FOrigin = AOrigin;
  Refresh();
}

void TGlyphView::SetZoom(double AZoom)
{
  // std::clamp would let NaN through, and every later zoom is computed from this value, so a
  // factor that is not finite resets to 1.
  FZoom = std::isfinite(AZoom) ? std::clamp(AZoom, MinZoom, MaxZoom) : 1.0;
  Refresh();
}

void TGlyphView::ZoomAt(double AFactor, QPoint APos)
{
  const double Old = FZoom;
  SetZoom(FZoom * AFactor);
  // The step that took effect, which SetZoom may have cut short. At MaxZoom it is 1 and the origin
  // stays put. Example: with the origin at x 100, the cursor at 200 and a step of 1.25, the origin
  // moves to 200 - 100 * 1.25 = 75.
  const double Applied = FZoom / Old;
  // The point under APos is Origin + Zoom * p: keep it there.
  SetOrigin(QPoint(RoundToPixel(APos.x() + (FOrigin.x() - APos.x()) * Applied),
                   RoundToPixel(APos.y() + (FOrigin.y() - APos.y()) * Applied)));
}

bool TGlyphView::DrawContent(TCanvas &ACanvas, const TMapInfo &AMap, double AZoom)
{
  if (!FFont)
    return false;
  // The settings go into the font whatever is drawn, as every paint of
  // the view does.
  TShxFont &Font = *FFont;
  // Of these settings the zoom scales the height alone; the line weight is passed on unchanged.
  Font.SetTextHeight(FStyle.TextHeight * AZoom);
  Font.SetWidthFactor(FStyle.WidthFactor);
  Font.SetObliqueAngle(FStyle.ObliqueAngle);
  Font.SetBackwards(FStyle.Backwards);
  Font.SetUpsideDown(FStyle.UpsideDown);
  Font.SetArcSmoothness(FStyle.ArcSmoothness);
  Font.SetLineWeight(FStyle.LineWeight);
  if (FContent == TContent::Nothing || Font.Count() == 0)
    return false;
  // The text painter is asked first. If it is unset or returns false, the text goes on to the CAD
  // code drawing or the plain one.
  if (FContent == TContent::Glyph)
    Font.DrawChar(&ACanvas, FGlyph, 0, 0, AMap);
  else if (FTextPainter && FTextPainter(ACanvas, Font, AMap))
    return true;
  else if (FCadCodes)
    DrawCadText(Font, &ACanvas, ResolveCadCodes(Font, FText), 0, 0, AMap);
  else
    Font.DrawText(&ACanvas, FText, 0, 0, AMap);
  // True means that a drawing call was made, not that it left usable extents; callers test those
  // with DrawableExtents.
  return true;
}

QImage TGlyphView::Render()
{
  const qreal Ratio = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
  // The bitmap is measured in device pixels. The minimum of 1 keeps a view of no size from giving
  // a null image, which cannot be painted on.
  const int W = std::max(1, int(std::lround(width() * Ratio)));
  const int H = std::max(1, int(std::lround(height() * Ratio)));
  QImage Bitmap(W, H, QImage::Format_RGB32);
  Bitmap.fill(Qt::white);
  {
    // Millimetres become more pixels on a denser screen.
    TQtCanvas Canvas(&Bitmap, int(std::lround(ScreenPixelsPerInch() * Ratio)));
    const int OrgX = RoundToPixel(FOrigin.x() * Ratio);
    const int OrgY = RoundToPixel(FOrigin.y() * Ratio);
    // The negative height makes y grow upward from the origin.
    const TMapInfo Map{W, H, W, -H, OrgX, OrgY};
    const int OldMode = ApplyMapInfo(Canvas, Map);
    const int Thin = std::max(1, int(std::lround(Ratio)));

    Canvas.SetPenWidth(Thin);
    Canvas.SetPenColor(FStyle.AxesColor);
    Canvas.SetPenStyle(TPenStyle::psDot);
    // Logical coordinates count from the origin, so the ends are shifted back by it to span the
    // bitmap: 800 pixels wide with OrgX 300 gives x from -300 to 500.
    Canvas.MoveTo(-OrgX, 0);
    Canvas.LineTo(W - OrgX, 0);
    Canvas.MoveTo(0, OrgY);
    Canvas.LineTo(0, OrgY - H);

    Canvas.SetPenColor(FStyle.InkColor);
    Canvas.SetPenStyle(TPenStyle::psSolid);
    // An exception from here leaves Render with the local bitmap dropped and no member changed.
    const bool Drew = DrawContent(Canvas, Map, FZoom);

    // Only this picture's own drawing has a rectangle: the font's extents
    // may otherwise be those of the last thumbnail, or empty.
    double Xmin = 0, Xmax = 0, Ymin = 0, Ymax = 0;
    if (FFont)
      FFont->GetBounds(Xmin, Xmax, Ymin, Ymax);
    if (FStyle.ShowBounds && Drew && DrawableExtents(Xmin, Xmax, Ymin, Ymax)) {
      DrawExtentsRect(Canvas, Map, Xmin, Xmax, Ymin, Ymax, FStyle.BoundsColor, Thin);
    }
    Canvas.SetViewportOrg(0, 0);
    Canvas.SetMapMode(OldMode);
  }
  // Set after the drawing, since a painter scales its coordinates by the image's ratio and the
  // sizes above are in device pixels already. At ratio 2, 1600 pixels are then shown 800 wide.
  Bitmap.setDevicePixelRatio(Ratio);
  return Bitmap;
}

void TGlyphView::Redraw()
{
  // Should it fail, the caller reports it, and repaints do not again.
  FStale = false;
  // FPicture is assigned only once Render has returned, which is how a failure leaves the old
  // picture in place.
  QImage Image = Render();
  FPicture = QPixmap::fromImage(std::move(Image));
  update();
}

QPixmap TGlyphView::Picture()
{
  if (FStale) {
    try {
      Redraw();
    } catch (const EShxError &E) {
      emit DrawFailed(QString::fromUtf8(E.what()));
    }
  }
  return FPicture;
}

// Runs the same DrawContent as Render, on a canvas that shows nothing, to make the font collect
// its extents. This leaves the font with its zoom 1 height and new extents; Render sets the height
// again before it draws.
bool TGlyphView::MeasureContent(double &AXmin, double &AXmax, double &AYmin, double &AYmax)
{
  const int W = std::max(1, width()), H = std::max(1, height());
  // Reversed limits stand for "empty", so DrawableExtents returns false if nothing is drawn.
  AXmin = 0, AXmax = -1, AYmin = 0, AYmax = -1;
  {
    TNullCanvas Canvas(ScreenPixelsPerInch());
    const TMapInfo Map{W, H, W, -H, FOrigin.x(), FOrigin.y()};
    const int OldMode = ApplyMapInfo(Canvas, Map);
    if (DrawContent(Canvas, Map, 1.0))
      FFont->GetBounds(AXmin, AXmax, AYmin, AYmax);
    Canvas.SetViewportOrg(0, 0);
    Canvas.SetMapMode(OldMode);
  }
  return DrawableExtents(AXmin, AXmax, AYmin, AYmax);
}

bool TGlyphView::ContentShows()
{
  double Xmin, Xmax, Ymin, Ymax;
  if (!MeasureContent(Xmin, Xmax, Ymin, Ymax))
    return true;
  // The extents at zoom 1 are pixels from the origin, y up.
  const double Left = FOrigin.x() + FZoom * Xmin, Right = FOrigin.x() + FZoom * Xmax;
  // Screen y grows downward, so the largest y gives the top edge: origin 200, zoom 2 and y from 0
  // to 50 give Top 100 and Bottom 200.
  const double Top = FOrigin.y() - FZoom * Ymax, Bottom = FOrigin.y() - FZoom * Ymin;
  return Right >= 0 && Left <= width() && Bottom >= 0 && Top <= height();
}

void TGlyphView::FitToView()
{
  const int W = std::max(1, width()), H = std::max(1, height());
  double Xmin, Xmax, Ymin, Ymax;
  if (!MeasureContent(Xmin, Xmax, Ymin, Ymax)) {
    SetZoom(1.0);
    SetOrigin(QPoint(W / 2, H / 2));
  } else {
    // The extents at zoom 1 are pixels from the origin, y up; they grow
    // with the zoom.
    const int Room = std::min(W, H) > 4 * FitMargin ? FitMargin : 0;
    // The smaller zoom wins, so a direction without size offers MaxZoom and leaves the choice to
    // the other. Example: a 424 x 224 view less its margins leaves 400 x 200; a 100 x 40 drawing
    // from (0, 0) allows 4 and 5, so the zoom is 4 and the origin (12, 192).
    const double ZoomX = Xmax > Xmin ? (W - 2 * Room) / (Xmax - Xmin) : MaxZoom;
    const double ZoomY = Ymax > Ymin ? (H - 2 * Room) / (Ymax - Ymin) : MaxZoom;
    SetZoom(Xmax > Xmin || Ymax > Ymin ? std::min(ZoomX, ZoomY) : 1.0);
    // Uses FZoom, not the computed zoom, because SetZoom may have clamped it; the zoom must be set
    // first.
    SetOrigin(QPoint(RoundToPixel(W / 2.0 - FZoom * (Xmin + Xmax) / 2),
                     RoundToPixel(H / 2.0 + FZoom * (Ymin + Ymax) / 2)));
  }
  emit ViewChanged();
}

void TGlyphView::paintEvent(QPaintEvent *)
{
  if (FStale) {
    // A size or zoom change: the same drawing again. An error is not thrown
    // out of a paint; it is reported once for this state.
    try {
      Redraw();
    } catch (const EShxError &E) {
      emit DrawFailed(QString::fromUtf8(E.what()));
    }
  }
  QPainter Painter(this);
  // The picture can be smaller than the view, for instance the old one kept after a failed redraw.
  Painter.fillRect(rect(), Qt::white);
  Painter.drawPixmap(0, 0, FPicture);
}

void TGlyphView::resizeEvent(QResizeEvent *)
{
  // The bitmap has the view's size, so a new size needs a new picture. The origin is left as it
  // was.
  Refresh();
  emit Resized();
}

void TGlyphView::mousePressEvent(QMouseEvent *AEvent)
{
  // With Shift or Ctrl held no drag starts, and the press is passed on through MouseDown like any
  // other that does not pan.
  const bool Plain = !(AEvent->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
  if (Plain && (AEvent->button() == Qt::MiddleButton ||
                (AEvent->button() == Qt::LeftButton && FSpaceHeld))) {
    FPanning = true;
    FPanFrom = AEvent->position().toPoint();
    setCursor(Qt::ClosedHandCursor);
    return;
  }
  emit MouseDown(AEvent->button(), AEvent->modifiers(), AEvent->position().toPoint());
}

void TGlyphView::mouseMoveEvent(QMouseEvent *AEvent)
{
  if (!FPanning)
    return;
  const QPoint Pos = AEvent->position().toPoint();
  SetOrigin(FOrigin + (Pos - FPanFrom));
  // Each move adds the distance since the last one, so the start point has to follow the cursor.
  FPanFrom = Pos;
  emit ViewChanged();
}

void TGlyphView::mouseReleaseEvent(QMouseEvent *)
{
  if (FPanning) {
    FPanning = false;
    // Space may have been released during the drag, so the cursor depends on its present state.
    FSpaceHeld ? setCursor(Qt::OpenHandCursor) : unsetCursor();
  }
}

void TGlyphView::wheelEvent(QWheelEvent *AEvent)
{
  // A wheel notch is 120 units. Finer devices send parts of it: 60 gives half a notch, a factor of
  // about 1.118, and two of those make one full step.
  const double Notches = AEvent->angleDelta().y() / 120.0;
  if (Notches == 0) {
    // A purely horizontal scroll is left to the parent widget.
    AEvent->ignore();
    return;
  }
  ZoomAt(std::pow(ZoomStep, Notches), AEvent->position().toPoint());
  emit ViewChanged();
}

void TGlyphView::keyPressEvent(QKeyEvent *AEvent)
{
  // Holding Space repeats the key, and the repeats must not count as new presses or releases.
  if (AEvent->key() == Qt::Key_Space && !AEvent->isAutoRepeat()) {
    FSpaceHeld = true;
    if (!FPanning)
      setCursor(Qt::OpenHandCursor);
    return;
  }
  if (AEvent->key() == Qt::Key_F && AEvent->modifiers() == Qt::NoModifier) {
    // FitToView measures before it changes anything, so after an error the zoom and origin are the
    // old ones.
    try {
      FitToView();
    } catch (const EShxError &E) {
      emit DrawFailed(QString::fromUtf8(E.what()));
    }
    return;
  }
  QWidget::keyPressEvent(AEvent);
}

void TGlyphView::keyReleaseEvent(QKeyEvent *AEvent)
{
  if (AEvent->key() == Qt::Key_Space && !AEvent->isAutoRepeat()) {
    FSpaceHeld = false;
    // A drag in progress goes on without Space; mouseReleaseEvent then restores the cursor.
    if (!FPanning)
      unsetCursor();
    return;
  }
  QWidget::keyReleaseEvent(AEvent);
}
