// SPDX-License-Identifier: MIT
#include "CliPicture.h"

#include "QtCanvas.h"
#include "ShxError.h"
#include "ShxFileIo.h"

#include <QImage>
#include <QPainter>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

// Turns a caller's paint function into a PNG or SVG file. For PNG, WritePicture runs the function
// once per strip on a QImage, and the writer turns the strip's rows into palette indices and
// deflates them; for SVG it runs it once on a surface that appends markup to a string. Either way
// the finished bytes reach SaveBytes last, so an exception while painting leaves the output file
// untouched. These two limits are shared by the whole process and read at the time of use.
long long StripPixels = PngStripPixels;
long long SvgPathBytes = MaxSvgPathBytes;

// In one step, and with the system's reason on failure ("No space left on
// device").
void SaveBytes(const std::string &AFileName, const std::string &ABytes)
{
  try {
    WriteFileAtomically(AFileName, ABytes, TWriteMode::wmReplace);
  } catch (const EShxFileError &E) {
    throw EShxError("cannot write " + AFileName + ": " + E.Reason());
  }
}

// --- PNG ------------------------------------------------------------------

void PutU32(std::string &AOut, std::uint32_t AValue)
{
  // Most significant byte first, as PNG stores its integers: 0x01020304 becomes 01 02 03 04.
  AOut += char(AValue >> 24);
  AOut += char(AValue >> 16);
  AOut += char(AValue >> 8);
  AOut += char(AValue);
}

// The length field counts the data alone, while the checksum covers type and data, so Start is
// taken after the length is written. Empty data still gives a valid chunk: length 0 and a checksum
// over the four type letters.
void PutChunk(std::string &AOut, const char *AType, const std::string &AData)
{
  PutU32(AOut, std::uint32_t(AData.size()));
  const std::size_t Start = AOut.size();
  AOut.append(AType, 4);
  AOut += AData;
  const uLong Crc =
      crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef *>(AOut.data() + Start),
            uInt(AOut.size() - Start));
  PutU32(AOut, std::uint32_t(Crc));
}

// --- The strip surface of a PNG ----------------------------------------------

class TPngStrip : public TPictureSurface {
public:
  TPngStrip(QImage &AImage, int ATop, int ADpi)
      : FPainter(&AImage), FCanvas(&FPainter, ADpi), FTop(ATop), FBottom(ATop + AImage.height())
  {}
  TCanvas &Canvas() override { return FCanvas; }
  int Top() const override { return FTop; }
  int Bottom() const override { return FBottom; }
  void Frame(const QRectF &ARect, double ARadius, const QColor &AColor) override
  {
    FPainter.setRenderHint(QPainter::Antialiasing, true);
    FPainter.setPen(AColor);
    FPainter.setBrush(Qt::NoBrush);
    // Frames and labels come in picture coordinates, while the painter works in strip rows: with
    // FTop 992, a frame at y 1000 is drawn at row 8.
    FPainter.drawRoundedRect(ARect.translated(0, -FTop), ARadius, ARadius);
  }
  void Label(const QRect &ARect, const QString &AText, const QFont &AFont,
             const QColor &AColor) override
  {
    FPainter.setPen(AColor);
    FPainter.setFont(AFont);
    FPainter.drawText(ARect.translated(0, -FTop), Qt::AlignHCenter | Qt::AlignTop, AText);
  }

private:
  // FPainter must stay declared before FCanvas: members are built in this order and the canvas is
  // given the painter's address.
  QPainter FPainter;
  TQtCanvas FCanvas;
  int FTop;
  int FBottom;
};

// --- SVG ------------------------------------------------------------------

std::string SvgColor(TColor AColor)
{
  char Buffer[8];
  std::snprintf(Buffer, sizeof Buffer, "#%02x%02x%02x", ColorRed(AColor), ColorGreen(AColor),
                ColorBlue(AColor));
  return Buffer;
}

std::string SvgColor(const QColor &AColor)
{
  return SvgColor(RGBColor(std::uint8_t(AColor.red()), std::uint8_t(AColor.green()),
                           std::uint8_t(AColor.blue())));
}

