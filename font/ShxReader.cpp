// SPDX-License-Identifier: MIT
// Reading compiled shape files ("AutoCAD-86 shapes 1.0/1.1"), Unicode
// fonts ("AutoCAD-86 unifont 1.0") and big fonts ("AutoCAD-86 bigfont 1.0")
// into a TShxFont.
#include "ShxCodePage.h"
#include "ShxFileIo.h"
#include "ShxFont.h"
#include "ShxTextLayout.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

// Reads forward over the file's bytes as a file would be read: a read of
// more bytes than remain returns what remains; positioning past the end is
// allowed and leaves nothing to read.
class TByteReader {
public:
  TByteReader(const Byte *AData, std::size_t ASize) : FData(AData), FSize(ASize) {}

  void Seek(std::size_t APosition) { FPosition = APosition; }

  // Copies up to ACount bytes into ABuffer; returns how many were copied.
  int Read(Byte *ABuffer, std::size_t ACount)
  {
    std::size_t Left = FPosition < FSize ? FSize - FPosition : 0;
    std::size_t N = ACount < Left ? ACount : Left;
    if (N)
      std::memcpy(ABuffer, FData + FPosition, N);
    FPosition += N;
    return int(N);
  }

  // A view of up to ACount bytes at the current position, then skips them.
  std::size_t Take(std::size_t ACount, const Byte *&AView)
  {
    std::size_t Left = FPosition < FSize ? FSize - FPosition : 0;
    std::size_t N = ACount < Left ? ACount : Left;
    AView = FData + (FPosition < FSize ? FPosition : FSize);
    FPosition += N;
    return N;
  }

private:
  const Byte *FData;
  std::size_t FSize;
  std::size_t FPosition = 0;
};

TShxFontKind DetectFontKind(std::string_view AHeader)
{
  if (AHeader.find("AutoCAD-86 shapes 1.0") != std::string_view::npos ||
      AHeader.find("AutoCAD-86 shapes 1.1") != std::string_view::npos)
    return fkShpFont;
  if (AHeader.find("AutoCAD-86 unifont 1.0") != std::string_view::npos)
    return fkUniFont;
  if (AHeader.find("AutoCAD-86 bigfont 1.0") != std::string_view::npos)
    return fkBigFont;
  return fkUnknown;
}

std::string FontKindName(TShxFontKind AKind)
{
  switch (AKind) {
  case fkShpFont:
    return "Формы";
  case fkUniFont:
    return "Юникод";
  case fkBigFont:
    return "Большой";
  default:
    return "Неизвестный";
  }
}

namespace {

// The largest file any font can be: 65535 records of 65535 bytes each with
// their index entries behind the 30 bytes of a shapes file's header (a
// Unicode font's records carry the same 4 bytes each behind 27; a big font
// addresses its records by 32-bit offsets and so ends before this too).
// Anything larger is not a font and is not read into memory.
constexpr std::uint64_t MaxFontFileSize = 30 + 65535ull * 4 + 65535ull * 65535;

// What LoadFromFile reads first: more than any real font (the largest
// known is 6.5 MB, most are under 1 MB).
constexpr std::size_t FirstReadSize = std::size_t(16) << 20;

Word ReadWord(const Byte *ABytes)
{
  return Word(ABytes[0] | (ABytes[1] << 8));
}

} // namespace

std::string RemoveExtension(const std::string &AFileName)
{
  std::size_t Dot = AFileName.rfind('.');
  std::size_t Slash = AFileName.find_last_of("/\\");
  if (Dot == std::string::npos || (Slash != std::string::npos && Dot < Slash))
    return AFileName;
  return AFileName.substr(0, Dot);
}

