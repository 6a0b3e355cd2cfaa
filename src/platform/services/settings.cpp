#include "platform/services/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/services/log.h"

namespace vortiga {

namespace {
// Far more than any settings file needs; a larger one is not read.
constexpr std::size_t kMaxSettingsBytes = 1 << 20;

// The whole text of a regular file of at most kMaxSettingsBytes. Nothing (and
// no line) when there is no file; nothing with a line for anything else at the
// path (a folder, a FIFO, a device, a file too large or that fails to read).
std::optional<std::string> readSettingsFile(const std::filesystem::path& file, Log& log) {
  // Non-blocking, so a FIFO does not hold the start.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT)
      log.info("settings file " + file.string() + " cannot be opened (" + std::strerror(errno) +
               "); using defaults");
    return std::nullopt;
  }
  struct stat st {};
  std::optional<std::string> text;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    log.info("settings file " + file.string() + " is not a regular file; using defaults");
  } else if (static_cast<std::uintmax_t>(st.st_size) > kMaxSettingsBytes) {
    log.info("settings file " + file.string() + " is larger than " +
             std::to_string(kMaxSettingsBytes) + " bytes; using defaults");
  } else {
    std::string bytes(kMaxSettingsBytes + 1, '\0');
    std::size_t got = 0;
    bool ok = true;
    while (got < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) ok = false;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    if (!ok)
      log.info("settings file " + file.string() + " cannot be read; using defaults");
    else if (got > kMaxSettingsBytes)  // it grew while being read
      log.info("settings file " + file.string() + " is larger than " +
               std::to_string(kMaxSettingsBytes) + " bytes; using defaults");
    else
      text = bytes.substr(0, got);
  }
  ::close(fd);
  return text;
}
}  // namespace

void Settings::load(const std::filesystem::path& file, Log& log) {
  const auto text = readSettingsFile(file, log);
  if (!text) return;
  auto j = nlohmann::json::parse(*text, nullptr, false);
  if (!j.is_object()) {
    log.info("settings file " + file.string() + " is not a JSON object; using defaults");
    return;
  }
  for (auto& [k, v] : j.items()) {
    if (v.is_string())
      values_[k] = v.get<std::string>();
    else if (v.is_number() || v.is_boolean())
      values_[k] = v.dump();
    else
      log.info("setting " + k + " in " + file.string() +
               " is not a text, a number or true/false; its default is used");
  }
}

std::optional<std::string> Settings::find(std::string_view key) const {
  if (useEnvironment_) {
    std::string env = "VORTIGA_";
    for (char c : key)
      env += c == '.' || c == '-' ? '_'
                                  : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (const char* v = std::getenv(env.c_str())) return std::string(v);
  }
  auto it = values_.find(key);
  if (it != values_.end()) return it->second;
  return std::nullopt;
}

std::string Settings::get(std::string_view key, std::string_view fallback) const {
  auto v = find(key);
  return v ? *v : std::string(fallback);
}

std::string Settings::defaultSecretKey() {
  return VORTIGA_DEFAULT_SECRET_KEY;
}
std::string Settings::defaultDesKey() {
  return VORTIGA_DEFAULT_DES_KEY;
}
std::string Settings::defaultDesIv() {
  return VORTIGA_DEFAULT_DES_IV;
}

std::filesystem::path Settings::assetDir() {
  if (const char* v = std::getenv("VORTIGA_ASSETS")) return v;
  return VORTIGA_ASSET_DIR;
}

bool Settings::isOn(std::string_view key) const {
  const std::string v = get(key);
  return v == "1" || v == "true" || v == "on" || v == "yes";
}

}  // namespace vortiga
