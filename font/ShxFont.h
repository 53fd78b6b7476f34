// SPDX-License-Identifier: MIT
// The in-memory shape font: an owning list of shapes with the font's header
// values and drawing settings, the SHX reader, the shape-code interpreter,
// font-level drawing and the SHP text output. Standard C++ only; everything
// platform-bound goes through TCanvas.
#pragma once

#include "ShxCanvas.h"
#include "ShxDecoder.h"
#include "ShxLimits.h"
#include "ShxError.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum TShxFontKind { fkShpFont = 0, fkUniFont = 1, fkBigFont = 2, fkUnknown = 3 };

// Entries 0..14: special codes of those numbers; entry 15: vector bytes.
using TCodeArray = std::array<bool, 16>;
using PCodeArray = TCodeArray *;

// Deepest chain of sub-shape calls (code 7) one drawing may make; a shape
// that calls itself, directly or through others, stops here with an error.
constexpr int MaxSubShapeDepth = 64;

// Most steps one glyph run may take: every command executed, every operand
// pair or triple of codes 9 and 13 walked and every point plotted counts
// one, over the shape and all the sub-shapes it calls. The nesting limit
// bounds depth but not breadth: a shape calling a shape that calls a shape
// ... many times each multiplies the work, and one arc at the highest
// smoothness plots 20000 points. A run that goes past this stops with an
// error. Operations over many characters (DrawText, DrawGridChars,
// CalcBounds) give each character its own allowance. A font's
// DrawStepLimit starts here; the fuzz targets lower it to run faster.
constexpr int MaxDrawSteps = 2000000;

// Most steps all the glyph runs of one operation over a font may take
// together: measuring every glyph, drawing a sheet of them, checking,
// exporting or converting a font, a text with its companion. The per-glyph
// limit bounds one run; without this a font of thousands of glyphs, each
// running up to that limit, holds an operation for minutes. The largest
// whole-font need of the real fonts and the test corpora, at the highest
// arc smoothness, is about 1/26 of this (docs/development.md).
constexpr std::int64_t DefaultFontSteps = 200000000;

// What the budget counts for each shape run (a glyph's own, and each
// sub-shape or primitive it calls) besides its steps: a run costs about as
// much time as this many plain steps, so that a font of nothing but calls
// is bounded in time as one of plain steps.
constexpr int ShapeRunSteps = 32;

// Raised when an operation's step budget is spent or a stop was asked for:
// what was drawn or measured before stays.
class EShxStepBudget : public EShxError {
public:
  using EShxError::EShxError;
};

// The steps one operation over a font may still take (see DefaultFontSteps),
// spent by every glyph run it makes, whether the run ends or fails: its
// steps, and ShapeRunSteps for each shape run in it. Each
// glyph run may take the per-glyph limit or what is left, whichever is less;
// a run that reaches what is left, or starts when nothing is left, raises
// EShxStepBudget naming the font. The operation owns it and sets it on the
// fonts it draws with (TStepBudgetScope). RequestStop may be called from
// another thread: the next glyph run does not start.
class TStepBudget {
public:
  explicit TStepBudget(std::int64_t ALimit = DefaultFontSteps) : FLimit(ALimit < 1 ? 1 : ALimit) {}
  TStepBudget(const TStepBudget &) = delete;
  TStepBudget &operator=(const TStepBudget &) = delete;

  std::int64_t Limit() const { return FLimit; }
  std::int64_t Used() const { return FUsed.load(std::memory_order_relaxed); }
  std::int64_t Left() const
  {
    const std::int64_t Used = this->Used();
    return Used < FLimit ? FLimit - Used : 0;
  }
  bool Spent() const { return Used() >= FLimit; }
  void Spend(std::int64_t ASteps) { FUsed.fetch_add(ASteps, std::memory_order_relaxed); }
  void RequestStop() { FStop.store(true, std::memory_order_relaxed); }
  bool StopRequested() const { return FStop.load(std::memory_order_relaxed); }
  // Whether a glyph run may not start: spent, or a stop asked for.
  bool Ended() const { return Spent() || StopRequested(); }

private:
  std::int64_t FLimit;
  std::atomic<std::int64_t> FUsed{0};
  std::atomic<bool> FStop{false};
};

