// SPDX-License-Identifier: MIT
#include "GlyphwellCli.h"

#include "ShxFileIo.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <unistd.h>

namespace {

// Standard output through write(2), keeping the reason of the first
// failure: output that never arrived (a full disk, /dev/full) must fail the
// run with that reason, not end with status 0.
class TOutputBuffer : public std::streambuf {
public:
  TOutputBuffer() { setp(FBuffer, FBuffer + sizeof FBuffer); }
  ~TOutputBuffer() override { Flush(); }
  // errno of the first failed write, 0 while all went out.
  int Error() const { return FError; }
  bool Flush()
  {
    const char *Data = pbase();
    std::size_t Left = std::size_t(pptr() - pbase());
    while (Left > 0 && FError == 0) {
      const ssize_t N = ::write(STDOUT_FILENO, Data, Left);
      if (N < 0 && errno == EINTR)
        continue;
      if (N <= 0) {
        FError = N < 0 ? errno : EIO;
        break;
      }
      Data += N;
      Left -= std::size_t(N);
    }
    setp(FBuffer, FBuffer + sizeof FBuffer);
    return FError == 0;
  }

protected:
  int_type overflow(int_type ACh) override
  {
    if (!Flush())
      return traits_type::eof();
    if (!traits_type::eq_int_type(ACh, traits_type::eof()))
      sputc(traits_type::to_char_type(ACh));
    return traits_type::not_eof(ACh);
  }
  int sync() override { return Flush() ? 0 : -1; }

private:
  char FBuffer[1 << 16];
  int FError = 0;
};

} // namespace

int main(int argc, char **argv)
{
  // A stopped export or compile leaves no temporary file behind.
  InstallTempFileCleanup();
  std::ios::sync_with_stdio(false);
  TOutputBuffer Buffer;
  std::ostream Out(&Buffer);
  int Status = RunCli(argc, argv, Out, std::cerr);
  // The last flush and the close are checked too: a file system may report
  // a failed write only there.
  Buffer.Flush();
  int Error = Buffer.Error();
  if (!Error && ::close(STDOUT_FILENO) != 0 && errno != EBADF)
    Error = errno;
  if (Error) {
    std::cerr << "glyphwell-cli: cannot write standard output: " << std::strerror(Error) << '\n';
    return Status == 0 ? 1 : Status;
  }
  return Status;
}
