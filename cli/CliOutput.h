// SPDX-License-Identifier: MIT
// Where the tool's writers write: a stream that hands its bytes on in
// large blocks, to an output file or to standard output, and stops past a
// limit in bytes, so that no font makes a writer fill the disk or the
// memory. An output file is written to a temporary in the target's folder
// and named when complete; one that fails leaves nothing behind.
#pragma once

#include "CliOptions.h"

#include "ShxFileIo.h"

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <string_view>

class TCliArgs;
class TCliContext;

// Most bytes one output may hold unless --max-output says otherwise:
// far above the largest output of the real fonts and of the 65,534-glyph
// font (docs/development.md).
constexpr long long DefaultMaxOutputSize = 512LL * 1024 * 1024;

inline constexpr TOption OptMaxOutputSize =
    TOption("max-output", 0, "N", "stop an output file or document past N bytes")
        .Integer(double(DefaultMaxOutputSize), 1024, 2000000000);

// --max-output when the command takes it, else the default.
long long MaxOutputSizeOf(const TCliArgs &AArgs);

// An output that would grow past its limit.
class EOutputLimit : public std::runtime_error {
public:
  explicit EOutputLimit(long long ALimit);
};

// Gathers what is written in blocks of BlockSize bytes and hands each full
// block, and the rest at Finish, to AWrite; raises EOutputLimit before the
// bytes in all would pass ALimit.
class TBlockBuffer : public std::streambuf {
public:
  static constexpr std::size_t BlockSize = 1 << 20;
  using TWrite = std::function<void(std::string_view)>;

  TBlockBuffer(TWrite AWrite, long long ALimit);
  // Hands on what is gathered.
  void Finish();
  long long Written() const { return FWritten + (pptr() - pbase()); }

protected:
  int_type overflow(int_type ACh) override;
  std::streamsize xsputn(const char *AData, std::streamsize ACount) override;

private:
  void Open();
  void Pass();

  TWrite FWrite;
  long long FLimit;
  long long FWritten = 0;
  std::unique_ptr<char[]> FBlock;
};

// A stream over a TBlockBuffer. What the buffer raises (the limit, a
// failed write) comes out of the stream's operations as it is.
class TBlockStream : public std::ostream {
public:
  TBlockStream(TBlockBuffer::TWrite AWrite, long long ALimit);
  void Finish() { FBuffer.Finish(); }

private:
  TBlockBuffer FBuffer;
};

// An output file written through a TBlockStream into a TAtomicFile: named
// at Commit, removed when the object ends before.
class TOutputFile {
public:
  TOutputFile(const std::string &AFileName, TWriteMode AMode, long long ALimit);
  std::ostream &Stream() { return FStream; }
  void Commit();

private:
  TAtomicFile FFile;
  TBlockStream FStream;
};

// Writes AOutput for AInput with AWrite, through a TOutputFile: exclusively
// (a file made meanwhile is not replaced) unless --force, at most
// --max-output bytes. Prints "INPUT -> OUTPUT", or reports a failed
// write or the limit (ReportWriteError) and returns false; other errors of
// AWrite come out as they are. Either way, nothing is left of an output not
// written whole.
bool WriteBatchOutput(const TCliArgs &AArgs, const std::string &AInput, const std::string &AOutput,
                      const std::function<void(std::ostream &)> &AWrite, TCliContext &ACtx);

// The same for bytes at hand.
bool WriteBatchOutput(const TCliArgs &AArgs, const std::string &AInput, const std::string &AOutput,
                      std::string_view ABytes, TCliContext &ACtx);

// AWrite's document written to AOut in blocks, at most --max-output
// bytes: past it EOutputLimit, after what was written before.
void WriteBounded(const TCliArgs &AArgs, std::ostream &AOut,
                  const std::function<void(std::ostream &)> &AWrite);