// Most entries the position stack keeps. Well-formed fonts pop what they
// push; a font that does not leaves entries behind on every run. At the
// limit a push drops the oldest entry, so memory stays bounded and no later
// drawing, of this font or another, fails for what an earlier one left.
constexpr int MaxPositionStackCount = 65536;

// Largest finite double: the value of empty extents.
constexpr double MaxDouble = 1.7976931348623157e308;

// Grows extents by a point; each of the four comparisons on its own, so
// the first point of empty extents sets all four.
inline void ExtendExtents(double &AXmin, double &AXmax, double &AYmin, double &AYmax, double AX,
                          double AY)
{
  if (AX < AXmin)
    AXmin = AX;
  if (AX > AXmax)
    AXmax = AX;
  if (AY < AYmin)
    AYmin = AY;
  if (AY > AYmax)
    AYmax = AY;
}

class TShxFont;
class TShxRun;

// A glyph a pass over a font could not run: its list position and the
// font's message.
struct TShxGlyphError {
  int Index = -1;
  std::string Message;
};

// How far a measuring pass (TShxFont::MeasureBounds) got: the list
// positions First..Next-1 were run (each shape then holds its extents,
// unless it failed), Next..Count-1 were not. Stopped: the budget was spent
// or a stop was asked for before Next; Message then says which.
struct TShxMeasureResult {
  int Next = 0;
  int Count = 0;
  bool Stopped = false;
  std::string Message;
  std::vector<TShxGlyphError> Failures;
};
struct TShxDrawSettings;

// Text bytes First..Last of a big font start a two-byte character code.
struct TEscapeRange {
  Word First = 0;
  Word Last = 0;
  bool operator==(const TEscapeRange &) const = default;
};

// One character of a text drawn with a big font and its companion primary
// font: a code of the big font (Big) or of the primary font, the CAD lines
// in force over it (bit 0 underline, bit 1 overline), and whether it stands
// for a character no font has (Missing: a small box is drawn, Code unused).
struct TTextChar {
  Word Code = 0;
  bool Big = false;
  std::uint8_t Lines = 0;
  bool Missing = false;
  bool operator==(const TTextChar &) const = default;
};

// One saved pen position of special codes 5 and 6.
class TPosition {
public:
  TPosition(double AX, double AY) : FX(AX), FY(AY) {}
  double X() const { return FX; }
  double Y() const { return FY; }

private:
  double FX;
  double FY;
};

// Last in, first out. Holds at most MaxPositionStackCount entries,
// dropping the oldest beyond that. A font draws with the process-wide
// stack (PositionStack) unless given its own: the drawings of one program
// run share it, so a position one leaves behind is what a later code 6
// pops first.
class TPositionStack {
public:
  TPosition &Push(const TPosition &APosition);
  TPosition Pop();
  const TPosition &Peek() const;
  int Count() const { return int(FItems.size()); }
  void Clear() { FItems.clear(); }

private:
  std::deque<TPosition> FItems;
};

// A shape's definition bytes: a loaded shape's point into its font's file
// bytes (no copy, no block of its own); bytes that are set or changed, and
// those of a copy, are held here.
class TGlyphStore {
public:
  TGlyphStore() = default;
  TGlyphStore(const TGlyphStore &AOther) { Copy(AOther.FData, AOther.FLength); }
  TGlyphStore &operator=(const TGlyphStore &AOther)
  {
    if (this != &AOther)
      Copy(AOther.FData, AOther.FLength);
    return *this;
  }