bool TShxFont::LoadFromFile(const std::string &AFileName)
{
  Clear();
  // Opened without blocking, and only a regular file is read: a FIFO or a
  // device would wait or never end.
  TInputFile File;
  if (!File.Open(AFileName)) {
    if (File.Error() != 0)
      throw EShxFileError(Format(ShxMessages::FileOpen, unsigned(File.Error())), File.Reason(),
                          File.Error());
    throw EShxFileError(Format(ShxMessages::FileRead, -1, 32), File.Reason());
  }
  if (File.Size() > MaxFontFileSize)
    throw EShxFileError(Format(ShxMessages::FileSize, (unsigned long long)File.Size(),
                               (unsigned long long)MaxFontFileSize),
                        "a font file is at most " + std::to_string(MaxFontFileSize) + " bytes");
  // The records of a font usually end long before a file of its size could
  // (whatever follows them is ignored): its first FirstReadSize bytes are
  // read, and the rest only when the records run past them. The reader
  // reads strictly forward, so records that fit those bytes load exactly as
  // from the whole file.
  const std::size_t Size = std::size_t(File.Size());
  const std::size_t First = std::min(Size, FirstReadSize);
  auto Data = std::make_unique_for_overwrite<Byte[]>(First ? First : 1);
  // A file that shrank since it was opened gives what it still holds.
  const long long Got = File.Read(Data.get(), First);
  if (Got < 0)
    throw EShxFileError(Format(ShxMessages::FileRead, -1, 32), File.Reason());
  if (std::size_t(Got) < First || First == Size) {
    LoadFromFileBytes(std::move(Data), std::size_t(Got), AFileName);
    return true;
  }
  try {
    auto Head = std::make_unique_for_overwrite<Byte[]>(First);
    std::memcpy(Head.get(), Data.get(), First);
    LoadFromFileBytes(std::move(Head), First, AFileName);
    return true;
  } catch (const EShxError &) {
    // The records need more: read the whole file below.
  }
  auto Whole = std::make_unique_for_overwrite<Byte[]>(Size);
  std::memcpy(Whole.get(), Data.get(), First);
  Data.reset();
  const long long Rest = File.Read(Whole.get() + First, Size - First);
  if (Rest < 0)
    throw EShxFileError(Format(ShxMessages::FileRead, -1, 32), File.Reason());
  LoadFromFileBytes(std::move(Whole), First + std::size_t(Rest), AFileName);
  return true;
}

bool TShxFont::LoadFromBytes(const Byte *AData, std::size_t ASize, const std::string &AFileName)
{
  // The loaded shapes point into the font's own copy of the bytes (made
  // before the font lets go of its previous ones).
  auto Data = std::make_unique_for_overwrite<Byte[]>(ASize ? ASize : 1);
  if (ASize)
    std::memcpy(Data.get(), AData, ASize);
  LoadFromFileBytes(std::move(Data), ASize, AFileName);
  return true;
}

bool TShxFont::LoadFromSharedBytes(std::shared_ptr<const Byte[]> AData, std::size_t ASize,
                                   const std::string &AFileName)
{
  LoadFromFileBytes(std::move(AData), ASize, AFileName);
  return true;
}

