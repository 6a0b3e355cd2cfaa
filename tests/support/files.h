#pragma once
// Small helpers the tests share: a file's bytes, a file written whole, its
// permission bits, and a log that keeps its lines.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/log.h"

namespace vortiga::test {

inline std::string fileText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// The permission bits (0 when the file cannot be seen).
inline unsigned modeOf(const std::filesystem::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

// A log whose lines are kept for the test to read.
struct Logged {
  Logged() {
    log.setSink([this](std::string_view l) { lines.emplace_back(l); });
  }
  Log log;
  std::vector<std::string> lines;
};

}  // namespace vortiga::test
