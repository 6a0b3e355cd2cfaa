#include "platform/services/device_id.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <limits>
#include <optional>
#include <random>

#include "platform/services/crypto.h"
#include "platform/services/log.h"

namespace vortiga {

namespace {
constexpr std::size_t kMaxIdBytes = 256;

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
  // Non-blocking, so a FIFO at the path does not hold the start; only a regular file is read.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  // One byte more than an id file ever holds tells a longer file apart.
  std::string text(kMaxIdBytes + 1, '\0');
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
  text.resize(std::min(got, kMaxIdBytes));  // what earlier launches read too
  return trimmed(std::move(text));
}

// The ids the game writes: 64 lower-case hex digits (a machine id's hash) or 32
// (a generated one).
bool isGameId(const std::string& id) {
  if (id.size() != 64 && id.size() != 32) return false;
  for (char c : id)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// A temporary id file ("device-id.tmp-<pid>") is left behind only when its
// launch was killed between writing it and linking it into place; one whose
// launch still runs may be in use and is left alone.
void removeStaleTemporaries(const std::filesystem::path& dataDir) {
  std::error_code ec;
  std::filesystem::directory_iterator it(dataDir, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const std::string prefix = "device-id.tmp-";
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    long long pid = 0;
    const char* digits = name.data() + prefix.size();
    const auto r = std::from_chars(digits, name.data() + name.size(), pid);
    const bool named = r.ec == std::errc() && r.ptr == name.data() + name.size() && pid > 0 &&
                       pid <= std::numeric_limits<pid_t>::max();
    const bool running =
        named && pid != ::getpid() && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
    std::error_code type;
    if (!running &&
        !std::filesystem::is_directory(std::filesystem::symlink_status(it->path(), type)))
      ::unlink(it->path().c_str());
  }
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
  removeStaleTemporaries(dataDir);
  std::error_code ec;
  const bool present = std::filesystem::exists(std::filesystem::symlink_status(file, ec));
  const auto stored = present ? readSmallFile(file) : std::nullopt;
  if (stored && !stored->empty()) {
    // Kept in use whatever it holds: the entries written under it stay readable.
    if (!isGameId(*stored))
      log.info("device id file " + file.string() +
               " does not hold an id of the form this game writes; it is used as it is");
    return *stored;
  }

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
