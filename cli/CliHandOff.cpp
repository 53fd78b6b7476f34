// SPDX-License-Identifier: MIT
// Starting glyphwell-cli-render for the commands that draw with Qt. Exec, not
// a child process: the helper takes over the process, its streams, signals
// and exit status, so the caller cannot tell the two programs apart.
#include "CliCommon.h"

#include "GlyphwellPaths.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

#ifndef GLYPHWELL_LIBEXEC_FROM_BIN
#define GLYPHWELL_LIBEXEC_FROM_BIN "../libexec/glyphwell"
#endif

namespace {

const char *const HelperName = "glyphwell-cli-render";

// Beside the program in the build folder; in the private folder for
// helpers when installed (relative, so an unpacked package works as well).
std::string FindHelper()
{
  const std::string Dir = ExecutableDir();
  for (const std::string &Candidate :
       {Dir + "/" + HelperName, Dir + "/" GLYPHWELL_LIBEXEC_FROM_BIN "/" + HelperName})
    if (::access(Candidate.c_str(), X_OK) == 0)
      return Candidate;
  return {};
}

} // namespace

int HandOffToQtHelper(int argc, char **argv, std::ostream &AOut, std::ostream &AErr)
{
  (void)argc;
  AOut.flush();
  const std::string Helper = FindHelper();
  if (Helper.empty()) {
    AErr << "glyphwell-cli: " << HelperName
         << " is missing beside this program; the drawing commands need it\n";
    return esFailure;
  }
  ::execv(Helper.c_str(), argv);
  AErr << "glyphwell-cli: cannot start " << Helper << ": " << std::strerror(errno) << "\n";
  return esFailure;
}