  const Byte *Data() const { return FData; }
  std::size_t Size() const { return FLength; }
  Byte operator[](std::size_t AIndex) const { return FData[AIndex]; }
  // Points at bytes someone else keeps alive.
  void View(const Byte *AData, std::size_t ASize)
  {
    FOwn.reset();
    FData = AData;
    FLength = std::uint32_t(ASize);
  }
  // The bytes made the store's own, for changing them.
  Byte *Own()
  {
    if (!FOwn || FData != FOwn.get())
      Copy(FData, FLength);
    return FOwn.get();
  }
  void Resize(std::size_t ASize)
  {
    auto Bytes = std::make_unique<Byte[]>(ASize ? ASize : 1);
    if (FLength)
      std::memcpy(Bytes.get(), FData, ASize < FLength ? ASize : FLength);
    Adopt(std::move(Bytes), ASize);
  }
  void Assign(const std::vector<Byte> &ABytes) { Copy(ABytes.data(), ABytes.size()); }

private:
  void Copy(const Byte *AData, std::size_t ASize)
  {
    auto Bytes = std::make_unique_for_overwrite<Byte[]>(ASize ? ASize : 1);
    if (ASize)
      std::memcpy(Bytes.get(), AData, ASize);
    Adopt(std::move(Bytes), ASize);
  }
  void Adopt(std::unique_ptr<Byte[]> ABytes, std::size_t ASize)
  {
    FOwn = std::move(ABytes);
    FData = FOwn.get();
    FLength = std::uint32_t(ASize);
  }

  const Byte *FData = nullptr;
  std::uint32_t FLength = 0;
  std::unique_ptr<Byte[]> FOwn;
};

class TShxShape {
public:
  TShxShape(TShxFont *AFont, Word ANumber, Word ABytesCount)
      : FFont(AFont), FNumber(ANumber), FBytesCount(ABytesCount)
  {}
  // Shapes the reader makes live in blocks their font holds; deleting one
  // runs its destructor and leaves the memory to the font.
  void operator delete(TShxShape *AShape, std::destroying_delete_t);
  void operator delete(void *AMemory) { ::operator delete(AMemory); }

  Word Number() const { return FNumber; }
  void SetNumber(Word AValue);
  Word BytesCount() const { return FBytesCount; }
  void SetBytesCount(Word AValue) { FBytesCount = AValue; }
  // The name decoded from the font's single-byte code page, as UTF-8.
  const std::string &Name() const { return FName.Get(); }
  void SetName(const std::string &AValue) { FName.Set(AValue); }
  Word GlyphLength() const { return Word(FGlyph.Size()); }
  void SetGlyphLength(Word AValue) { FGlyph.Resize(AValue); }
  // Not range-checked: AIndex must lie in 0..GlyphLength-1.
  Byte Glyph(int AIndex) const { return FGlyph[std::size_t(AIndex)]; }
  void SetGlyph(int AIndex, Byte AValue) { FGlyph.Own()[std::size_t(AIndex)] = AValue; }
  // A copy of the definition bytes.
  std::vector<Byte> GlyphBytes() const { return {FGlyph.Data(), FGlyph.Data() + FGlyph.Size()}; }
  // The definition bytes in place, valid until the shape's bytes change or
  // the font it was loaded into loads or clears.
  std::span<const Byte> GlyphView() const { return {FGlyph.Data(), FGlyph.Size()}; }
  void SetGlyphBytes(const std::vector<Byte> &ABytes) { FGlyph.Assign(ABytes); }
  TShxFont *Font() const { return FFont; }
  // Where the record starts in a big font file (its data order); 0 for the
  // shapes of the other kinds and for shapes not read from a file.
  std::uint32_t FileOffset() const { return FFileOffset; }
  void SetFileOffset(std::uint32_t AValue) { FFileOffset = AValue; }

  // Runs the definition from (AX, AY) at AScale as a drawing of its own;
  // on return (AX, AY) is the end point. ACanvas may be null: then only
  // the extents are computed.
  void DrawToCanvas(TCanvas *ACanvas, double &AX, double &AY, double AScale);
  // The extents the last completed run left (see TShxRun).
  void GetBounds(double &AXmin, double &AXmax, double &AYmin, double &AYmax) const;
  // What a run leaves: the drawing's extents up to the end of this shape.
  void SetBounds(double AXmin, double AXmax, double AYmin, double AYmax)
  {
    FXmin = AXmin;
    FXmax = AXmax;
    FYmin = AYmin;
    FYmax = AYmax;
  }

  // SHP source text of the definition (CR LF line ends).
  std::string GetGlyphDefinition(Byte AMaxStrLen) const;
  // Which special codes (0..14) and whether vector bytes (15) occur.
  void GetIncludedCodes(PCodeArray ACodes) const;

private:
  friend class TShxFont;