void TShxFont::LoadFromFileBytes(std::shared_ptr<const Byte[]> AData, std::size_t ASize,
                                 const std::string &AFileName)
{
  Clear();
  FFileBytes = std::move(AData);
  FFileBytesSize = ASize;
  TByteReader Reader(FFileBytes.get(), ASize);

  Byte Probe[32];
  int Got = Reader.Read(Probe, sizeof Probe);
  if (Got < 32)
    throw EShxError(Format(ShxMessages::FileRead, Got, 32));
  std::size_t HeaderLength = 0;
  while (HeaderLength < sizeof Probe && Probe[HeaderLength] != 0)
    ++HeaderLength;
  FFontKind = DetectFontKind(std::string_view(reinterpret_cast<const char *>(Probe), HeaderLength));
  if (FFontKind == fkUnknown)
    throw EShxError(Format(ShxMessages::FileType, int(fkUnknown)));
  ResetBigFontInfo();
  if (FFontKind == fkBigFont) {
    ReadBigFont(Reader, ASize);
    TakeHeaderRecord(AFileName);
    MeasureFallbackAbove();
    FCodePage = GuessCodePage(*this);
    return;
  }

  const bool Uni = FFontKind == fkUniFont;
  Reader.Seek(Uni ? 25 : 28);
  Byte CountBytes[2];
  Got = Reader.Read(CountBytes, 2);
  if (Got < 2)
    throw EShxError(Format(ShxMessages::ShapeCountRead, Got, 2));
  const int N = ReadWord(CountBytes);
  FShapes.reserve(std::size_t(N));

  // Each record's head is read where it lies: copied byte by byte into a
  // buffer and read back as words, it would wait on those stores.
  const Byte *Head;
  if (Uni) {
    for (int I = 0; I < N; ++I) {
      Got = int(Reader.Take(4, Head));
      if (Got < 4)
        throw EShxError(Format(ShxMessages::ShapeHeadRead, Got, 4));
      FShapes.push_back(NewLoadedShape(ReadWord(Head), ReadWord(Head + 2), N - I));
      ReadShapeData(Reader, I);
    }
  } else {
    for (int I = 0; I < N; ++I) {
      Got = int(Reader.Take(4, Head));
      if (Got < 4)
        throw EShxError(Format(ShxMessages::ShapeHeadRead, Got, 4));
      FShapes.push_back(NewLoadedShape(ReadWord(Head), ReadWord(Head + 2), N - I));
    }
    for (int I = 0; I < N; ++I)
      ReadShapeData(Reader, I);
  }

  if (FShapes.empty())
    throw EShxError(Format(ShxMessages::ShapeCount, 0));
  TakeHeaderRecord(AFileName);
}

// A first record numbered 0 holds the font's header values and leaves the
// list; without one the values are reset.
void TShxFont::TakeHeaderRecord(const std::string &AFileName)
{
  TShxShape &First = *FShapes.front();
  if (First.FNumber == 0) {
    FIsFont = true;
    const int Minimum = FFontKind == fkUniFont ? 5 : 3;
    if (int(First.FGlyph.Size()) < Minimum)
      throw EShxError(Format(ShxMessages::HeaderShape, int(First.FGlyph.Size()), Minimum));
    FAbove = First.FGlyph[0];
    FBelow = First.FGlyph[1];
    FModes = First.FGlyph[2];
    if (FFontKind == fkUniFont) {
      FUniEncoding = First.FGlyph[3];
      FUniType = First.FGlyph[4];
    }
    if (FFontKind == fkBigFont)
      SetBigFontHeader(First.GlyphBytes());
    FHeaderName = First.Name();
    FFontName = FHeaderName.empty() ? RemoveExtension(AFileName) : FHeaderName;
    FShapes.erase(FShapes.begin());
    FNumbersValid = false;
  } else {
    ResetFontInfo();
  }
  FFontFileName = AFileName;
}

