// SPDX-License-Identifier: MIT
// The SHP compiler: shape source text in, the bytes of a compiled SHX file
// out, in the layouts the reader reads and laid out as the fonts' makers'
// compiler lays them out, so that compiling a maker's source reproduces the
// maker's compiled file.
//
// Source notation:
// - A shape begins with a header line "*number,bytes,name". The number is
//   decimal, or hexadecimal when written with a leading 0 ("00041"); the
//   byte count is decimal; the name is the rest of the line (it may be
//   missing, with or without its comma) without surrounding blanks, taken
//   byte for byte in the names' single-byte code page. "*UNIFONT,6,name"
//   heads a Unicode font and stands for the header record 0; a source with
//   no record 0 compiles to a plain shapes file.
// - "*BIGFONT nchars,nranges,first1,last1,..." makes a big font: nchars
//   sizes its hashed index, then come the escape ranges. Its record 0 is
//   plain bytes (above, below, modes, 0; or height, 0, modes, width, 0 in
//   the extended form). After code 7 an item 0 starts an extended call: the
//   primitive as one item of 0..0FFFF (two bytes, high first), then x, y,
//   width and height, one byte each; any other item is a sub-shape number.
// - The items follow on any number of lines, separated by commas or line
//   ends. An item is a decimal number with an optional sign, or hexadecimal
//   when written with a leading 0 (014, 02C, 0A8). Parentheses only group.
//   ";" starts a comment that runs to the end of the line.
// - Each item is one byte (-128..255; negative values are two's complement)
//   except: the octant operands of codes 10 and 11, where a minus sign sets
//   the clockwise bit ("-032" is 0xB2), and the operand of code 7 in a
//   Unicode font, one item of 0..0FFFF written as two bytes, high first.
// - The byte count in the header must equal the bytes of the items.
// - Lines end with LF, CR LF or a lone CR; a UTF-8 byte-order mark at the
//   start is skipped; a NUL byte anywhere is an error. Source text quoted
//   in messages shows control bytes as \r, \0, \x01.
//
// Output:
// - Records in ascending order of number, stably (equal numbers keep their
//   source order); the header record 0 comes first.
// - A glyph (any record but 0) named "noname" gets an empty name: the
//   makers' sources use that word as a placeholder and their compiled files
//   carry no name for those shapes.
// - Shapes file: "AutoCAD-86 shapes 1.1\r\n\x1a", the lowest and highest
//   record numbers, the record count, the index, the record data, "EOF".
//   Unicode font: "AutoCAD-86 unifont 1.0\r\n\x1a", the record count, the
//   records one after another, nothing after the last.
// - Big font: "AutoCAD-86 bigfont 1.0\r\n\x1a", 8 (the size of an index
//   entry), the table size, the escape ranges, the index with each record
//   at its hash slot, then the records in source order, record 0 first,
//   nothing after the last. The records keep the source order here, not the
//   order of numbers.
#pragma once

#include "ShxFileIo.h"
#include "ShxFont.h"

#include <string>
#include <string_view>
#include <vector>