  TShxFont *FFont;
  Word FNumber;
  Word FBytesCount;
  std::uint32_t FFileOffset = 0;
  // Made by the reader in its font's shape blocks, not on its own; a copy
  // is not, and assigning to a shape leaves where it lives as it was.
  struct TBlockMark {
    bool InBlock = false;
    TBlockMark() = default;
    TBlockMark(const TBlockMark &) {}
    TBlockMark &operator=(const TBlockMark &) { return *this; }
  } FInFontBlock;
  TGlyphStore FGlyph;
  // Most glyphs have no name: an empty one takes no room beyond a pointer.
  class TShapeName {
  public:
    TShapeName() = default;
    TShapeName(const TShapeName &AOther) { Set(AOther.Get()); }
    TShapeName &operator=(const TShapeName &AOther)
    {
      if (this != &AOther)
        Set(AOther.Get());
      return *this;
    }
    const std::string &Get() const
    {
      static const std::string Empty;
      return FText ? *FText : Empty;
    }
    void Set(const std::string &AValue)
    {
      if (AValue.empty())
        FText.reset();
      else if (FText)
        *FText = AValue;
      else
        FText = std::make_unique<std::string>(AValue);
    }

  private:
    std::unique_ptr<std::string> FText;
  } FName;
  double FXmin = 0.0;
  double FXmax = 0.0;
  double FYmin = 0.0;
  double FYmax = 0.0;
};

class TShxFont {
public:
  TShxFont();
  TShxFont(const TShxFont &) = delete;
  TShxFont &operator=(const TShxFont &) = delete;

  // The owning list of shapes.
  int Add(std::unique_ptr<TShxShape> AShape);
  void Insert(int AIndex, std::unique_ptr<TShxShape> AShape);
  int Count() const { return int(FShapes.size()); }
  void Clear();
  void Delete(int AIndex);
  // Out-of-range positions raise "List index out of bounds (%d)".
  TShxShape &Shapes(int AIndex) const;
  void SetShapes(int AIndex, std::unique_ptr<TShxShape> AShape);
  TShxShape &GetShape(int AIndex) const { return Shapes(AIndex); }
  // Bisection over the list, which is taken to be in ascending order.
  int GetShapeIndex(Word AShapeNumber) const
  {
    // A font whose numbers rise, once its index is made: the count of the
    // numbers below the number's word, plus those below it in its word.
    if (FNumbersValid && !FNumberWords.empty()) [[likely]] {
      const TNumberWord W = FNumberWords[AShapeNumber >> 6];
      const std::uint64_t Bit = std::uint64_t(1) << (AShapeNumber & 63);
      if (!(W.Bits & Bit))
        return -1;
      return int(W.Below) + CountBits(W.Bits & (Bit - 1));
    }
    return FindShapeIndex(AShapeNumber);
  }

  // Reading (fails with EShxError, never returns false).
  bool LoadFromFile(const std::string &AFileName);
  // The same over bytes already in memory; AFileName names the source.
  bool LoadFromBytes(const Byte *AData, std::size_t ASize, const std::string &AFileName);
  // The same over bytes another font was loaded from (its FileBytes),
  // shared rather than copied: the shapes of both point into them, and
  // they live while either font holds them. Loaded bytes are never written
  // (a shape whose bytes change takes its own copy first), so fonts used
  // by different threads may share them.
  bool LoadFromSharedBytes(std::shared_ptr<const Byte[]> AData, std::size_t ASize,
                           const std::string &AFileName);
  // The bytes the font was last loaded from, and how many (null, 0: none).
  const std::shared_ptr<const Byte[]> &FileBytes() const { return FFileBytes; }
  std::size_t FileBytesSize() const { return FFileBytesSize; }
  void ResetFontInfo();

  // SHP output: the whole font as source text, and the file written from it.
  std::string GetShpText() const;
  void ExportToShpFile(const std::string &AFileName) const;

