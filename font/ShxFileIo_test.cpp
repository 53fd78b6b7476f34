// SPDX-License-Identifier: MIT
// Files at the edge to the system: fonts that are not regular files or too
// large, and writes that are exclusive, never go through a link, keep short
// temporary names and leave nothing behind when the writer is killed.
#include "ShxFileIo.h"
#include "ShxFont.h"
#include "ShxShpTextSupport.h"
#include "ShxShpTextTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace ShpTest;
namespace fs = std::filesystem;

namespace {

// Message and reason of the EShxFileError that AAction throws.
template <typename F> std::pair<std::string, std::string> FileErrorOf(F &&AAction)
{
  try {
    AAction();
  } catch (const EShxFileError &E) {
    return {E.what(), E.Reason()};
  } catch (const std::exception &E) {
    return {std::string("not a file error: ") + E.what(), ""};
  }
  return {"", ""};
}

// A blocked open() would hang the test: let the alarm end it instead.
class THangGuard {
public:
  THangGuard() { ::alarm(30); }
  ~THangGuard() { ::alarm(0); }
};

} // namespace

TEST(ShxFileInput, FontsThatAreNotRegularFilesOrTooLarge)
{
  TTempDir Dir;
  const std::string Fifo = Dir.Path("fifo.shx");
  ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
  const std::string Socket = Dir.Path("socket.shx");
  const int SocketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un Address{};
  Address.sun_family = AF_UNIX;
  std::strncpy(Address.sun_path, Socket.c_str(), sizeof Address.sun_path - 1);
  ASSERT_EQ(::bind(SocketFd, reinterpret_cast<sockaddr *>(&Address), sizeof Address), 0);
  // Sparse: one byte more than the largest font file, without using the disk.
  const std::string Huge = Dir.Path("huge.shx");
  const off_t HugeSize = off_t(30 + 65535ll * 4 + 65535ll * 65535 + 1);
  {
    const int Fd = ::open(Huge.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(Fd, 0);
    ASSERT_EQ(::ftruncate(Fd, HugeSize), 0);
    ::close(Fd);
  }

  struct TCase {
    std::string File;
    std::string Message;
    std::string Reason;
  } Cases[] = {
      {Fifo, "Ошибка чтения файла [-1, 32]!", "not a regular file"},
      {"/dev/zero", "Ошибка чтения файла [-1, 32]!", "not a regular file"},
      {"/dev/null", "Ошибка чтения файла [-1, 32]!", "not a regular file"},
      {Dir.Path(""), "Ошибка чтения файла [-1, 32]!", std::strerror(EISDIR)},
      {Socket, "Ошибка открытия файла [6]!", std::strerror(ENXIO)},
      {Dir.Path("missing.shx"), "Ошибка открытия файла [2]!", std::strerror(ENOENT)},
      {Huge, "Файл слишком велик для шрифта [4295098396, 4295098395]!",
       "a font file is at most 4295098395 bytes"},
  };
  const THangGuard Guard;
  for (const TCase &C : Cases) {
    TShxFont Font;
    EXPECT_EQ(FileErrorOf([&] { Font.LoadFromFile(C.File); }), std::make_pair(C.Message, C.Reason))
        << C.File;
  }
  ::close(SocketFd);
}

// A font whose records end early in a large file (here 3 GB, sparse) loads
// from the first bytes, which hold them: the rest is never read into memory (the
// child's address space is limited to 1 GB).
TEST(ShxFileInput, RecordsThatEndEarlyInALargeFile)
{
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer needs more address space than the limit allows";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "AddressSanitizer needs more address space than the limit allows";
#endif
#endif
  TTempDir Dir;
  const std::string Name = Dir.Path("large.shx");
  WriteFile(Name, CompiledShxFile(false, {{0, "big", {8, 2, 0}}, {65, "A", {2, 0}}}));
  ASSERT_EQ(::truncate(Name.c_str(), off_t(3) << 30), 0);
  const pid_t Child = ::fork();
  ASSERT_GE(Child, 0);
  if (Child == 0) {
    const rlimit Space{rlim_t(1) << 30, rlim_t(1) << 30};
    ::setrlimit(RLIMIT_AS, &Space);
    bool Loaded = false;
    try {
      TShxFont Font;
      Font.LoadFromFile(Name);
      Loaded = Font.Count() == 1 && Font.FontName() == "big";
    } catch (...) {}
    ::_exit(Loaded ? 0 : 1);
  }
  int Status = 0;
  ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
  EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0);
}

// Records that run past the bytes read first make the rest be read.
TEST(ShxFileInput, RecordsPastTheFirstRead)
{
  TTempDir Dir;
  std::vector<TRecord> Records{{0, "many", {8, 2, 0}}};
  for (Word N = 1; N <= 300; ++N) {
    std::vector<Byte> Definition(65000, 0x14);
    Definition.back() = 0;
    Records.push_back({N, "", Definition});
  }
  WriteFile(Dir.Path("many.shx"), CompiledShxFile(false, Records));
  TShxFont Font;
  Font.LoadFromFile(Dir.Path("many.shx"));
  ASSERT_EQ(Font.Count(), 300);
  EXPECT_EQ(Font.Shapes(299).GlyphBytes(), Records.back().Bytes);
}

