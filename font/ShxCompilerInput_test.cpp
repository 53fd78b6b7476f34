// SPDX-License-Identifier: MIT
// The compiler's input as the system hands it over: line ends, a byte-order
// mark, NUL and other control bytes, over-long lines and sources, and files
// that are not regular files.
#include "ShxCompiler.h"
#include "ShxShpTextTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ShpTest;

namespace {

std::string Compile(std::string_view ASource)
{
  std::vector<Byte> Bytes = CompileShp(ASource, "t.shp");
  return std::string(Bytes.begin(), Bytes.end());
}

} // namespace

// Every way of ending lines, and a byte-order mark in front, gives the same
// font as plain LF lines.
TEST(CompilerInput, LineEndsAndByteOrderMark)
{
  const std::string Lf = "*0,4,f\n8,2,0,0\n*65,4,A\n1,024,2,0\n*66,2\n2,0\n";
  const std::string Expected = Compile(Lf);
  auto With = [&](const std::string &AEnd) {
    std::string Text;
    for (char Ch : Lf)
      Text += Ch == '\n' ? AEnd : std::string(1, Ch);
    return Text;
  };
  const std::string Sources[] = {With("\r\n"), With("\r"), "\xEF\xBB\xBF" + Lf,
                                 "\xEF\xBB\xBF" + With("\r"), Lf.substr(0, Lf.size() - 1)};
  for (const std::string &Source : Sources)
    EXPECT_EQ(Compile(Source), Expected) << Source;
}

TEST(CompilerInput, ControlBytesAndLimits)
{
  struct TCase {
    std::string Source;
    std::string Message;
  } Cases[] = {
      // A NUL anywhere is refused where it stands (it once cut a name).
      {std::string("*65,4,A\0B\n2,0\n", 14), "t.shp:1:8: a NUL byte (\\0) in the source"},
      {std::string("*65,2\n2,0\0\n", 11), "t.shp:2:4: a NUL byte (\\0) in the source"},
      {std::string("*65,2\n2,0 ;\0\n", 13), "t.shp:2:6: a NUL byte (\\0) in the source"},
      // Control bytes in quoted source text are shown, not sent raw.
      {"*65,2\n2,0\x01\n", "t.shp:2:3: bad number \"0\\x01\""},
      {"*6\x7F,2\n2,0\n", "t.shp:1:2: bad shape number \"6\\x7F\""},
      {"*65,2\x02\n2,0\n", "t.shp:1:5: bad byte count \"2\\x02\""},
      // The BOM does not count in columns.
      {"\xEF\xBB\xBF*65,2\n2,zz\n", "t.shp:2:3: bad number \"zz\""},
      {"\xEF\xBB\xBF *65\n", "t.shp:1:5: the header of shape 65 has no byte count"},
      // Items past the byte count stop the record at once.
      {"*65,2\n2,0,0,0\n", "t.shp:1:5: shape 65: the header gives 2 bytes, the items make more"},
      {"*65,0\n0\n", "t.shp:1:5: shape 65: the header gives 0 bytes, the items make more"},
      // The header record is checked at the end, items or none (found by
      // the compile fuzz target).
      {"*0,43,46*,", "t.shp:1:4: shape 0: the header gives 43 bytes, the items make 0"},
      {"*0,0\n*65,2\n2,0\n", "t.shp:1:1: the font header needs at least 3 bytes, it has 0"},
      // A line longer than any source has.
      {"*65,2\n2," + std::string(MaxShpLineLength, '0') + "\n",
       "t.shp:2:" + std::to_string(MaxShpLineLength + 1) + ": the line is longer than " +
           std::to_string(MaxShpLineLength) + " bytes"},
  };
  for (const TCase &C : Cases)
    EXPECT_EQ(ErrorOf([&] { CompileShp(C.Source, "t.shp"); }), C.Message) << C.Source.substr(0, 40);
}

// Files that are not sources are refused before they are read: a FIFO would
// block, a device never end, a huge file fill memory.
TEST(CompilerInput, FilesThatAreNotSources)
{
  TTempDir Dir;
  const std::string Fifo = Dir.Path("fifo.shp");
  ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
  const std::string Huge = Dir.Path("huge.shp");
  {
    const int Fd = ::open(Huge.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(Fd, 0);
    ASSERT_EQ(::ftruncate(Fd, off_t(MaxShpSourceSize) + 1), 0); // sparse
    ::close(Fd);
  }
  struct TCase {
    std::string File;
    std::string Message;
  } Cases[] = {
      {Fifo, "cannot read \"" + Fifo + "\": not a regular file"},
      {"/dev/zero", "cannot read \"/dev/zero\": not a regular file"},
      {Huge, Huge + ": the source is longer than " + std::to_string(MaxShpSourceSize) + " bytes"},
  };
  ::alarm(30); // a blocked open would hang: the alarm ends the test instead
  for (const TCase &C : Cases)
    EXPECT_EQ(ErrorOf([&] { CompileShpFile(C.File, Dir.Path("out.shx")); }), C.Message);
  ::alarm(0);
  EXPECT_EQ(Dir.Entries(), (std::vector<std::string>{"fifo.shp", "huge.shp"}));
}

// A file is streamed in blocks: a source that spans many of them, with a
// CR LF split between two, compiles as it does from memory.
TEST(CompilerInput, StreamedFileMatchesMemory)
{
  TTempDir Dir;
  std::string Source = "*UNIFONT,6,big\r\n8,2,0,0,0,0\r\n";
  for (int N = 1; Source.size() < 300000; ++N)
    Source += "*" + std::to_string(N) + ",6,glyph" + std::to_string(N) + "\r\n1,024,7,041,0\r\n";
  WriteFile(Dir.Path("big.shp"), Source);
  CompileShpFile(Dir.Path("big.shp"), Dir.Path("big.shx"));
  EXPECT_EQ(ReadFile(Dir.Path("big.shx")), Compile(Source));
  for (std::size_t Cut : {std::size_t(65535), std::size_t(65536), std::size_t(131071)}) {
    std::string Shifted = Source;
    // Put a CR LF across the block boundary at Cut.
    const std::size_t At = Shifted.rfind("\r\n", Cut);
    Shifted.insert(At, std::string(Cut - At, ' '));
    WriteFile(Dir.Path("shifted.shp"), Shifted);
    CompileShpFile(Dir.Path("shifted.shp"), Dir.Path("shifted.shx"));
    EXPECT_EQ(ReadFile(Dir.Path("shifted.shx")), Compile(Source)) << Cut;
  }
}