  // Drawing.
  void UpdateScale();
  void UpdatePenWidth();
  void DrawChar(TCanvas *ACanvas, Word ACharNum, int AX, int AY, const TMapInfo &AMapInfo);
  void DrawChar(TCanvas *ACanvas, Word ACharNum, double &AX, double &AY, double AScale,
                const TMapInfo &AMapInfo);
  void DrawText(TCanvas *ACanvas, const std::u16string &AText, int AX, int AY,
                const TMapInfo &AMapInfo);
  void DrawGridChars(TCanvas *ACanvas, int ACols, int AX, int AY, int dX, int dY,
                     const TMapInfo &AMapInfo);
  // A glyph's, or a text's, pen path in font units times AScale, unrounded,
  // into ASink, starting at (AX, AY); the end point is left there. Runs
  // with the font's drawing settings (slant, width factor, mirroring, arc
  // smoothness); the font's extents are reset first and then hold the
  // drawing's, as after the canvas drawings. A glyph the font lacks draws
  // nothing.
  void DrawGlyphPath(TShxPathSink &ASink, Word ACharNum, double AScale, double &AX, double &AY);
  void DrawGlyphPath(TShxPathSink &ASink, Word ACharNum, double AScale = 1.0)
  {
    double X = 0.0, Y = 0.0;
    DrawGlyphPath(ASink, ACharNum, AScale, X, Y);
  }
  void DrawTextPath(TShxPathSink &ASink, const std::u16string &AText, double AScale, double &AX,
                    double &AY);
  // Measures every shape (the line feed left out with SkipLineFeed) in
  // list order, each as a drawing of its own: a shape keeps its extents.
  // Runs within the font's step budget when one is set (SetStepBudget),
  // else within one of DefaultFontSteps; raises the first shape's error,
  // and EShxStepBudget when the budget is spent (the shapes before keep
  // their extents).
  void CalcBounds(bool SkipLineFeed);
  // The same for the shapes at list positions AFirst to AEnd - 1 only, so
  // that a caller can measure a big font in parts.
  void CalcBounds(bool SkipLineFeed, int AFirst, int AEnd);
  // The same pass over the list positions AFirst..ALast-1 (ALast < 0: to
  // the end) within ABudget, for a caller that measures in parts, shows
  // how far it got or stops it from another thread (ABudget.RequestStop).
  // A shape whose run fails is listed in the result and the pass goes on;
  // the pass stops before a shape when the budget is spent or a stop was
  // asked for. Parts of one pass share one budget.
  TShxMeasureResult MeasureBounds(bool SkipLineFeed, TStepBudget &ABudget, int AFirst = 0,
                                  int ALast = -1);
  void GetBounds(double &AXmin, double &AXmax, double &AYmin, double &AYmax) const
  {
    AXmin = FXmin;
    AXmax = FXmax;
    AYmin = FYmin;
    AYmax = FYmax;
  }
  void ExtendFontBounds(double X, double Y) { ExtendExtents(FXmin, FXmax, FYmin, FYmax, X, Y); }
  void ResetBounds();

