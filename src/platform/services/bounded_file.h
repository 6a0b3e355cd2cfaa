#pragma once
// Small text files the game reads at start (settings, the texts of a
// language): only a regular file, of a bounded size, opened without blocking
// so that a FIFO or a device at the path cannot hold the start.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace vortiga {

struct BoundedFile {
  std::optional<std::string> text;  // the whole file, when it could be read
  bool missing = false;             // nothing at the path
  std::string problem;              // why it was not read ("is not a regular file", ...)
};

BoundedFile readBoundedFile(const std::filesystem::path& file, std::size_t maxBytes);

}  // namespace vortiga