// Works on UTF-8 bytes. Bytes from 0x80 up pass unchanged, so multi-byte characters stay whole;
// the unsigned cast is needed because a signed char would make them negative and drop them.
// Control characters, tab and newline included, are left out.
std::string XmlEscaped(const QString &AText)
{
  std::string Out;
  for (char C : AText.toStdString()) {
    if (C == '&')
      Out += "&amp;";
    else if (C == '<')
      Out += "&lt;";
    else if (C == '>')
      Out += "&gt;";
    else if (C == '"')
      Out += "&quot;";
    else if (static_cast<unsigned char>(C) >= 0x20)
      Out += C;
  }
  return Out;
}

// The font core's canvas as SVG paths: the mapping applied as the Qt
// canvas applies it, one <path> per run of the pen in its colour, width
// and style. The pixel set after each line adds nothing: a run of length
// zero (a dot) is drawn by its square cap.
class TSvgSurface : public TPictureSurface, public TCanvas {
public:
  TSvgSurface(std::string &AOut, int AHeight, int ADpi) : FOut(AOut), FHeight(AHeight), FDpi(ADpi)
  {}
  ~TSvgSurface() override = default;

  TCanvas &Canvas() override { return *this; }
  int Top() const override { return 0; }
  int Bottom() const override { return FHeight; }
  void Frame(const QRectF &ARect, double ARadius, const QColor &AColor) override
  {
    // An open path is still inside its d attribute, so it has to be closed before another element
    // is written.
    EndRun();
    char Buffer[160];
    // The enclosing group shifts everything by half a unit, which is taken off here: x 8.5 is
    // written as 8 and shown at 8.5 again.
    std::snprintf(Buffer, sizeof Buffer,
                  "<rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" rx=\"%g\" stroke=\"%s\"/>\n",
                  ARect.x() - 0.5, ARect.y() - 0.5, ARect.width(), ARect.height(), ARadius,
                  SvgColor(AColor).c_str());
    FOut += Buffer;
  }
  void Label(const QRect &ARect, const QString &AText, const QFont &AFont,
             const QColor &AColor) override
  {
    EndRun();
    char Buffer[160];
    std::snprintf(Buffer, sizeof Buffer,
                  "<text x=\"%g\" y=\"%d\" font-size=\"%d\" fill=\"%s\" stroke=\"none\" "
                  "text-anchor=\"middle\" dominant-baseline=\"hanging\" "
                  "font-family=\"sans-serif\">",
                  ARect.x() + ARect.width() / 2.0 - 0.5, ARect.y(), AFont.pixelSize(),
                  SvgColor(AColor).c_str());
    FOut += Buffer + XmlEscaped(AText) + "</text>\n";
  }