// Header, escape ranges, the hashed index and the records it points at.
// The index is read whole and its empty entries dropped; the glyphs are then
// sorted by code (stably), so the usual bisection finds them, and each keeps
// its file offset, which gives the data order back to the export.
void TShxFont::ReadBigFont(TByteReader &AReader, std::size_t ASize)
{
  AReader.Seek(25);
  Byte Counts[6];
  int Got = AReader.Read(Counts, 6);
  if (Got < 6)
    throw EShxError(Format(ShxMessages::ShapeCountRead, Got, 6));
  const int TableSize = ReadWord(Counts + 2);
  const int RangeCount = ReadWord(Counts + 4);
  FTableSize = Word(TableSize);

  for (int I = 0; I < RangeCount; ++I) {
    Byte Range[4];
    Got = AReader.Read(Range, 4);
    if (Got < 4)
      throw EShxError(Format(ShxMessages::ShapeHeadRead, Got, 4));
    FEscapeRanges.push_back({ReadWord(Range), ReadWord(Range + 2)});
  }

  struct TEntry {
    Word Code;
    Word Count;
    std::uint32_t Offset;
  };
  std::vector<TEntry> Entries;
  for (int I = 0; I < TableSize; ++I) {
    // Read where it lies, as the heads of the other kinds.
    const Byte *Entry;
    Got = int(AReader.Take(8, Entry));
    if (Got < 8)
      throw EShxError(Format(ShxMessages::ShapeHeadRead, Got, 8));
    const Word Count = ReadWord(Entry + 2);
    if (Count != 0)
      Entries.push_back(
          {ReadWord(Entry), Count,
           std::uint32_t(ReadWord(Entry + 4)) | std::uint32_t(ReadWord(Entry + 6)) << 16});
  }
  if (Entries.empty())
    throw EShxError(Format(ShxMessages::ShapeCount, 0));

  // The records of a file lie one after another, so together they hold at
  // most the bytes after the index. A hostile index whose records overlap
  // would otherwise make a small file into gigabytes of names and
  // definitions; past that budget a record counts as cut.
  const std::size_t DataStart = 31 + 4 * std::size_t(RangeCount) + 8 * std::size_t(TableSize);
  std::size_t Budget = ASize > DataStart ? ASize - DataStart : 0;
  const int N = int(Entries.size());
  FShapes.reserve(std::size_t(N));
  for (int I = 0; I < N; ++I) {
    const TEntry &E = Entries[std::size_t(I)];
    Add(NewLoadedShape(E.Code, E.Count, N - I));
    FShapes.back()->FFileOffset = E.Offset;
    if (E.Count > Budget) {
      const std::size_t Left = E.Offset < ASize ? ASize - E.Offset : 0;
      throw EShxError(Format(ShxMessages::ShapeRead, I,
                             int(std::min({Left, Budget, std::size_t(E.Count)})), int(E.Count)));
    }
    Budget -= E.Count;
    AReader.Seek(E.Offset);
    ReadShapeData(AReader, I);
  }
  std::stable_sort(FShapes.begin(), FShapes.end(),
                   [](const std::unique_ptr<TShxShape> &A, const std::unique_ptr<TShxShape> &B) {
                     return A->FNumber < B->FNumber;
                   });
  FNumbersValid = false;
}

std::unique_ptr<TShxShape> TShxFont::NewLoadedShape(Word ANumber, Word ABytesCount, int AMore)
{
  // A block holds the shapes still to come, up to 1024, so that a file
  // claiming many shapes it does not hold does not get memory for them.
  constexpr std::size_t MaxBlockShapes = 1024;
  if (FShapeBlockNext == FShapeBlockEnd) {
    const std::size_t Shapes = std::min(std::size_t(AMore < 1 ? 1 : AMore), MaxBlockShapes);
    FShapeBlocks.push_back(std::make_unique_for_overwrite<std::byte[]>(Shapes * sizeof(TShxShape)));
    FShapeBlockNext = FShapeBlocks.back().get();
    FShapeBlockEnd = FShapeBlockNext + Shapes * sizeof(TShxShape);
  }
  std::byte *Slot = FShapeBlockNext;
  FShapeBlockNext += sizeof(TShxShape);
  auto *Shape = new (Slot) TShxShape(this, ANumber, ABytesCount);
  Shape->FInFontBlock.InBlock = true;
  return std::unique_ptr<TShxShape>(Shape);
}

void TShxFont::ReadShapeData(TByteReader &AReader, int AIndex)
{
  TShxShape &Shape = *FShapes[std::size_t(AIndex)];
  const Byte *Record = nullptr;
  std::size_t Got = AReader.Take(Shape.FBytesCount, Record);
  if (Got < Shape.FBytesCount)
    throw EShxError(Format(ShxMessages::ShapeRead, AIndex, int(Got), int(Shape.FBytesCount)));
  // The name runs to the first zero byte. A record without one is all name
  // and has no definition bytes.
  const Byte *Zero =
      Got > 0 && Record[0] == 0 ? Record : static_cast<const Byte *>(std::memchr(Record, 0, Got));
  std::size_t NameLength = Zero ? std::size_t(Zero - Record) : Got;
  if (NameLength) // most glyphs of big fonts have no name
    Shape.SetName(AnsiToUtf8(std::string_view(reinterpret_cast<const char *>(Record), NameLength)));
  if (Zero)
    Shape.FGlyph.View(Zero + 1, std::size_t(Record + Got - (Zero + 1)));
}