TEST(ShxFileWrite, CreateNewNeverReplaces)
{
  TTempDir Dir;
  const std::string Target = Dir.Path("t.shp");
  WriteFile(Target, "keep me");
  EXPECT_EQ(
      FileErrorOf([&] { WriteFileAtomically(Target, "new", TWriteMode::wmCreateNew); }).second,
      std::strerror(EEXIST));
  EXPECT_EQ(ReadFile(Target), "keep me");

  // A link, even a dangling one, is a name that exists: nothing is made at
  // its target.
  const std::string Link = Dir.Path("link.shp");
  ASSERT_EQ(::symlink(Dir.Path("nowhere").c_str(), Link.c_str()), 0);
  EXPECT_EQ(FileErrorOf([&] { WriteFileAtomically(Link, "new", TWriteMode::wmCreateNew); }).second,
            std::strerror(EEXIST));
  EXPECT_FALSE(fs::exists(Dir.Path("nowhere")));

  const std::string Fresh = Dir.Path("fresh.shp");
  WriteFileAtomically(Fresh, "made", TWriteMode::wmCreateNew);
  EXPECT_EQ(ReadFile(Fresh), "made");
  EXPECT_EQ(Dir.Entries(), (std::vector<std::string>{"fresh.shp", "link.shp", "t.shp"}));
}

// Two writers of the same new file at once: exactly one makes it, and the
// file holds that one's bytes whole.
TEST(ShxFileWrite, CreateNewIsOneStepUnderARace)
{
  TTempDir Dir;
  const std::string Data1(300000, '1'), Data2(300000, '2');
  for (int Round = 0; Round < 40; ++Round) {
    const std::string Target = Dir.Path("race" + std::to_string(Round));
    std::atomic<int> Ready{0};
    std::atomic<int> Made{0};
    auto Writer = [&](const std::string &AData) {
      ++Ready;
      while (Ready < 2) {}
      try {
        WriteFileAtomically(Target, AData, TWriteMode::wmCreateNew);
        ++Made;
      } catch (const EShxFileError &) {}
    };
    std::thread A(Writer, std::cref(Data1)), B(Writer, std::cref(Data2));
    A.join();
    B.join();
    EXPECT_EQ(Made, 1) << "round " << Round;
    const std::string Got = ReadFile(Target);
    EXPECT_TRUE(Got == Data1 || Got == Data2);
  }
  EXPECT_EQ(Dir.Entries().size(), 40u);
}

TEST(ShxFileWrite, ReplaceReplacesALinkItself)
{
  TTempDir Dir;
  const std::string Other = Dir.Path("other.txt");
  WriteFile(Other, "someone else's file");
  const std::string Link = Dir.Path("glyphwell.ini");
  ASSERT_EQ(::symlink(Other.c_str(), Link.c_str()), 0);
  WriteFileAtomically(Link, "[General]\n", TWriteMode::wmReplace);
  EXPECT_EQ(ReadFile(Other), "someone else's file");
  EXPECT_FALSE(fs::is_symlink(Link));
  EXPECT_EQ(ReadFile(Link), "[General]\n");
  EXPECT_EQ(Dir.Entries(), (std::vector<std::string>{"glyphwell.ini", "other.txt"}));
}

// A name as long as a folder entry may be: the temporary file must not add
// to it.
TEST(ShxFileWrite, LongestNamesAreWritten)
{
  TTempDir Dir;
  const std::string Name = Dir.Path(std::string(NAME_MAX - 4, 'n') + ".shp");
  WriteFileReplacing(Name, "first");
  WriteFileReplacing(Name, "second");
  EXPECT_EQ(ReadFile(Name), "second");
  ::unlink(Name.c_str());
  WriteFileAtomically(Name, "third", TWriteMode::wmCreateNew);
  EXPECT_EQ(ReadFile(Name), "third");
  EXPECT_EQ(Dir.Entries().size(), 1u);
}

// A writer killed halfway (here by the file size limit, whose signal cannot
// be cleaned up after, as with SIGKILL) leaves no file at all, and one
// stopped by SIGTERM leaves none either and ends by that signal.
TEST(ShxFileWrite, AStoppedWriterLeavesNothing)
{
  struct TCase {
    const char *What;
    int Signal;
  } Cases[] = {{"killed", SIGXFSZ}, {"terminated", SIGTERM}};
  const std::string Data(std::size_t(64) << 20, 'x');
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.What);
    TTempDir Dir;
    const std::string Target = Dir.Path("target.shp");
    const pid_t Child = ::fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
      const rlimit NoCore{0, 0};
      ::setrlimit(RLIMIT_CORE, &NoCore);
      if (C.Signal == SIGXFSZ) {
        const rlimit Small{1 << 20, 1 << 20};
        ::setrlimit(RLIMIT_FSIZE, &Small);
      } else {
        InstallTempFileCleanup();
        // SIGTERM a moment into the write.
        timer_t Timer;
        sigevent Event{};
        Event.sigev_notify = SIGEV_SIGNAL;
        Event.sigev_signo = SIGTERM;
        ::timer_create(CLOCK_MONOTONIC, &Event, &Timer);
        itimerspec When{};
        When.it_value.tv_nsec = 2000000;
        ::timer_settime(Timer, 0, &When, nullptr);
      }
      for (int I = 0; I < 50; ++I)
        WriteFileReplacing(Target, Data);
      ::_exit(0);
    }
    int Status = 0;
    ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
    ASSERT_TRUE(WIFSIGNALED(Status));
    EXPECT_EQ(WTERMSIG(Status), C.Signal);
    const std::vector<std::string> Entries = Dir.Entries();
    EXPECT_TRUE(Entries.empty() || Entries == std::vector<std::string>{"target.shp"})
        << Entries.front();
    if (!Entries.empty()) {
      EXPECT_EQ(fs::file_size(Target), Data.size());
    }
  }
}
