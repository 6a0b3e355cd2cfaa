/*
 * Checks an output path up front and later writes the file whole, both reporting a problem as text
 * and success as an empty string. The check looks only at the kind of path and its folder, so a
 * lack of permission shows up when writeOutputFile opens the file.
 */
#include "platform/services/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vortiga {

std::string outputPathProblem(const std::filesystem::path& file) {
  if (file.empty()) return "is empty";
  struct stat st {};
  if (::stat(file.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return "is a folder";
  // A bare name such as "dump.json" has no parent, so the current folder is checked.
  const auto parent = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  if (::stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return "is in a folder that does not exist (" + parent.string() + ")";
  return {};
}

std::string writeOutputFile(const std::filesystem::path& file, std::string_view bytes) {
  // O_TRUNC empties an existing file at once, so a later failure leaves it partly written.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return std::strerror(errno);
  std::size_t done = 0;
  std::string problem;
  while (done < bytes.size()) {
    // write may take fewer bytes than asked, so each pass resumes at done.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      problem = n < 0 ? std::strerror(errno) : "nothing more could be written";
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  // A close error is reported only if no earlier one was, keeping the first cause.
  if (::close(fd) != 0 && problem.empty()) problem = std::strerror(errno);
  return problem;
}

}  // namespace vortiga
