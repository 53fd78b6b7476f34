// SPDX-License-Identifier: MIT
#include "CliOutput.h"

#include "CliCommon.h"

#include <algorithm>
#include <cstring>

// Carries a writer's bytes through a block buffer to a file or stream and stops at the size limit.
// TBlockStream puts an ostream over TBlockBuffer, TOutputFile joins that stream to an atomic file,
// and the free functions at the end run a command's writer on them. The last partial block moves
// only on Finish, which no destructor calls, so each path has to end with Finish or Commit.
long long MaxOutputSizeOf(const TCliArgs &AArgs)
{
  return AArgs.Takes(OptMaxOutputSize) ? AArgs.Int(OptMaxOutputSize) : DefaultMaxOutputSize;
}

EOutputLimit::EOutputLimit(long long ALimit)
    : std::runtime_error("the output would be larger than " + std::to_string(ALimit) +
                         " bytes; stopped (raise --max-output)")
{}

// FBlock is allocated in the initializer list because Open points the put area into it.
TBlockBuffer::TBlockBuffer(TWrite AWrite, long long ALimit)
    : FWrite(std::move(AWrite)), FLimit(ALimit), FBlock(std::make_unique<char[]>(BlockSize))
{
  Open();
}

void TBlockBuffer::Open()
{
  // The block never holds more than the limit leaves, so that a byte past
  // it always reaches xsputn's check.
  const long long Room = std::max(0LL, FLimit - FWritten);
  // With a limit of 1,500,000 the first block takes 1,048,576 bytes and the second only the
  // remaining 451,424.
  setp(FBlock.get(), FBlock.get() + std::min<long long>((long long)BlockSize, Room));
}

// The count is taken before Open resets the pointers, and Open runs before FWrite. If FWrite
// throws, the block already counts as passed, and a later Finish does not hand it on twice. The
// bytes themselves stay in place while FWrite reads them.
void TBlockBuffer::Pass()
{
  const std::size_t Count = std::size_t(pptr() - pbase());
  FWritten += (long long)Count;
  Open();
  if (Count > 0)
    FWrite(std::string_view(FBlock.get(), Count));
}

void TBlockBuffer::Finish()
{
  Pass();
}

TBlockBuffer::int_type TBlockBuffer::overflow(int_type ACh)
{
  // An eof argument carries no character; returning anything but eof reports success.
  if (traits_type::eq_int_type(ACh, traits_type::eof()))
    return traits_type::not_eof(ACh);
  const char Ch = traits_type::to_char_type(ACh);
  xsputn(&Ch, 1);
  return ACh;
}

std::streamsize TBlockBuffer::xsputn(const char *AData, std::streamsize ACount)
{
  // The limit holds for what would be written, before any of it is.
  if (Written() + ACount > FLimit)
    throw EOutputLimit(FLimit);
  std::streamsize Done = 0;
  while (Done < ACount) {
    // The check above leaves room for every byte still to come, so Pass always opens a block of at
    // least one byte and the loop advances.
    if (pptr() == epptr())
      Pass();
    const std::streamsize Room = epptr() - pptr();
    const std::streamsize Part = std::min(Room, ACount - Done);
    std::memcpy(pptr(), AData + Done, std::size_t(Part));
    pbump(int(Part));
    Done += Part;
  }
  return ACount;
}

TBlockStream::TBlockStream(TBlockBuffer::TWrite AWrite, long long ALimit)
    : std::ostream(nullptr), FBuffer(std::move(AWrite), ALimit)
{
  // The base starts with a null buffer, as FBuffer is not yet built, and that sets badbit. rdbuf
  // clears it; calling exceptions first would throw at once.
  rdbuf(&FBuffer);
  // The buffer's exceptions go through to the writer's caller.
  exceptions(std::ios::badbit);
}

TOutputFile::TOutputFile(const std::string &AFileName, TWriteMode AMode, long long ALimit)
    : FFile(AFileName, AMode),
      FStream([this](std::string_view ABytes) { FFile.Write(ABytes); }, ALimit)
{}

void TOutputFile::Commit()
{
  // Finish comes first, or the file would be named without its last block.
  FStream.Finish();
  FFile.Commit();
}

bool WriteBatchOutput(const TCliArgs &AArgs, const std::string &AInput, const std::string &AOutput,
                      const std::function<void(std::ostream &)> &AWrite, TCliContext &ACtx)
{
  try {
    // Exclusive unless --force: MayWriteOutput's check and the write are
    // then one step, and of two runs at once only one makes the file.
    TOutputFile File(AOutput, AArgs.Has(OptForce) ? TWriteMode::wmReplace : TWriteMode::wmCreateNew,
                     MaxOutputSizeOf(AArgs));
    AWrite(File.Stream());
    File.Commit();
  } catch (const EOutputLimit &E) {
    // Unwinding has already destroyed File here, so the temporary is gone before the report.
    ReportWriteError(AInput, AOutput, E, ACtx);
    return false;
  } catch (const EShxFileError &E) {
    ReportWriteError(AInput, AOutput, E, ACtx);
    return false;
  }
  // Reached only after Commit has returned, so the line is never printed for an unfinished output.
  ACtx.Out << AInput << " -> " << AOutput << '\n';
  return true;
}

bool WriteBatchOutput(const TCliArgs &AArgs, const std::string &AInput, const std::string &AOutput,
                      std::string_view ABytes, TCliContext &ACtx)
{
  return WriteBatchOutput(
      AArgs, AInput, AOutput,
      [&](std::ostream &AOut) { AOut.write(ABytes.data(), std::streamsize(ABytes.size())); }, ACtx);
}

void WriteBounded(const TCliArgs &AArgs, std::ostream &AOut,
                  const std::function<void(std::ostream &)> &AWrite)
{
  TBlockStream Stream(
      [&](std::string_view ABytes) {
        AOut.write(ABytes.data(), std::streamsize(ABytes.size()));
        // Flushing per block passes each one on without waiting for the document's end.
        AOut.flush();
      },
      MaxOutputSizeOf(AArgs));
  try {
    AWrite(Stream);
  } catch (...) {
    // What was written before stays written.
    Stream.Finish();
    throw;
  }
  Stream.Finish();
}