  // Properties.
  const std::string &FontFileName() const { return FFontFileName; }
  const std::string &FontName() const { return FFontName; }
  // The header record's own name, empty when it has none (FontName is then
  // made from the file name) or the font has no header record.
  const std::string &HeaderName() const { return FHeaderName; }
  TShxFontKind FontKind() const { return FFontKind; }
  bool IsFont() const { return FIsFont; }
  Byte Above() const { return FAbove; }
  Byte Below() const { return FBelow; }
  Byte Modes() const { return FModes; }
  Byte UniEncoding() const { return FUniEncoding; }
  Byte UniType() const { return FUniType; }
  Byte MaxStrLen() const { return FMaxStrLen; }
  // Big fonts: the escape ranges, whether record 0 has the extended form,
  // its character width, the index size and record 0's own bytes (written
  // back by the export as they stand).
  const std::vector<TEscapeRange> &EscapeRanges() const { return FEscapeRanges; }
  void SetEscapeRanges(std::vector<TEscapeRange> AValue) { FEscapeRanges = std::move(AValue); }
  bool IsExtendedBigFont() const { return FExtendedBigFont; }
  Byte CharWidth() const { return FCharWidth; }
  Word TableSize() const { return FTableSize; }
  const std::vector<Byte> &HeaderBytes() const { return FHeaderBytes; }
  // Sets the big font header values as a record 0 of these bytes would.
  void SetBigFontHeader(std::vector<Byte> ABytes);
  // The height a text height is divided by for the scale: Above; for a big
  // font with Above 0 its fallback height (MeasureFallbackAbove), alone and
  // beside a companion alike.
  double ScaleAbove() const
  {
    return FFontKind == fkBigFont && FAbove == 0 ? FFallbackAbove : double(FAbove);
  }
  // Measures a big font's fallback height: the height of its tallest glyph
  // at scale 1, rounded up to whole units, at least 1. The reader calls it
  // on load; call it again after changing a big font's glyphs in memory.
  void MeasureFallbackAbove();
  // The code page of a big font's double-byte codes ("gbk", "big5", ...; see
  // ShxTextLayout.h): guessed on load from what the font can draw, or set.
  // Empty for the other kinds.
  const std::string &CodePage() const { return FCodePage; }
  void SetCodePage(std::string AValue) { FCodePage = std::move(AValue); }
  // While a big font draws paired text: the primary font, where sub-shapes
  // the big font lacks are looked up.
  TShxFont *Companion() const { return FCompanion; }
  // Draws AChars with a primary font and a big font together: each
  // character from its font (Big: the big font), each font scaled by its
  // own ScaleAbove to the text height. Either font may be null (then the
  // other draws every character). Both fonts' settings apply to their own
  // characters; their running extents end as the extents of the whole text
  // (empty when nothing was drawn). A Missing character is a small box of
  // the leading font (the primary, else the big font), and the CAD lines
  // are drawn after the characters, at the leading font's Below and Above
  // (see DrawCadText).
  static void DrawPairedText(TCanvas *ACanvas, TShxFont *APrimary, TShxFont *ABigFont,
                             const std::vector<TTextChar> &AChars, int AX, int AY,
                             const TMapInfo &AMapInfo);
  // Whether AByte starts a two-byte code of this big font.
  bool IsEscapeByte(unsigned AByte) const;
  // A big font's text of single bytes (and 16-bit codes, kept as they are)
  // as character codes: a byte in an escape range joins the byte after it.
  std::u16string MapTextToCodes(const std::u16string &AText) const;
  void SetMaxStrLen(int AValue);
  double Scale() const { return FScale; }
  double Slope() const { return FSlope; }
  int PenWidth() const { return FPenWidth; }
  double TextHeight() const { return FTextHeight; }
  void SetTextHeight(double AValue) { FTextHeight = AValue; }
  double ObliqueAngle() const { return FObliqueAngle; }
  void SetObliqueAngle(double AValue);
  double LineWeight() const { return FLineWeight; }
  void SetLineWeight(double AValue);
  double WidthFactor() const { return FWidthFactor; }
  void SetWidthFactor(double AValue);
  bool Backwards() const { return FBackwards; }
  void SetBackwards(bool AValue) { FBackwards = AValue; }
  bool UpsideDown() const { return FUpsideDown; }
  void SetUpsideDown(bool AValue) { FUpsideDown = AValue; }
  int ArcSmoothness() const { return FArcSmoothness; }
  void SetArcSmoothness(int AValue);
  // Most steps of one glyph run (see MaxDrawSteps); at least 1.
  int DrawStepLimit() const { return FDrawStepLimit; }
  void SetDrawStepLimit(int AValue) { FDrawStepLimit = AValue < 1 ? 1 : AValue; }
  // The budget of the operation under way, which every glyph run of this
  // font spends (see TStepBudget); null: none, each run bounded by the
  // per-glyph limit alone, and the operations over many glyphs
  // (CalcBounds, DrawText, DrawGridChars, DrawTextPath, DrawPairedText)
  // each bounded by a budget of DefaultFontSteps of their own.
  TStepBudget *StepBudget() const { return FStepBudget; }
  void SetStepBudget(TStepBudget *ABudget) { FStepBudget = ABudget; }
  TCanvas *Canvas() const { return FCanvas; }
  // The stack of codes 5 and 6 this font's drawings use: the process-wide
  // PositionStack unless another is set (null sets it back).
  TPositionStack &Positions() const { return *FPositionStack; }
  void SetPositionStack(TPositionStack *AStack);
  // The settings its drawings draw with (ShxRun.h), the pen colour left
  // black: the canvas has that.
  TShxDrawSettings DrawSettings() const;
  // How code 7 reads its operand in this font's definitions.
  TShxCodeForm CodeForm() const
  {
    return FFontKind == fkUniFont   ? TShxCodeForm::Unicode
           : FFontKind == fkBigFont ? TShxCodeForm::BigFont
                                    : TShxCodeForm::Shapes;
  }

private:
  friend class TShxShape;
  class TCanvasGuard;