  void MoveTo(int X, int Y) override
  {
    // A move to where the pen is (a sub-shape's start) keeps the run.
    if (X == FX && Y == FY)
      return;
    // The position is kept in logical units. No new path starts here but at the next LineTo, so
    // several moves in a row write no empty paths.
    FX = X;
    FY = Y;
    EndRun();
  }
  void LineTo(int X, int Y) override
  {
    // The first line of a run writes the start point with M and its end with L; later points need
    // only a space, since SVG repeats the last command. Unscaled, (0,0) to (5,0) to (5,7) gives
    // "M0 0L5 0 5 7".
    if (!FRunOpen) {
      StartRun();
      AddPoint("M", FX, FY);
      FFirstLine = true;
    }
    AddPoint(FFirstLine ? "L" : " ", X, Y);
    FFirstLine = false;
    FX = X;
    FY = Y;
  }
  void SetPixel(int, int, TColor) override {}
  TColor PenColor() const override { return FPenColor; }
  void SetPenColor(TColor AColor) override
  {
    // A path element has one stroke, so a real change ends the run, and setting the same colour
    // again does not split it. The next line opens a new path from the current position. Width and
    // style work the same way.
    if (AColor != FPenColor)
      EndRun();
    FPenColor = AColor;
  }
  int PenWidth() const override { return FPenWidth; }
  void SetPenWidth(int AWidth) override
  {
    if (AWidth != FPenWidth)
      EndRun();
    FPenWidth = AWidth;
  }
  TPenStyle PenStyle() const override { return FPenStyle; }
  void SetPenStyle(TPenStyle AStyle) override
  {
    if (AStyle != FPenStyle)
      EndRun();
    FPenStyle = AStyle;
  }
  int PixelsPerInchX() const override { return FDpi; }
  int SetMapMode(int AMode) override
  {
    const int Old = FMapMode;
    FMapMode = AMode;
    UpdateScales();
    return Old;
  }
  void SetWindowExt(int X, int Y) override
  {
    // UpdateScales divides by the window extents, so zero is replaced by 1.
    FWinExtX = X == 0 ? 1 : X;
    FWinExtY = Y == 0 ? 1 : Y;
    UpdateScales();
  }
  void SetViewportExt(int X, int Y) override
  {
    FVptExtX = X;
    FVptExtY = Y;
    UpdateScales();
  }
  void SetViewportOrg(int X, int Y) override
  {
    FVptOrgX = X;
    FVptOrgY = Y;
  }
  // Does nothing when no run is open, so it can be called before any element. It is public because
  // WritePicture must close the last run.
  void EndRun()
  {
    if (FRunOpen)
      FOut += "\"/>\n";
    FRunOpen = false;
  }

private:
  void UpdateScales()
  {
    FSX = 1.0;
    FSY = 1.0;
    if (FMapMode == MM_ISOTROPIC) {
      FSX = double(FVptExtX) / FWinExtX;
      FSY = double(FVptExtY) / FWinExtY;
      // Both axes take the smaller scale so shapes keep their proportions, and each keeps its sign
      // so that y can point up. A viewport of 200 by -100 over a window of 100 by 100 gives 2 and
      // -1, which become 1 and -1.
      const double M = std::min(std::abs(FSX), std::abs(FSY));
      FSX = std::copysign(M, FSX);
      FSY = std::copysign(M, FSY);
    }
  }
  void StartRun()
  {
    FOut += "<path";
    if (FPenColor != clBlack)
      FOut += " stroke=\"" + SvgColor(FPenColor) + "\"";
    // The pen width is scaled like the drawing but stays at least one pixel: 3 at scale 0.5 gives
    // 2, and 3 at scale 0.1 gives 1.
    const long Width = std::max(1L, std::lround(FPenWidth * std::abs(FSX)));
    // Dots need butt caps: the group's square caps add half a unit at both ends of a dash and
    // would fill the one-unit gaps. A solid line of width 1 writes neither attribute and takes the
    // group's square cap.
    if (FPenStyle == TPenStyle::psDot)
      FOut += " stroke-dasharray=\"1 1\" stroke-linecap=\"butt\"";
    else if (Width > 1)
      FOut += " stroke-width=\"" + std::to_string(Width) + "\" stroke-linecap=\"round\"";
    FOut += " d=\"";
    FRunOpen = true;
  }
  void AddPoint(const char *ACommand, int X, int Y)
  {
    // The scaled offset is rounded first and then added to the origin: Y 7 at scale -1 with origin
    // 100 gives 93.
    const long long DX = FVptOrgX + std::llround(X * FSX);
    const long long DY = FVptOrgY + std::llround(Y * FSY);
    const std::size_t Before = FOut.size();
    FOut += ACommand;
    FOut += std::to_string(DX);
    FOut += ' ';
    FOut += std::to_string(DY);
    // The count runs over the whole picture, not per path, and covers commands and coordinates but
    // not the attributes: "M12 5" adds 5.
    FPathBytes += (long long)(FOut.size() - Before);
    if (FPathBytes > SvgPathBytes)
      throw EShxError("the SVG's path data would pass " + std::to_string(SvgPathBytes) +
                      " bytes; lower --arc-smoothness or draw fewer glyphs, or write a PNG");
  }

