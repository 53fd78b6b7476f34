// SPDX-License-Identifier: MIT
// Runs a fuzz target's entry point over stored files, without libFuzzer, so
// that every build (g++ included) replays the corpus and the reproducers of
// past findings. Arguments are files or folders (taken in name order).
#include "ShxFuzzSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char **argv)
{
  std::vector<fs::path> Files;
  for (int I = 1; I < argc; ++I) {
    const fs::path Path(argv[I]);
    if (fs::is_directory(Path)) {
      for (const auto &Entry : fs::directory_iterator(Path))
        if (Entry.is_regular_file())
          Files.push_back(Entry.path());
    } else if (fs::is_regular_file(Path)) {
      Files.push_back(Path);
    } else {
      std::fprintf(stderr, "No such file or folder: %s\n", argv[I]);
      return 2;
    }
  }
  std::sort(Files.begin(), Files.end());
  for (const fs::path &File : Files) {
    std::ifstream In(File, std::ios::binary);
    const std::vector<std::uint8_t> Bytes((std::istreambuf_iterator<char>(In)),
                                          std::istreambuf_iterator<char>());
    std::fprintf(stderr, "%s\n", File.c_str());
    LLVMFuzzerTestOneInput(Bytes.data(), Bytes.size());
  }
  std::printf("Replayed %zu files.\n", Files.size());
  return 0;
}