  void ReadShapeData(class TByteReader &AReader, int AIndex);
  void ReadBigFont(class TByteReader &AReader, std::size_t ASize);
  void TakeHeaderRecord(const std::string &AFileName);
  // The export's first lines for a big font, and the order it writes the
  // shapes in: a big font's data order, else the list's.
  std::string BigFontShpHeader() const;
  std::vector<const TShxShape *> ExportOrder() const;
  void ResetBigFontInfo();
  // A shape made in the font's shape blocks; AMore says how many more the
  // reader is about to make, for the size of a new block.
  std::unique_ptr<TShxShape> NewLoadedShape(Word ANumber, Word ABytesCount, int AMore);
  void LoadFromFileBytes(std::shared_ptr<const Byte[]> AData, std::size_t ASize,
                         const std::string &AFileName);
  void BeginDrawing(TCanvas *ACanvas, const TMapInfo &AMapInfo, int AX, int AY, double &X,
                    double &Y);
  void DrawChar(TShxRun &ARun, Word ACharNum, double &AX, double &AY, double AScale,
                const TMapInfo &AMapInfo);
  // The box of a character no font has, ASize high at most, from (AX, AY);
  // AX moves past it.
  void DrawMissingBox(double &AX, double &AY, double ASize, const TMapInfo &AMapInfo);
  // MeasureBounds; with ARaise a shape's failure ends the pass, raised.
  TShxMeasureResult MeasureBounds(bool SkipLineFeed, TStepBudget &ABudget, int AFirst, int ALast,
                                  bool ARaise);