  // Belongs to the caller and must outlive the surface.
  std::string &FOut;
  int FHeight;
  int FDpi;
  long long FPathBytes = 0;
  bool FRunOpen = false;
  bool FFirstLine = false;
  int FX = 0, FY = 0;
  TColor FPenColor = clBlack;
  int FPenWidth = 1;
  TPenStyle FPenStyle = TPenStyle::psSolid;
  int FMapMode = MM_TEXT;
  int FWinExtX = 1, FWinExtY = 1, FVptExtX = 1, FVptExtY = 1, FVptOrgX = 0, FVptOrgY = 0;
  double FSX = 1.0, FSY = 1.0;
};

} // namespace

void SetPictureLimitsForTesting(long long AStripPixels, long long ASvgPathBytes)
{
  StripPixels = AStripPixels > 0 ? AStripPixels : PngStripPixels;
  SvgPathBytes = ASvgPathBytes > 0 ? ASvgPathBytes : MaxSvgPathBytes;
}

// --- TIndexedPngWriter ---------------------------------------------------------

struct TIndexedPngWriter::TState {
  int Width = 0;
  int Height = 0;
  int Dpi = 96;
  int RowsAdded = 0;
  // Zeroed because deflateInit reads the allocator fields; null there selects zlib's own
  // allocation.
  z_stream Zip{};
  std::string Compressed;
  std::vector<QRgb> Palette;
  std::unordered_map<QRgb, std::uint8_t> Index;
  std::vector<unsigned char> Row;

  // Indices are handed out in the order colours first appear. The palette stops at 256 entries, so
  // an index fits in a byte.
  std::uint8_t IndexOf(QRgb AColor)
  {
    auto It = Index.find(AColor);
    if (It != Index.end())
      return It->second;
    std::uint8_t I;
    if (Palette.size() < 256) {
      I = std::uint8_t(Palette.size());
      Palette.push_back(AColor);
    } else {
      // More colours than a palette holds: the nearest one stands in.
      long Best = -1;
      I = 0;
      for (std::size_t K = 0; K < Palette.size(); ++K) {
        const long DR = qRed(Palette[K]) - qRed(AColor), DG = qGreen(Palette[K]) - qGreen(AColor),
                   DB = qBlue(Palette[K]) - qBlue(AColor);
        // Squared distance in RGB; on a tie the earlier entry wins. For red 10, an entry with red
        // 12 (distance 4) beats one with red 0 (distance 100).
        const long D = DR * DR + DG * DG + DB * DB;
        if (Best < 0 || D < Best) {
          Best = D;
          I = std::uint8_t(K);
        }
      }
    }
    Index.emplace(AColor, I);
    return I;
  }

  // zlib may hold input back, so a call can add nothing to Compressed until a later one. A full
  // buffer means more output may be waiting, hence another round. Z_BUF_ERROR is let through, as
  // it only says that such a round had nothing left to do.
  void Deflate(const unsigned char *AData, std::size_t ASize, int AFlush)
  {
    Zip.next_in = const_cast<Bytef *>(AData);
    Zip.avail_in = uInt(ASize);
    unsigned char Buffer[65536];
    do {
      Zip.next_out = Buffer;
      Zip.avail_out = sizeof Buffer;
      if (deflate(&Zip, AFlush) == Z_STREAM_ERROR)
        throw EShxError("cannot compress the PNG image");
      Compressed.append(reinterpret_cast<char *>(Buffer), sizeof Buffer - Zip.avail_out);
    } while (Zip.avail_out == 0 || (AFlush == Z_FINISH && Zip.avail_in > 0));
  }
};

TIndexedPngWriter::TIndexedPngWriter(int AWidth, int AHeight, int ADpi) : F(new TState)
{
  F->Width = AWidth;
  F->Height = AHeight;
  F->Dpi = ADpi;
  F->Row.resize(std::size_t(AWidth) + 1);
  if (deflateInit(&F->Zip, Z_DEFAULT_COMPRESSION) != Z_OK) {
    // The destructor does not run when a constructor throws, so the state is freed here.
    delete F;
    throw EShxError("cannot compress the PNG image");
  }
}

