// SPDX-License-Identifier: MIT
// The drawing surface the font core needs, and nothing more: pen moves,
// lines, single pixels, the pen's colour/width/style, the device's
// resolution and a GDI-style isotropic window-to-viewport mapping.
// The Qt canvas, the recording canvas of the tests and the measuring
// pass each implement it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "ShxFlatArray.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// 0x00BBGGRR, red in the low byte.
using TColor = std::uint32_t;

constexpr TColor RGBColor(std::uint8_t R, std::uint8_t G, std::uint8_t B)
{
  return TColor(R) | (TColor(G) << 8) | (TColor(B) << 16);
}
constexpr std::uint8_t ColorRed(TColor C)
{
  return std::uint8_t(C & 0xFF);
}
constexpr std::uint8_t ColorGreen(TColor C)
{
  return std::uint8_t((C >> 8) & 0xFF);
}
constexpr std::uint8_t ColorBlue(TColor C)
{
  return std::uint8_t((C >> 16) & 0xFF);
}

constexpr TColor clBlack = RGBColor(0, 0, 0);
constexpr TColor clWhite = RGBColor(255, 255, 255);

enum class TPenStyle { psSolid, psDot };

// A circular arc the pen is about to draw, in logical coordinates before
// rounding: its centre and radius, where it starts (radians from +x
// towards +y) and how far it turns (negative: from +y towards +x). Its
// Chords chords follow as that many LineTo calls, the first from the
// current point.
struct TCanvasArc {
  double CenterX;
  double CenterY;
  double Radius;
  double StartAngle;
  double Sweep;
  int Chords;
};

// Mapping modes, numbered as GDI numbers them.
constexpr int MM_TEXT = 1;
constexpr int MM_ISOTROPIC = 7;

// Six signed 32-bit integers describing an isotropic window-to-viewport
// mapping; the viewer passes the negated height as VptExtY so y grows up.
struct TMapInfo {
  std::int32_t WinExtX = 0;
  std::int32_t WinExtY = 0;
  std::int32_t VptExtX = 0;
  std::int32_t VptExtY = 0;
  std::int32_t VptOrgX = 0;
  std::int32_t VptOrgY = 0;
};

class TCanvas {
public:
  virtual ~TCanvas() = default;

  // Positions are logical coordinates, mapped by the current mapping.
  virtual void MoveTo(int X, int Y) = 0;
  virtual void LineTo(int X, int Y) = 0;
  virtual void SetPixel(int X, int Y, TColor AColor) = 0;

  virtual TColor PenColor() const = 0;
  virtual void SetPenColor(TColor AColor) = 0;
  virtual int PenWidth() const = 0;
  virtual void SetPenWidth(int AWidth) = 0;
  virtual TPenStyle PenStyle() const = 0;
  virtual void SetPenStyle(TPenStyle AStyle) = 0;

  // Logical pixels per inch of the device along x.
  virtual int PixelsPerInchX() const = 0;

  // Mapping: each returns nothing but SetMapMode, which returns the
  // previous mode so callers can restore it.
  virtual int SetMapMode(int AMode) = 0;
  virtual void SetWindowExt(int X, int Y) = 0;
  virtual void SetViewportExt(int X, int Y) = 0;
  virtual void SetViewportOrg(int X, int Y) = 0;

  // The font core brackets each drawing operation (a character, a text, a
  // grid of glyphs) with these, nested calls included. In between only the
  // core draws on the canvas, so a canvas may settle once what it would
  // otherwise check on every line.
  virtual void BeginBatch() {}
  virtual void EndBatch() {}

  // A canvas that keeps arcs as arcs says so here; the font core then
  // announces each circular arc it draws with Arc before its chords. Arcs
  // that a slant, a width factor or a big font's cell make elliptic are
  // only drawn as chords.
  virtual bool TakesArcs() const { return false; }
  virtual void Arc(const TCanvasArc &) {}
};

// One plotted point of a pen path: where the pen went, and whether it drew
// a line from the previous point (pen down) or only moved (pen up).
struct TShxPathPoint {
  double X;
  double Y;
  bool PenDown;
};