  // The bytes of the file last loaded, which loaded shapes point into;
  // declared before the list so that the shapes go first.
  std::shared_ptr<const Byte[]> FFileBytes;
  std::size_t FFileBytesSize = 0;
  // Memory of the shapes the reader made, a block per run of shapes.
  std::vector<std::unique_ptr<std::byte[]>> FShapeBlocks;
  std::byte *FShapeBlockNext = nullptr;
  std::byte *FShapeBlockEnd = nullptr;
  std::vector<std::unique_ptr<TShxShape>> FShapes;
  // The shapes' numbers in list order, for the lookup by number: a
  // bisection over them touches a few cache lines where one over the
  // shapes would touch a shape each step. Made again on the first lookup
  // after the list or a number changes.
  mutable std::vector<Word> FNumbers;
  // When the numbers rise strictly (as in every font a compiler writes),
  // which of the 65,536 numbers the font has, 64 to a word, each word with
  // the count of numbers below it, so that a number's place is that count
  // plus the bits below it in its word; else empty.
  struct TNumberWord {
    std::uint64_t Bits;
    std::uint32_t Below;
  };
  mutable std::vector<TNumberWord> FNumberWords;
  mutable bool FNumbersValid = false;
  // GetShapeIndex when the index is not made, or the font is out of order.
  int FindShapeIndex(Word AShapeNumber) const;
  // The number of bits set in AValue, without a call into the compiler's
  // library where the processor's own count is not assumed.
  static int CountBits(std::uint64_t AValue)
  {
    AValue -= (AValue >> 1) & 0x5555555555555555u;
    AValue = (AValue & 0x3333333333333333u) + ((AValue >> 2) & 0x3333333333333333u);
    AValue = (AValue + (AValue >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return int((AValue * 0x0101010101010101u) >> 56);
  }
  std::string FFontFileName;
  std::string FFontName;
  std::string FHeaderName;
  TShxFontKind FFontKind = fkUnknown;
  bool FIsFont = false;
  Byte FAbove = 10;
  Byte FBelow = 3;
  Byte FModes = 0;
  Byte FUniEncoding = 2;
  Byte FUniType = 0;
  Byte FMaxStrLen = 10;
  std::vector<TEscapeRange> FEscapeRanges;
  bool FExtendedBigFont = false;
  Byte FCharWidth = 0;
  Word FTableSize = 0;
  std::vector<Byte> FHeaderBytes;
  double FFallbackAbove = 1.0;
  std::string FCodePage;
  TShxFont *FCompanion = nullptr;
  TCanvas *FCanvas = nullptr;
  double FTextHeight = 5.0;
  double FObliqueAngle = 0.0;
  double FLineWeight = 0.25;
  double FScale = 1.0;
  double FSlope = 0.0;
  int FPenWidth = 1;
  double FXmin = 0.0;
  double FXmax = 0.0;
  double FYmin = 0.0;
  double FYmax = 0.0;
  double FWidthFactor = 1.0;
  bool FBackwards = false;
  bool FUpsideDown = false;
  int FArcSmoothness = 8;
  int FDrawStepLimit = MaxDrawSteps;
  TStepBudget *FStepBudget = nullptr;
  TPositionStack *FPositionStack;
};

// Sets ABudget on AFont (and on ACompanion, when given) for the scope's
// life; the budgets they had before come back at its end.
class TStepBudgetScope {
public:
  TStepBudgetScope(TShxFont &AFont, TStepBudget &ABudget, TShxFont *ACompanion = nullptr)
      : FFont(AFont), FCompanion(ACompanion), FOld(AFont.StepBudget()),
        FOldCompanion(ACompanion ? ACompanion->StepBudget() : nullptr)
  {
    AFont.SetStepBudget(&ABudget);
    if (ACompanion)
      ACompanion->SetStepBudget(&ABudget);
  }
  ~TStepBudgetScope()
  {
    FFont.SetStepBudget(FOld);
    if (FCompanion)
      FCompanion->SetStepBudget(FOldCompanion);
  }
  TStepBudgetScope(const TStepBudgetScope &) = delete;
  TStepBudgetScope &operator=(const TStepBudgetScope &) = delete;

private:
  TShxFont &FFont;
  TShxFont *FCompanion;
  TStepBudget *FOld;
  TStepBudget *FOldCompanion;
};

// An operation over many glyphs of AFont (and ACompanion) without a budget
// of its caller: one of DefaultFontSteps for the scope's life; with one,
// nothing changes.
class TDefaultStepBudget {
public:
  explicit TDefaultStepBudget(TShxFont &AFont, TShxFont *ACompanion = nullptr)
  {
    if (!AFont.StepBudget())
      FScope.emplace(AFont, FBudget,
                     ACompanion && !ACompanion->StepBudget() ? ACompanion : nullptr);
  }

private:
  TStepBudget FBudget;
  std::optional<TStepBudgetScope> FScope;
};

// Kind named by an 8-bit header text, and its display name.
TShxFontKind DetectFontKind(std::string_view AHeader);
std::string FontKindName(TShxFontKind AKind);

// AFileName without its last extension; the folder part stays. A font
// whose header record has no name is named so after its file.
std::string RemoveExtension(const std::string &AFileName);

// A big font's escape ranges as shown: "81-9F, E0-EF" (hexadecimal).
std::string EscapeRangesText(const std::vector<TEscapeRange> &ARanges);

// The octant operand of codes 10 and 11 as SHP text ("-032", "043").
std::string FormatOctantByte(Byte AValue);

// Octant byte of codes 10 and 11: bit 7 clockwise, bits 6..4 start octant,
// bits 2..0 octant count.
void DecodeOctantByte(Byte AValue, Byte &AStartOctant, Byte &AOctantCount, bool &AClockwise);
void CalcOctantArc(double AX, double AY, double ARadius, Byte AStartOctant, Byte AOctantCount,
                   bool AClockwise, double &ACenterX, double &ACenterY, int &AStartAngle,
                   int &ASweep);
void CalcFractionalArc(double AX, double AY, double ARadius, Byte AStartOctant, Byte AOctantCount,
                       Byte AStartOffset, Byte AEndOffset, bool AClockwise, double &ACenterX,
                       double &ACenterY, double &AStartAngle, double &ASweep);
void CalcBulgeArc(double AX, double AY, double ADX, double ADY, double ABulge, double ADivisor,
                  double &ACenterX, double &ACenterY, double &ARadius, double &AStartAngle,
                  double &ASweep, bool &AClockwise);

// Process-wide objects, alive for the whole run.
TPositionStack &PositionStack();
TShxFont &CurrentFont();
