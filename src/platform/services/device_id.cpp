#include "platform/services/device_id.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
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

std::string readSmallFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  std::string text(256, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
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

// Makes the id file once. The id is written to a private temporary file first
// and then linked into place, so a reader never sees a half-written id and two
// launches racing each other agree on one id.
std::string storedId(const std::filesystem::path& dataDir, Log& log) {
  const auto file = dataDir / "device-id";
  if (std::string id = readSmallFile(file); !id.empty()) return id;
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  const std::string id = randomId();
  auto temp = file;
  temp += ".tmp-" + std::to_string(::getpid());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  bool ok = fd >= 0 && ::fchmod(fd, 0600) == 0 && writeAll(fd, id + "\n") && ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  if (ok) {
    // An empty or unreadable file left by an earlier failure gives way to the new one.
    if (std::filesystem::exists(file, ec) && readSmallFile(file).empty())
      std::filesystem::remove(file, ec);
    if (::link(temp.c_str(), file.c_str()) != 0 && errno != EEXIST) ok = false;
  }
  ::unlink(temp.c_str());
  if (std::string kept = readSmallFile(file); !kept.empty()) return kept;
  if (!ok)
    log.info("device id cannot be kept in " + file.string() + "; this launch uses a new one");
  return id;
}
}  // namespace

std::string deviceId(const std::filesystem::path& dataDir, Log& log,
                     const std::filesystem::path& machineIdFile) {
  if (std::string machine = readSmallFile(machineIdFile); !machine.empty())
    return crypto::sha256Hex("vortiga-device:" + machine);
  return storedId(dataDir, log);
}

}  // namespace vortiga