// Where the pen path of a drawing goes when it is kept rather than
// painted: every plotted point, unrounded, in order. A drawing hands its
// points over in runs (a TShxPolylines it writes in place); a line of
// length 0 is a dot.
class TShxPolylines;
class TShxPathSink {
public:
  virtual ~TShxPathSink() = default;
  virtual void AddPoints(std::span<const TShxPathPoint> APoints) = 0;
  // The sink as strokes a drawing may write in place, when it is those.
  virtual TShxPolylines *AsPolylines() { return nullptr; }
};

// Strokes as a library user keeps them: the points of each pen-down run
// contiguous in one array, each stroke starting with the point the pen
// was at when it went down.
class TShxPolylines : public TShxPathSink {
public:
  struct TPoint {
    TPoint() = default;
    TPoint(double AX, double AY) : X(AX), Y(AY) {}
    double X;
    double Y;
  };

  // Where a stroke starts in Points().
  struct TStart {
    TStart() = default;
    TStart(std::size_t AAt) : At(AAt) {}
    std::size_t At;
  };

  // The end of the strokes while points are written in place, between
  // Open and Close: the arrays, what they hold and how much they can hold.
  // A drawing into a TShxPolylines writes this way from its interpreter's
  // loop.
  struct TEnd {
    TPoint *Points;
    std::size_t Count;
    std::size_t Capacity;
    TStart *Starts;
    std::size_t StartCount;
    std::size_t StartCapacity;
    // The last point, and whether the pen was down there (a stroke is open).
    TPoint Pen;
    bool InStroke;
    // How many more points fit (each may open a stroke: two places).
    std::size_t Room() const
    {
      return std::min((Capacity - Count) / 2, StartCapacity - StartCount);
    }
  };

  // Room for at least AMore points past the end, written to AEnd field by
  // field (a copy of the whole would go through the stack).
  void Open(TEnd &AEnd, std::size_t AMore)
  {
    const std::size_t N = FPoints.size();
    const std::size_t S = FStarts.size();
    if (FPoints.capacity() < N + 2 * AMore)
      FPoints.Reserve(std::max(2 * FPoints.capacity(), N + 2 * AMore));
    if (FStarts.capacity() < S + AMore)
      FStarts.Reserve(std::max(2 * FStarts.capacity(), S + AMore));
    AEnd.Points = FPoints.data();
    AEnd.Count = N;
    AEnd.Capacity = FPoints.capacity();
    AEnd.Starts = FStarts.data();
    AEnd.StartCount = S;
    AEnd.StartCapacity = FStarts.capacity();
    AEnd.Pen = FPen;
    AEnd.InStroke = FOpen;
  }

  // One point written at AEnd, which must have room, without a branch on
  // the pen: the pen's point and then this one go to the end, and the end
  // moves past both when a stroke opens here, past this one when it goes
  // on, and not at all when the pen is up.
  static void Append(TEnd &AEnd, double AX, double AY, bool APenDown)
  {
    const std::size_t Down = APenDown;
    const std::size_t Opens = Down & std::size_t(!AEnd.InStroke);
    const TPoint Point(AX, AY);
    AEnd.Starts[AEnd.StartCount] = AEnd.Count;
    AEnd.StartCount += Opens;
    AEnd.Points[AEnd.Count] = AEnd.Pen;
    AEnd.Points[AEnd.Count + Opens] = Point;
    AEnd.Count += Down + Opens;
    AEnd.Pen = Point;
    AEnd.InStroke = APenDown;
  }

  // What was written up to AEnd becomes the strokes.
  void Close(const TEnd &AEnd)
  {
    FPoints.SetSize(AEnd.Count);
    FStarts.SetSize(AEnd.StartCount);
    FPen = AEnd.Pen;
    FOpen = AEnd.InStroke;
  }

  TShxPolylines *AsPolylines() override { return this; }

  void AddPoints(std::span<const TShxPathPoint> APoints) override
  {
    TEnd End;
    Open(End, APoints.size());
    for (const TShxPathPoint &P : APoints)
      Append(End, P.X, P.Y, P.PenDown);
    Close(End);
  }

