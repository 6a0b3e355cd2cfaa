#include "platform/services/device_id.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <random>

#include "platform/services/crypto.h"
#include "platform/services/log.h"

namespace vortiga {

namespace {
std::string trimmed(std::string s) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
  while (!s.empty() && isSpace(s.back())) s.pop_back();
  std::size_t start = 0;
  while (start < s.size() && isSpace(s[start])) ++start;
  return s.substr(start);
}

// The trimmed text of a small file; nothing when it cannot be read (missing,
// not a file, no permission, an I/O error).
std::optional<std::string> readSmallFile(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text(256, '\0');
  std::size_t got = 0;
  bool ok = true;
  while (got < text.size()) {
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (!ok) return std::nullopt;
  text.resize(got);
  return trimmed(std::move(text));
}

std::string randomId() {
  std::random_device rd;
  std::array<std::uint8_t, 16> bytes{};
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    const std::uint32_t r = rd();
    for (std::size_t k = 0; k < 4; ++k) bytes[i + k] = static_cast<std::uint8_t>(r >> (8 * k));
  }
  return crypto::toHex(bytes);
}

bool writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Keeps `id` as the id file. It is written to a private temporary file first
// and then linked into place, so a reader never sees a half-written id and two
// launches racing each other agree on one id. Only an empty file left by an
// earlier failure gives way to it.
std::string keepId(const std::filesystem::path& file, const std::string& id, Log& log) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  auto temp = file;
  temp += ".tmp-" + std::to_string(::getpid());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  bool ok = fd >= 0 && ::fchmod(fd, 0600) == 0 && writeAll(fd, id + "\n") && ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  if (ok) {
    if (auto old = readSmallFile(file); old && old->empty()) std::filesystem::remove(file, ec);
    if (::link(temp.c_str(), file.c_str()) != 0 && errno != EEXIST) {
      // A file system without hard links (the browser's, some mounted ones):
      // the id is written straight into a file only this launch creates.
      ok = false;
      const int direct = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (direct >= 0) {
        ok = writeAll(direct, id + "\n") && ::fsync(direct) == 0;
        ::close(direct);
        if (!ok) std::filesystem::remove(file, ec);
      }
    }
  }
  ::unlink(temp.c_str());
  if (auto kept = readSmallFile(file); kept && !kept->empty()) return *kept;
  if (!ok)
    log.info("device id cannot be kept in " + file.string() + "; this launch uses a new one");
  return id;
}
}  // namespace

std::string deviceId(const std::filesystem::path& dataDir, Log& log,
                     const std::filesystem::path& machineIdFile) {
  // Once chosen, the id is the one kept in the data directory, whatever the
  // machine id does later, so protected entries never lose their names.
  const auto file = dataDir / "device-id";
  std::error_code ec;
  const bool present = std::filesystem::exists(std::filesystem::symlink_status(file, ec));
  const auto stored = present ? readSmallFile(file) : std::nullopt;
  if (stored && !stored->empty()) return *stored;

  const auto machine = readSmallFile(machineIdFile);
  const std::string id =
      machine && !machine->empty() ? crypto::sha256Hex("vortiga-device:" + *machine) : randomId();
  if (present && !stored) {
    // Never removed: the entries named after the id inside it come back once it
    // can be read again.
    log.info("device id file " + file.string() +
             " cannot be read; it is left as it is and this launch uses another id");
    return id;
  }
  return keepId(file, id, log);
}

}  // namespace vortiga
