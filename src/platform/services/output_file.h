#pragma once
// Files the program writes on request (a state dump, a screenshot): checked
// before a run, so a path that cannot take a file is refused before anything
// else is written, and written with every error seen.
#include <filesystem>
#include <string>
#include <string_view>

namespace vortiga {

// Why `file` cannot take an output file ("is a folder", "its folder ... does
// not exist"); empty when it may. Nothing is created.
std::string outputPathProblem(const std::filesystem::path& file);

// Writes `bytes` as the whole of `file` (created or truncated). Returns why it
// failed (a short write, a full disk, a failed close), empty on success.
std::string writeOutputFile(const std::filesystem::path& file, std::string_view bytes);

}  // namespace vortiga
