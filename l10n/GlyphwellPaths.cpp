// SPDX-License-Identifier: MIT
#include "GlyphwellPaths.h"

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

// Relative paths from the installed bin and libexec folders to the data
// folder; CMake passes them for the configured layout.
#ifndef GLYPHWELL_DATA_FROM_BIN
#define GLYPHWELL_DATA_FROM_BIN "../share/glyphwell"
#endif
#ifndef GLYPHWELL_DATA_FROM_LIBEXEC
#define GLYPHWELL_DATA_FROM_LIBEXEC "../../share/glyphwell"
#endif

std::string ExecutableDir()
{
  char Buffer[PATH_MAX];
  const ssize_t Length = ::readlink("/proc/self/exe", Buffer, sizeof Buffer - 1);
  if (Length <= 0)
    return ".";
  const std::string Path(Buffer, std::size_t(Length));
  const std::size_t Slash = Path.rfind('/');
  return Slash == 0 ? "/" : Path.substr(0, Slash);
}

std::string FindDataFile(const std::string &ARelative)
{
  const std::string Dir = ExecutableDir();
  for (const std::string &Candidate :
       {Dir + "/" + ARelative, Dir + "/" GLYPHWELL_DATA_FROM_BIN "/" + ARelative,
        Dir + "/" GLYPHWELL_DATA_FROM_LIBEXEC "/" + ARelative}) {
    struct stat Info;
    if (::stat(Candidate.c_str(), &Info) == 0 && S_ISREG(Info.st_mode))
      return Candidate;
  }
  return {};
}