namespace ShxCompilerMessages {
inline constexpr const char *Position = "%s:%d:%d: %s";
inline constexpr const char *NoShapes = "the source holds no shapes";
inline constexpr const char *ItemOutsideShape =
    "item outside a shape: a shape begins with a '*' header line";
inline constexpr const char *BadNumber = "bad number \"%s\"";
inline constexpr const char *BadShapeNumber = "bad shape number \"%s\"";
inline constexpr const char *BadByteCount = "bad byte count \"%s\"";
inline constexpr const char *MissingByteCount = "the header of shape %s has no byte count";
inline constexpr const char *ByteCountMismatch =
    "shape %s: the header gives %d bytes, the items make %d";
inline constexpr const char *ByteRange = "value %s is out of a byte's range -128..255";
inline constexpr const char *OctantRange = "octant %s is out of range -07F..0FF";
inline constexpr const char *WordRange = "shape number %s is out of range 0..0FFFF";
inline constexpr const char *MissingComma = "',' expected before this";
inline constexpr const char *EmptyItem = "empty item";
inline constexpr const char *UnclosedParenthesis = "unclosed parenthesis";
inline constexpr const char *UnopenedParenthesis = "')' without '('";
inline constexpr const char *SecondHeader = "second font header record (the first is at line %d)";
inline constexpr const char *ShortHeader = "the font header needs at least %d bytes, it has %d";
inline constexpr const char *BigFontRanges =
    "*BIGFONT announces %d escape ranges, the line gives %d values for them";
inline constexpr const char *BigFontValue = "*BIGFONT value %s is out of range 0..0FFFF";
inline constexpr const char *BigFontMissing =
    "*BIGFONT needs the character count and the number of escape ranges";
inline constexpr const char *SecondKind = "a second font kind line (the first is at line %d)";
inline constexpr const char *TableSize =
    "no table size up to 65535 fits %d characters and %d records";
inline constexpr const char *LargeFont = "the font is too large: its records end past 4 GB";
inline constexpr const char *LongShape =
    "shape %s is too long: %d bytes of record data, at most 65535";
inline constexpr const char *ManyShapes = "too many shapes: %d, at most 65535";
inline constexpr const char *FileRead = "cannot read \"%s\": %s";
inline constexpr const char *ByteCountExceeded =
    "shape %s: the header gives %d bytes, the items make more";
inline constexpr const char *NulByte = "a NUL byte (\\0) in the source";
inline constexpr const char *LongLine = "the line is longer than %d bytes";
inline constexpr const char *SourceSize = "the source is longer than %llu bytes";
} // namespace ShxCompilerMessages

// Limits of a source: far beyond real ones (the largest known source, of
// 7,000 glyphs, is 3 MB with lines of a few hundred bytes), and small
// enough that a source that is not one (a device, a huge one-line file)
// fails quickly.
inline constexpr std::size_t MaxShpSourceSize = std::size_t(64) << 20;
inline constexpr std::size_t MaxShpLineLength = std::size_t(1) << 20;

// Compiles SHP source text into the bytes of an SHX file. ASourceName names
// the source in errors, which are EShxError with the message
// "name:line:column: what" (lines and columns count from 1, columns in bytes).
std::vector<Byte> CompileShp(std::string_view ASource, const std::string &ASourceName);

// Where an item or a line of a source starts (both count from 1; columns in
// bytes). 0 when not known.
struct TShpPosition {
  int Line = 0;
  int Column = 0;
};

// One error of a source.
struct TShpDiagnostic {
  TShpPosition Pos;
  std::string Message; // what, without the position
  std::string Text;    // "name:line:column: what", as CompileShp raises it
};

// One record as the source gives it.
struct TShpSourceShape {
  Word Number = 0;
  std::string Name;
  int FirstLine = 0; // its header line "*number,bytes,name"
  int LastLine = 0;  // the last line that holds one of its items (FirstLine when none)
  // Where the item of each byte of the compiled definition starts (the two
  // bytes of a 16-bit item share one). Empty when the record has an error.
  std::vector<TShpPosition> BytePositions;
  bool Failed = false; // the record has an error and is not in the font
};

struct TShpCompilation {
  std::vector<Byte> Bytes;             // the SHX file; empty when there are errors
  std::vector<TShpDiagnostic> Errors;  // every error found, in source order
  std::vector<TShpSourceShape> Shapes; // every record, in source order, record 0 included
  // The record of ANumber (the first, when repeated), or nullptr.
  const TShpSourceShape *Find(Word ANumber) const;
};

// Compiles like CompileShp, to the same bytes, but goes on past an error so
// that a font maker sees them all at once: a record with an error is left
// out and reading goes on at the next header line. Errors that only the
// whole source shows (no shapes, a second header record, the layout's
// limits) are reported where CompileShp reports them. Raises only what
// CompileShp raises before it reads (a source longer than the limit).
TShpCompilation CompileShpReporting(std::string_view ASource, const std::string &ASourceName);

// Compiles the file AInput, streamed, and writes AOutput in one step
// (WriteFileAtomically with AMode). On any error AOutput is left as it
// was. AInput must be a regular file.
void CompileShpFile(const std::string &AInput, const std::string &AOutput,
                    TWriteMode AMode = TWriteMode::wmReplace);
