// SPDX-License-Identifier: MIT
// Fuzz target: a font file of arbitrary bytes, loaded through LoadFromFile.
//
// The load must either succeed or throw EShxError with one of the reader's
// messages. After a success the font must hold exactly the records that the
// file's own index describes, each with its number, byte count, name and
// definition bytes taken from inside the file (for a big font: the full
// entries of its hashed index, in code order, with their file offsets).
#include "ShxCodePage.h"
#include "ShxFuzzSupport.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// One in-memory file, rewritten for every input and opened by its name.
struct TMemoryFile {
  // The descriptor stays open for as long as the object lives, because the name built below refers
  // to it by number and stops working once it is closed.
  TMemoryFile()
  {
    // The file exists only in memory. On Linux, opening its /proc/self/fd name gives the reader
    // its own file position, independent of this descriptor's.
    Fd = memfd_create("shx", MFD_CLOEXEC);
    Require(Fd >= 0, "memfd_create");
    Name = "/proc/self/fd/" + std::to_string(Fd);
  }
  void Write(const std::uint8_t *AData, std::size_t ASize)
  {
    // Cutting the file to nothing first keeps the tail of a longer previous input from showing up
    // behind a shorter one.
    Require(ftruncate(Fd, 0) == 0, "ftruncate");
    std::size_t Done = 0;
    while (Done < ASize) {
      // A write may take fewer bytes than asked, so the loop resumes at Done. Requiring N above
      // zero also keeps a write that makes no progress from looping forever.
      ssize_t N = pwrite(Fd, AData + Done, ASize - Done, off_t(Done));
      Require(N > 0, "pwrite");
      Done += std::size_t(N);
    }
  }
  int Fd;
  std::string Name;
};

Word WordAt(const std::uint8_t *AData, std::size_t APos)
{
  // Low byte first: bytes 34 12 (hex) give 0x1234. The caller must make sure that APos + 1 lies
  // inside the data.
  return Word(AData[APos] | (AData[APos + 1] << 8));
}

bool IsReaderError(const std::string &AMessage)
{
  const char *Messages[] = {
      ShxMessages::FileOpen,  ShxMessages::FileSeek,       ShxMessages::FileRead,
      ShxMessages::FileType,  ShxMessages::ShapeCountRead, ShxMessages::ShapeHeadRead,
      ShxMessages::ShapeRead, ShxMessages::ShapeCount,     ShxMessages::HeaderShape};
  for (const char *M : Messages) {
    // Compare the text before the first number.
    const std::string_view Fixed(M, std::strcspn(M, "%"));
    // A message without a "%" is compared in full. An AMessage shorter than the fixed part does
    // not match.
    if (AMessage.compare(0, Fixed.size(), Fixed) == 0)
      return true;
  }
  return false;
}

std::uint32_t LongAt(const std::uint8_t *AData, std::size_t APos)
{
  // The high word is widened before the shift, so a value of 0x8000 or more does not run into a
  // sign bit.
  return std::uint32_t(WordAt(AData, APos)) | std::uint32_t(WordAt(AData, APos + 2)) << 16;
}

