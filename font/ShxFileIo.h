// SPDX-License-Identifier: MIT
// Reading and writing files at the edge between the program and the system:
// an open that never blocks and takes regular files only, and a write that
// never leaves a partial or stray file behind, replacing the target or
// creating it only where no file exists, in one step either way.
#pragma once

#include "ShxError.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// A failure of the file system behind a message of the string table. The
// message stays as the table gives it; Reason() says what the system
// reported ("Permission denied"), for callers that show both.
class EShxFileError : public EShxError {
public:
  EShxFileError(const std::string &AMessage, std::string AReason, int AErrno = 0)
      : EShxError(AMessage), FReason(std::move(AReason)), FErrno(AErrno)
  {}
  const std::string &Reason() const { return FReason; }
  // errno behind the reason, or 0 (a file that is not a regular one).
  int Errno() const { return FErrno; }

private:
  std::string FReason;
  int FErrno;
};

// A file opened for reading. Open() never blocks: a FIFO without a writer
// would make open() wait forever, so the file is opened non-blocking and
// then refused unless it is a regular file (a symbolic link to one is
// fine). The descriptor is closed with the object.
class TInputFile {
public:
  TInputFile() = default;
  ~TInputFile();
  TInputFile(const TInputFile &) = delete;
  TInputFile &operator=(const TInputFile &) = delete;

  // False on failure, with Error() and Reason() set.
  bool Open(const std::string &AFileName);
  // Reads up to ACount bytes, fewer only at the end of the file; -1 on a
  // read error (Error() and Reason() set).
  long long Read(void *ABuffer, std::size_t ACount);
  // Back to the start, for a second pass; false on failure (Reason() set).
  bool Rewind();

  // The size when opened.
  std::uint64_t Size() const { return FSize; }
  // errno of the failure; 0 when the file opened but is not a regular file.
  int Error() const { return FError; }
  // The system's words for the failure: strerror, or "not a regular file".
  const std::string &Reason() const { return FReason; }

private:
  void Fail(int AError);
  int FFd = -1;
  std::uint64_t FSize = 0;
  int FError = 0;
  std::string FReason;
};

enum class TWriteMode {
  wmReplace,   // an existing file is replaced
  wmCreateNew, // an existing file is kept and the write fails with EEXIST
};

// Writes AData to AFileName in one step. The bytes go to an unnamed file in
// the target's folder (O_TMPFILE), which is flushed to disk and then given
// its name, so a killed process leaves nothing visible; where the file
// system has no unnamed files a short fixed-length temporary name in the
// same folder is used, removed on failure and by the handlers of
// InstallTempFileCleanup. wmCreateNew names the file with link()/
// renameat2(RENAME_NOREPLACE), so the existence check and the write are one
// step and two runs never both succeed. A symbolic link at AFileName is
// replaced itself (wmReplace) or counts as an existing file (wmCreateNew);
// the write never goes through it. An existing target keeps its permission
// bits; a new one gets 0666 less the umask. Failures throw EShxFileError
// with ShxMessages::FileWrite naming the file and the system's reason, and
// leave the target as it was.
void WriteFileAtomically(const std::string &AFileName, std::string_view AData, TWriteMode AMode);

// WriteFileAtomically in parts, for output too large to hold in memory:
// the constructor starts the file (raising when it cannot, or, with
// wmCreateNew, when AFileName exists), Write() appends, Commit() flushes
// it to disk and gives it its name. A file not committed leaves nothing
// behind: the object's end removes it.
class TAtomicFile {
public:
  TAtomicFile(const std::string &AFileName, TWriteMode AMode);
  ~TAtomicFile();
  TAtomicFile(const TAtomicFile &) = delete;
  TAtomicFile &operator=(const TAtomicFile &) = delete;

  void Write(std::string_view AData);
  void Commit();

private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

// Installs handlers for SIGINT, SIGTERM and SIGHUP (those not ignored) that
// remove a named temporary file of WriteFileAtomically in progress and then
// end the process by the same signal, so its status is 128 + the signal.
void InstallTempFileCleanup();