TIndexedPngWriter::~TIndexedPngWriter()
{
  // The stream lives inside the state, so it is ended first. This also frees it when painting
  // failed and Finish was not reached.
  deflateEnd(&F->Zip);
  delete F;
}

int TIndexedPngWriter::PaletteSize() const
{
  return int(F->Palette.size());
}

// ARows must have 32-bit pixels and be at least Width wide, since the row length is taken from the
// writer and not from the image.
void TIndexedPngWriter::AddRows(const QImage &ARows, int AFirst, int ACount)
{
  for (int Y = AFirst; Y < AFirst + ACount; ++Y) {
    const QRgb *Pixels = reinterpret_cast<const QRgb *>(ARows.constScanLine(Y));
    F->Row[0] = 0; // filter: none, the choice for indexed images
    QRgb Last = 0;
    std::uint8_t LastIndex = 0;
    bool HaveLast = false;
    for (int X = 0; X < F->Width; ++X) {
      // The top byte of an RGB32 pixel carries no colour; setting it keeps equal colours from
      // getting separate entries.
      const QRgb C = Pixels[X] | 0xFF000000u;
      // Neighbouring pixels of one colour share a single lookup.
      if (!HaveLast || C != Last) {
        Last = C;
        LastIndex = F->IndexOf(C);
        HaveLast = true;
      }
      F->Row[std::size_t(X) + 1] = LastIndex;
    }
    F->Deflate(F->Row.data(), F->Row.size(), Z_NO_FLUSH);
    ++F->RowsAdded;
  }
}

// Call it once, after the last row, because it ends the compressed stream. PLTE has to precede
// IDAT, but the palette is complete only after the last row, which is why the compressed data is
// held until now.
std::string TIndexedPngWriter::Finish()
{
  F->Deflate(nullptr, 0, Z_FINISH);
  std::string Out("\x89PNG\r\n\x1a\n", 8);
  std::string Header;
  PutU32(Header, std::uint32_t(F->Width));
  PutU32(Header, std::uint32_t(F->Height));
  Header += char(8); // bits per index
  Header += char(3); // colour type: palette
  // Compression method, filter method and interlacing; 0 in the last means not interlaced.
  Header += char(0);
  Header += char(0);
  Header += char(0);
  PutChunk(Out, "IHDR", Header);
  std::string Phys;
  // pHYs counts pixels per metre: 96 dpi gives 3779.53, stored as 3780.
  const std::uint32_t PerMetre = std::uint32_t(std::lround(F->Dpi / 0.0254));
  PutU32(Phys, PerMetre);
  PutU32(Phys, PerMetre);
  Phys += char(1);
  PutChunk(Out, "pHYs", Phys);
  std::string Palette;
  for (QRgb C : F->Palette) {
    Palette += char(qRed(C));
    Palette += char(qGreen(C));
    Palette += char(qBlue(C));
  }
  // A PLTE chunk needs at least one entry, so a picture without rows gets white.
  if (Palette.empty())
    Palette.assign(3, char(255));
  PutChunk(Out, "PLTE", Palette);
  // Readers join the IDAT chunks into one stream, so the cuts may fall anywhere: 2.5 MiB makes
  // three chunks.
  constexpr std::size_t ChunkSize = 1 << 20;
  for (std::size_t I = 0; I < F->Compressed.size(); I += ChunkSize)
    PutChunk(Out, "IDAT", F->Compressed.substr(I, ChunkSize));
  PutChunk(Out, "IEND", std::string());
  return Out;
}