// A big font: every full index entry is a glyph (record 0 the header), the
// glyphs in code order, stably, each with the bytes at its offset.
void CheckBigFont(const TShxFont &AFont, const std::uint8_t *AData, std::size_t ASize)
{
  // These reads reach up to byte 30, which the 32-byte check in CheckLoaded covers before this
  // function is called.
  const int T = WordAt(AData, 27);
  const int R = WordAt(AData, 29);
  Require(AFont.TableSize() == T && int(AFont.EscapeRanges().size()) == R,
          "a big font keeps its table size and ranges");
  // Each range takes four bytes and each index entry eight. With R = 1 and T = 2 the index starts
  // at 35 and the data area at 51.
  const std::size_t Index = 31 + 4 * std::size_t(R);
  Require(Index + 8 * std::size_t(T) <= ASize, "the whole index lies in the file");
  struct TEntry {
    Word Code, Count;
    std::uint32_t Offset;
  };
  std::vector<TEntry> Entries;
  std::size_t Total = 0;
  for (int I = 0; I < T; ++I) {
    const std::size_t At = Index + 8 * std::size_t(I);
    TEntry E{WordAt(AData, At), WordAt(AData, At + 2), LongAt(AData, At + 4)};
    // An entry with a zero count is an empty slot of the hashed index; its code and offset are not
    // looked at.
    if (E.Count == 0)
      continue;
    Require(std::size_t(E.Offset) + E.Count <= ASize, "every record lies in the file");
    Total += E.Count;
    Entries.push_back(E);
  }
  Require(!Entries.empty(), "a loaded big font has entries");
  // The subtraction cannot wrap, since the index was shown above to end inside the file. This
  // bounds the sum of the counts, while the check in the loop bounds each record alone.
  Require(Total <= ASize - (Index + 8 * std::size_t(T)), "the records fit in the data area");
  // Glyphs are compared by position below, so entries with equal codes must keep their index
  // order.
  std::stable_sort(Entries.begin(), Entries.end(),
                   [](const TEntry &A, const TEntry &B) { return A.Code < B.Code; });
  // After the sort a code 0 can only be at the front. If there are several, just the first counts
  // as the header and the others are expected as glyphs.
  const bool Header = Entries.front().Code == 0;
  Require(AFont.IsFont() == Header, "IsFont tells a record 0");
  const std::size_t First = Header ? 1 : 0;
  Require(std::size_t(AFont.Count()) == Entries.size() - First,
          "the font holds every entry but record 0");
  for (std::size_t I = First; I < Entries.size(); ++I) {
    const TEntry &E = Entries[I];
    const TShxShape &S = AFont.Shapes(int(I - First));
    Require(S.Number() == E.Code && S.BytesCount() == E.Count && S.FileOffset() == E.Offset,
            "a glyph keeps its entry");
    const std::uint8_t *Begin = AData + E.Offset;
    const std::uint8_t *Zero = static_cast<const std::uint8_t *>(std::memchr(Begin, 0, E.Count));
    // A record of 6 bytes with its first zero at position 2 has 6 - 2 - 1 = 3 definition bytes.
    // Without a zero there is no definition.
    const std::size_t Length = Zero ? E.Count - std::size_t(Zero - Begin) - 1 : 0;
    Require(S.GlyphLength() == Length &&
                (Length == 0 || std::memcmp(S.GlyphView().data(), Zero + 1, Length) == 0),
            "a glyph's definition is its record's bytes after the name");
  }
}