  std::size_t StrokeCount() const { return FStarts.size(); }
  std::span<const TPoint> Stroke(std::size_t AIndex) const
  {
    const std::size_t Start = FStarts[AIndex].At;
    const std::size_t End = AIndex + 1 < FStarts.size() ? FStarts[AIndex + 1].At : FPoints.size();
    return {FPoints.data() + Start, End - Start};
  }
  // Every stroke's points one after the other.
  std::span<const TPoint> Points() const { return {FPoints.data(), FPoints.size()}; }
  void Clear()
  {
    FPoints.SetSize(0);
    FStarts.SetSize(0);
    FOpen = false;
  }

private:
  TFlatArray<TPoint> FPoints;
  TFlatArray<TStart> FStarts;
  TPoint FPen{0.0, 0.0};
  bool FOpen = false;
};

// Sets the isotropic mapping of AMapInfo on the canvas, in GDI's order
// (mode, window extents, viewport extents, viewport origin); returns the
// mapping mode that was in force before.
int ApplyMapInfo(TCanvas &ACanvas, const TMapInfo &AMapInfo);

// Rounds to the nearest device coordinate, halves to even, kept in the
// range of an int.
inline int RoundToPixel(double AValue)
{
  if (AValue > 2147483647.0)
    return 2147483647;
  if (AValue < -2147483648.0)
    return -2147483647 - 1;
#if defined(__SSE2__)
  // The conversion rounds as the current mode says: to nearest, halves to
  // even, as nearbyint does, without a call into the library.
  return _mm_cvtsd_si32(_mm_set_sd(AValue));
#else
  return int(std::nearbyint(AValue));
#endif
}

// The dotted extents rectangle around (AXmin, AYmin)-(AXmax, AYmax), in
// font units under AMapInfo, with a pen of AWidth in AColor; the pen is
// left solid and black.
void DrawExtentsRect(TCanvas &ACanvas, const TMapInfo &AMapInfo, double AXmin, double AXmax,
                     double AYmin, double AYmax, TColor AColor, int AWidth = 1);

// A canvas that draws nothing: keeps the pen and mapping state only.
// The measuring pass (CalcBounds) uses it when no other scratch surface
// has been provided; with the screen's resolution its results equal those
// of drawing on a real bitmap, since drawing never feeds back into extents.
class TNullCanvas : public TCanvas {
public:
  explicit TNullCanvas(int APixelsPerInch = 96) : FPixelsPerInch(APixelsPerInch) {}
  void MoveTo(int, int) override {}
  void LineTo(int, int) override {}
  void SetPixel(int, int, TColor) override {}
  TColor PenColor() const override { return FPenColor; }
  void SetPenColor(TColor AColor) override { FPenColor = AColor; }
  int PenWidth() const override { return FPenWidth; }
  void SetPenWidth(int AWidth) override { FPenWidth = AWidth; }
  TPenStyle PenStyle() const override { return FPenStyle; }
  void SetPenStyle(TPenStyle AStyle) override { FPenStyle = AStyle; }
  int PixelsPerInchX() const override { return FPixelsPerInch; }
  int SetMapMode(int AMode) override
  {
    int Old = FMapMode;
    FMapMode = AMode;
    return Old;
  }
  void SetWindowExt(int, int) override {}
  void SetViewportExt(int, int) override {}
  void SetViewportOrg(int, int) override {}

private:
  int FPixelsPerInch;
  TColor FPenColor = clBlack;
  int FPenWidth = 1;
  TPenStyle FPenStyle = TPenStyle::psSolid;
  int FMapMode = MM_TEXT;
};

// Where CalcBounds gets its scratch surface of AWidth x AHeight pixels at
// the screen's resolution. The default gives a TNullCanvas at 96 pixels per
// inch; a program with a display installs a factory that knows the screen.
using TScratchCanvasFactory = std::function<std::unique_ptr<TCanvas>(int AWidth, int AHeight)>;
void SetScratchCanvasFactory(TScratchCanvasFactory AFactory);
std::unique_ptr<TCanvas> CreateScratchCanvas(int AWidth, int AHeight);