void WritePicture(const std::string &AFileName, TOutputFormat AFormat, int AWidth, int AHeight,
                  int ADpi, const std::string &ATitle, const TPaintFunc &APaint)
{
  if (AFormat == TOutputFormat::Png) {
    TIndexedPngWriter Png(AWidth, AHeight, ADpi);
    // At the default limit a width of 1000 gives up to 4000 rows and a width of 65535 gives 61. At
    // least one row is painted however wide the picture is; AHeight must be 1 or more for the
    // clamp to hold.
    const int StripRows = int(std::clamp<long long>(StripPixels / std::max(1, AWidth), 1, AHeight));
    // Each strip is painted with a few rows more on either side, which are
    // then dropped: antialiased edges come out as in one whole picture.
    constexpr int Overlap = 8;
    for (int Top = 0; Top < AHeight; Top += StripRows) {
      const int Bottom = std::min(AHeight, Top + StripRows);
      const int PaintTop = std::max(0, Top - Overlap);
      const int PaintBottom = std::min(AHeight, Bottom + Overlap);
      QImage Strip(AWidth, PaintBottom - PaintTop, QImage::Format_RGB32);
      if (Strip.isNull())
        throw EShxError("cannot make a picture strip of " + std::to_string(AWidth) + " x " +
                        std::to_string(PaintBottom - PaintTop) + " pixels");
      Strip.fill(Qt::white);
      {
        // The inner block ends the painter before the strip's pixels are read and the image goes
        // away.
        TPngStrip Surface(Strip, PaintTop, ADpi);
        APaint(Surface);
      }
      // Skips the overlap above the strip: rows 400 to 799 of a 1000-row picture are painted as
      // 392 to 807, and 400 rows are taken from row 8 on.
      Png.AddRows(Strip, Top - PaintTop, Bottom - Top);
    }
    SaveBytes(AFileName, Png.Finish());
    return;
  }
  std::string Svg;
  char Head[512];
  // The size is in millimetres while the viewBox keeps pixels as units: 960 pixels at 96 dpi are
  // 254 mm.
  std::snprintf(Head, sizeof Head,
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"%gmm\" "
                "height=\"%gmm\" viewBox=\"0 0 %d %d\">\n",
                AWidth * 25.4 / ADpi, AHeight * 25.4 / ADpi, AWidth, AHeight);
  Svg += Head;
  Svg += "<title>" + XmlEscaped(QString::fromStdString(ATitle)) +
         "</title>\n<desc>Drawn by glyphwell-cli</desc>\n";
  // Pixel (x, y) of a PNG covers x..x+1: its centre is half a unit in.
  Svg += "<g transform=\"translate(0.5 0.5)\" fill=\"none\" stroke=\"#000000\" "
         "stroke-linecap=\"square\" stroke-linejoin=\"round\">\n";
  {
    TSvgSurface Surface(Svg, AHeight, ADpi);
    APaint(Surface);
    // No later call closes the last run; without this the closing tags would land inside its d
    // attribute.
    Surface.EndRun();
  }
  Svg += "</g>\n</svg>\n";
  SaveBytes(AFileName, Svg);
}

namespace {

void QuietHandler(QtMsgType AType, const QMessageLogContext &, const QString &AMessage)
{
  if (AType == QtCriticalMsg || AType == QtFatalMsg)
    std::fprintf(stderr, "%s\n", qPrintable(AMessage));
}

} // namespace

// Handlers are restored from FPrevious, so nested objects must end in reverse order of creation.
TQuietQtWarnings::TQuietQtWarnings() : FPrevious(qInstallMessageHandler(QuietHandler)) {}

TQuietQtWarnings::~TQuietQtWarnings()
{
  qInstallMessageHandler(FPrevious);
}

std::unique_ptr<QGuiApplication> EnsureGuiApplication()
{
  // Null tells the caller that an application exists already and is not theirs to own.
  if (QCoreApplication::instance())
    return nullptr;
  // Must happen before the application is constructed, which is when Qt picks its platform. A
  // platform set by the user is kept.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Static because QGuiApplication keeps referring to argc and argv for as long as it lives, which
  // is beyond this call.
  static int Argc = 1;
  static char Name[] = "glyphwell-cli";
  static char *Argv[] = {Name, nullptr};
  return std::make_unique<QGuiApplication>(Argc, Argv);
}