// Checks a loaded font against the records that the file's index describes.
void CheckLoaded(const TShxFont &AFont, const std::uint8_t *AData, std::size_t ASize)
{
  Require(ASize >= 32, "a loaded file holds the 32-byte probe");
  if (AFont.FontKind() == fkBigFont) {
    CheckBigFont(AFont, AData, ASize);
    return;
  }
  const bool Uni = AFont.FontKind() == fkUniFont;
  Require(Uni || AFont.FontKind() == fkShpFont, "a loaded file is a shapes file or a unifont");
  const std::size_t CountAt = Uni ? 25 : 28;
  Require(CountAt + 2 <= ASize, "the record count lies in the file");
  const int N = WordAt(AData, CountAt);

  // Where each record's head and data lie.
  struct TRecord {
    Word Number, Count;
    std::size_t Data;
  };
  std::vector<TRecord> Records;
  std::size_t Pos = CountAt + 2;
  // A shapes file keeps all its heads in one table, so the data starts behind it: with N = 2 the
  // heads are at 30 and 34 and the data at 38. In a unifont each head directly precedes its own
  // data.
  if (!Uni)
    Pos += 4 * std::size_t(N);
  for (int I = 0; I < N; ++I) {
    const std::size_t Head = Uni ? Pos : CountAt + 2 + 4 * std::size_t(I);
    Require(Head + 4 <= ASize, "every record head lies in the file");
    if (Uni)
      Pos += 4;
    // Pos must already be past a unifont's head here, as it becomes the record's data position.
    TRecord R{WordAt(AData, Head), WordAt(AData, Head + 2), Pos};
    Pos += R.Count;
    Require(Pos <= ASize, "every record's data lies in the file");
    Records.push_back(R);
  }
  Require(!Records.empty(), "a loaded file has records");

  // Records stay in file order here, unlike a big font's, so a number 0 after the first record is
  // an ordinary shape.
  const bool Header = Records.front().Number == 0;
  Require(AFont.IsFont() == Header, "IsFont tells a header record");
  const std::size_t First = Header ? 1 : 0;
  Require(std::size_t(AFont.Count()) == Records.size() - First,
          "the font holds every record but the header record");
  if (Header) {
    const TRecord &R = Records.front();
    const std::uint8_t *Zero =
        static_cast<const std::uint8_t *>(std::memchr(AData + R.Data, 0, R.Count));
    Require(Zero != nullptr, "a header record with definition bytes has a name terminator");
    const std::uint8_t *Def = Zero + 1;
    Require(AFont.Above() == Def[0] && AFont.Below() == Def[1] && AFont.Modes() == Def[2],
            "the header values come from the header record");
    if (Uni)
      Require(AFont.UniEncoding() == Def[3] && AFont.UniType() == Def[4],
              "a unifont's header values come from the header record");
    const std::string Name = AnsiToUtf8(std::string_view(
        reinterpret_cast<const char *>(AData + R.Data), std::size_t(Zero - (AData + R.Data))));
    Require(AFont.FontName() == (Name.empty() ? AFont.FontFileName() : Name),
            "the font is named by its header record, else by its file");
  } else {
    Require(AFont.Above() == 10 && AFont.Below() == 3 && AFont.FontName().empty(),
            "a file without a header record resets the font's values");
  }

  for (std::size_t I = First; I < Records.size(); ++I) {
    const TRecord &R = Records[I];
    const TShxShape &S = AFont.Shapes(int(I - First));
    Require(S.Number() == R.Number && S.BytesCount() == R.Count, "a shape keeps its record head");
    const std::uint8_t *Begin = AData + R.Data;
    const std::uint8_t *Zero = static_cast<const std::uint8_t *>(std::memchr(Begin, 0, R.Count));
    // Without a zero the whole record is the name, and the definition length below comes out as 0.
    const std::size_t NameLength = Zero ? std::size_t(Zero - Begin) : R.Count;
    const std::string_view RawName(reinterpret_cast<const char *>(Begin), NameLength);
    Require(S.Name() == AnsiToUtf8(RawName),
            "the name is the record's bytes before its first zero");
    // This holds only if decoding loses nothing, so two different byte strings may not decode to
    // the same name.
    Require(Utf8ToAnsi(S.Name()) == RawName, "a name encodes back to its bytes");
    const std::size_t Length = Zero ? R.Count - NameLength - 1 : 0;
    Require(S.GlyphLength() == Length, "the definition is the rest of the record");
    Require(Length == 0 || std::memcmp(S.GlyphView().data(), Zero + 1, Length) == 0,
            "the definition bytes are the record's bytes after the name");
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *AData, std::size_t ASize)
{
  // The memory file is reused across inputs, while the font is built anew each time so that no
  // state carries over.
  static TMemoryFile File;
  File.Write(AData, ASize);
  TShxFont Font;
  bool Loaded = false;
  try {
    // Only EShxError is caught; an exception of another type leaves the function and ends the run
    // as a failure.
    Loaded = Font.LoadFromFile(File.Name);
  } catch (const EShxError &E) {
    Require(IsReaderError(E.what()), "a failed load throws one of the reader's errors", E.what());
    return 0;
  }
  Require(Loaded, "a load that does not throw returns true");
  Require(Font.FontFileName() == File.Name, "a loaded font names its file");
  CheckLoaded(Font, AData, ASize);
  return 0;
}
