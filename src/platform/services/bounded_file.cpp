/*
 * Reads a whole file into memory or explains why not, with the size checked before and during
 * reading. Either text or problem is set on return, never both.
 */
#include "platform/services/bounded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vortiga {

BoundedFile readBoundedFile(const std::filesystem::path& file, std::size_t maxBytes) {
  BoundedFile out;
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // Taken from errno before anything else can change it; other failures, such as denied
    // permission, leave missing false.
    out.missing = errno == ENOENT;
    out.problem = std::string("cannot be opened (") + std::strerror(errno) + ")";
    return out;
  }
  const std::string tooLarge = "is larger than " + std::to_string(maxBytes) + " bytes";
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    out.problem = "is not a regular file";
  } else if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
    out.problem = tooLarge;
  } else {
    // Read to the end whatever the size said (the file may grow meanwhile),
    // and no further than one chunk past the bound.
    std::string bytes;
    char chunk[1 << 16];
    for (;;) {
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) out.problem = std::string("cannot be read (") + std::strerror(errno) + ")";
      if (n <= 0) break;
      bytes.append(chunk, static_cast<std::size_t>(n));
      // With a bound of 100000, two full chunks make 131072 bytes and end the loop.
      if (bytes.size() > maxBytes) break;
    }
    if (out.problem.empty() && bytes.size() > maxBytes) out.problem = tooLarge;
    // An empty file gives an empty string, not an absent text; a failed read drops the bytes
    // gathered so far.
    if (out.problem.empty()) out.text = std::move(bytes);
  }
  ::close(fd);
  return out;
}

}  // namespace vortiga
