// SPDX-License-Identifier: MIT
#include "ShxFileIo.h"
#include "ShxShpTextSupport.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

TInputFile::~TInputFile()
{
  if (FFd >= 0)
    ::close(FFd);
}

void TInputFile::Fail(int AError)
{
  FError = AError;
  FReason = std::strerror(AError);
}

bool TInputFile::Open(const std::string &AFileName)
{
  FFd = ::open(AFileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (FFd < 0) {
    Fail(errno);
    return false;
  }
  struct stat St {};
  if (::fstat(FFd, &St) != 0) {
    Fail(errno);
    return false;
  }
  if (!S_ISREG(St.st_mode)) {
    if (S_ISDIR(St.st_mode)) {
      FReason = std::strerror(EISDIR);
    } else {
      FReason = "not a regular file";
    }
    FError = 0;
    return false;
  }
  // Regular files never block; reads below need no non-blocking handling.
  FSize = std::uint64_t(St.st_size);
  return true;
}

long long TInputFile::Read(void *ABuffer, std::size_t ACount)
{
  std::size_t Got = 0;
  while (Got < ACount) {
    const ssize_t N = ::read(FFd, static_cast<char *>(ABuffer) + Got, ACount - Got);
    if (N < 0 && errno == EINTR)
      continue;
    if (N < 0) {
      Fail(errno);
      return -1;
    }
    if (N == 0)
      break;
    Got += std::size_t(N);
  }
  return (long long)Got;
}

bool TInputFile::Rewind()
{
  if (::lseek(FFd, 0, SEEK_SET) == 0)
    return true;
  Fail(errno);
  return false;
}

namespace {

// The named temporary file in progress, for the signal handlers: a fixed
// buffer, so that the handler touches nothing but it and unlink().
char GPendingName[4096];
volatile std::sig_atomic_t GPending = 0;
const int CleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void RemovePendingAndDie(int ASignal)
{
  if (GPending)
    ::unlink(GPendingName);
  std::signal(ASignal, SIG_DFL);
  // Delivered when the handler returns: the process ends by the signal.
  std::raise(ASignal);
}

// Blocks the cleanup signals while a temporary name comes into being or
// goes away, so the handler never removes a name that is not ours.
class TSignalsHeld {
public:
  TSignalsHeld()
  {
    sigset_t Set;
    sigemptyset(&Set);
    for (int Signal : CleanupSignals)
      sigaddset(&Set, Signal);
    ::sigprocmask(SIG_BLOCK, &Set, &FOld);
  }
  ~TSignalsHeld() { ::sigprocmask(SIG_SETMASK, &FOld, nullptr); }
  TSignalsHeld(const TSignalsHeld &) = delete;
  TSignalsHeld &operator=(const TSignalsHeld &) = delete;

private:
  sigset_t FOld;
};

[[noreturn]] void RaiseFileWrite(const std::string &AFileName, int AError)
{
  throw EShxFileError(Format(ShxMessages::FileWrite, AFileName.c_str(), std::strerror(AError)),
                      std::strerror(AError), AError);
}

mode_t NewFileMode()
{
  // umask can only be read by setting it; put it straight back.
  const mode_t Mask = ::umask(0);
  ::umask(Mask);
  return 0666 & ~Mask;
}

std::string FolderOf(const std::string &AFileName)
{
  const std::size_t Slash = AFileName.rfind('/');
  if (Slash == std::string::npos)
    return ".";
  return Slash == 0 ? "/" : AFileName.substr(0, Slash);
}

// A temporary name in AFolder of fixed length, short enough for any folder
// that can hold the target: ".glyphwell-" and eight random characters.
std::string TempName(const std::string &AFolder)
{
  static const char Chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static unsigned Counter = 0;
  unsigned char Random[8];
  if (::getrandom(Random, sizeof Random, GRND_NONBLOCK) != ssize_t(sizeof Random))
    for (std::size_t I = 0; I < sizeof Random; ++I)
      Random[I] =
          static_cast<unsigned char>((unsigned(::getpid()) >> I) + Counter++ * 37u + I * 11u);
  std::string Name = AFolder + "/.glyphwell-";
  for (unsigned char B : Random)
    Name += Chars[B % (sizeof Chars - 1)];
  return Name;
}

// The named file: created under blocked signals, recorded for the
// handlers, removed unless Keep() is called.
class TNamedTemp {
public:
  explicit TNamedTemp(const std::string &AFolder, mode_t AMode)
  {
    for (int Try = 0; Try < 100; ++Try) {
      const TSignalsHeld Held;
      FName = TempName(AFolder);
      FFd = ::open(FName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, AMode);
      if (FFd >= 0) {
        if (FName.size() < sizeof GPendingName) {
          std::memcpy(GPendingName, FName.c_str(), FName.size() + 1);
          GPending = 1;
        }
        return;
      }
      if (errno != EEXIST)
        break;
    }
    FError = errno;
    FName.clear();
  }
  ~TNamedTemp()
  {
    if (FFd >= 0)
      ::close(FFd);
    const TSignalsHeld Held;
    if (!FName.empty())
      ::unlink(FName.c_str());
    GPending = 0;
  }
  TNamedTemp(const TNamedTemp &) = delete;
  TNamedTemp &operator=(const TNamedTemp &) = delete;

  int Fd() const { return FFd; }
  int Error() const { return FError; }
  const std::string &Name() const { return FName; }
  int Close()
  {
    const int Result = ::close(FFd);
    FFd = -1;
    return Result;
  }
  // The name now belongs to the target (renamed away); nothing to remove.
  void Keep()
  {
    const TSignalsHeld Held;
    FName.clear();
    GPending = 0;
  }

private:
  std::string FName;
  int FFd = -1;
  int FError = 0;
};

int WriteSome(int AFd, std::string_view AData)
{
  std::size_t Done = 0;
  while (Done < AData.size()) {
    const ssize_t Written = ::write(AFd, AData.data() + Done, AData.size() - Done);
    if (Written < 0) {
      if (errno == EINTR)
        continue;
      return errno;
    }
    Done += std::size_t(Written);
  }
  return 0;
}

} // namespace

// The file in progress: unnamed (O_TMPFILE, named through /proc at the
// end), else under a temporary name.
struct TAtomicFile::TImpl {
  std::string FileName;
  std::string Folder;
  TWriteMode Mode;
  mode_t FileMode;
  int Fd = -1;
  std::unique_ptr<TNamedTemp> Temp;
  bool Committed = false;
  ~TImpl()
  {
    if (Fd >= 0)
      ::close(Fd);
  }
};

TAtomicFile::TAtomicFile(const std::string &AFileName, TWriteMode AMode)
    : FImpl(std::make_unique<TImpl>())
{
  TImpl &F = *FImpl;
  F.FileName = AFileName;
  F.Mode = AMode;
  // An existing regular file keeps its bits; a link is replaced, not
  // followed, so its target's bits do not count.
  struct stat Existing;
  F.FileMode = ::lstat(AFileName.c_str(), &Existing) == 0 && S_ISREG(Existing.st_mode)
                   ? (Existing.st_mode & 07777)
                   : NewFileMode();
  if (AMode == TWriteMode::wmCreateNew && ::lstat(AFileName.c_str(), &Existing) == 0)
    RaiseFileWrite(AFileName, EEXIST); // early, so nothing is written in vain
  F.Folder = FolderOf(AFileName);
  // The unnamed file is named through /proc at the end; without /proc the
  // bytes go to a named temporary from the start.
  if (::access("/proc/self/fd", X_OK) == 0) {
    F.Fd = ::open(F.Folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, F.FileMode);
    if (F.Fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
      RaiseFileWrite(AFileName, errno);
  }
  if (F.Fd < 0) {
    F.Temp = std::make_unique<TNamedTemp>(F.Folder, F.FileMode);
    if (F.Temp->Fd() < 0)
      RaiseFileWrite(AFileName, F.Temp->Error());
  }
  if (::fchmod(F.Fd >= 0 ? F.Fd : F.Temp->Fd(), F.FileMode) != 0)
    RaiseFileWrite(AFileName, errno);
}

TAtomicFile::~TAtomicFile() = default;

void TAtomicFile::Write(std::string_view AData)
{
  TImpl &F = *FImpl;
  if (const int Error = WriteSome(F.Fd >= 0 ? F.Fd : F.Temp->Fd(), AData))
    RaiseFileWrite(F.FileName, Error);
}

void TAtomicFile::Commit()
{
  TImpl &F = *FImpl;
  if (F.Committed)
    return;
  const std::string &FileName = F.FileName;
  if (F.Temp) {
    TNamedTemp &Temp = *F.Temp;
    if (::fsync(Temp.Fd()) != 0)
      RaiseFileWrite(FileName, errno);
    if (Temp.Close() != 0)
      RaiseFileWrite(FileName, errno);
    if (F.Mode == TWriteMode::wmReplace) {
      if (::rename(Temp.Name().c_str(), FileName.c_str()) != 0)
        RaiseFileWrite(FileName, errno);
      Temp.Keep();
    } else if (::renameat2(AT_FDCWD, Temp.Name().c_str(), AT_FDCWD, FileName.c_str(),
                           RENAME_NOREPLACE) == 0) {
      Temp.Keep();
    } else {
      // File systems without RENAME_NOREPLACE: link() fails as well when
      // the name exists; the temporary name goes with Temp.
      if (errno != EINVAL && errno != ENOSYS)
        RaiseFileWrite(FileName, errno);
      if (::link(Temp.Name().c_str(), FileName.c_str()) != 0)
        RaiseFileWrite(FileName, errno);
    }
    F.Committed = true;
    return;
  }
  if (::fsync(F.Fd) != 0)
    RaiseFileWrite(FileName, errno);
  // Giving the unnamed file a name: linkat() fails when the name exists.
  char ProcName[64];
  std::snprintf(ProcName, sizeof ProcName, "/proc/self/fd/%d", F.Fd);
  if (F.Mode == TWriteMode::wmCreateNew) {
    if (::linkat(AT_FDCWD, ProcName, AT_FDCWD, FileName.c_str(), AT_SYMLINK_FOLLOW) != 0)
      RaiseFileWrite(FileName, errno);
    F.Committed = true;
    return;
  }
  for (int Try = 0; Try < 100; ++Try) {
    const TSignalsHeld Held;
    const std::string Name = TempName(F.Folder);
    if (::linkat(AT_FDCWD, ProcName, AT_FDCWD, Name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      if (errno == EEXIST)
        continue;
      RaiseFileWrite(FileName, errno);
    }
    if (Name.size() < sizeof GPendingName) {
      std::memcpy(GPendingName, Name.c_str(), Name.size() + 1);
      GPending = 1;
    }
    // The signals stay held for the rename: the window is one call.
    const int Error = ::rename(Name.c_str(), FileName.c_str()) == 0 ? 0 : errno;
    if (Error)
      ::unlink(Name.c_str());
    GPending = 0;
    if (Error)
      RaiseFileWrite(FileName, Error);
    F.Committed = true;
    return;
  }
  RaiseFileWrite(FileName, EEXIST);
}

void WriteFileAtomically(const std::string &AFileName, std::string_view AData, TWriteMode AMode)
{
  TAtomicFile File(AFileName, AMode);
  File.Write(AData);
  File.Commit();
}

void InstallTempFileCleanup()
{
  for (int Signal : CleanupSignals) {
    struct sigaction Old {};
    if (::sigaction(Signal, nullptr, &Old) != 0 || Old.sa_handler == SIG_IGN)
      continue;
    struct sigaction Action {};
    Action.sa_handler = RemovePendingAndDie;
    sigemptyset(&Action.sa_mask);
    for (int Other : CleanupSignals)
      sigaddset(&Action.sa_mask, Other);
    ::sigaction(Signal, &Action, nullptr);
  }
}

void WriteFileReplacing(const std::string &AFileName, std::string_view AData)
{
  WriteFileAtomically(AFileName, AData, TWriteMode::wmReplace);
}
