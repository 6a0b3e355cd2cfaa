// libFuzzer target over the texts a player or a packager may hand the game:
// settings.json and the localization tables. The first byte picks the path;
// the rest is the file. Besides not crashing, each path checks a property:
// whatever a settings file holds, an address built from its links carries every
// query value percent-encoded and decodes back to it; a table that loads gives
// each key its text, and one that does not leaves every key showing as itself.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/services/localization.h"
#include "platform/services/log.h"
#include "platform/services/settings.h"
#include "platform/services/web_address.h"

namespace {

using namespace vortiga;

void require(bool condition) {
  if (!condition) __builtin_trap();
}

// One folder per fuzzing process for the file under test, in memory where the
// system has such a folder (a file a run on disk costs ten times the rest).
const std::filesystem::path& workDir() {
  static const std::filesystem::path dir = [] {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    // libFuzzer ends a timed run without exit handlers: folders of runs that
    // are gone are cleared by the next one.
    const std::string prefix = "vortiga-fuzz-settings-";
    for (const auto& e : std::filesystem::directory_iterator(base, ec)) {
      const std::string name = e.path().filename().string();
      if (name.rfind(prefix, 0) != 0) continue;
      const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
      if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        std::filesystem::remove_all(e.path(), ec);
    }
    auto d = base / (prefix + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

void write(const std::filesystem::path& file, std::string_view text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

bool unreservedOrEscape(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         c == '-' || c == '.' || c == '_' || c == '~' || c == '%';
}

void settingsFile(Log& log, std::string_view input) {
  const auto file = workDir() / "settings.json";
  write(file, input);
  Settings s;
  s.setUseEnvironment(false);
  s.load(file, log);
  for (const char* key : {"links.store", "links.vk", "links.site", "links.productPage",
                          "debug.fps", "protected.key"}) {
    const std::string value = s.get(key, "fallback");
    const std::string encoded = percentEncode(value);
    for (char c : encoded) require(unreservedOrEscape(c));
    require(percentDecode(encoded) == value);
    // A whole address: the base as given, each value decoding back from its place.
    const std::string address =
        WebAddress(value).path("/share").query("url", value).query("t", "a&b=c").str();
    const std::string head = value + "/share";
    require(address.compare(0, head.size(), head) == 0);
    require(address.compare(head.size() + 1, 4, "url=") == 0);
    const auto from = head.size() + 5;
    const auto amp = address.find('&', from);
    require(amp != std::string::npos);
    require(percentDecode(address.substr(from, amp - from)) == value);
    require(address.substr(amp) == "&t=a%26b%3Dc");
  }
}

void localizationTable(Log& log, std::string_view input) {
  write(workDir() / "xx.json", input);
  Localization l(workDir(), log);
  int calls = 0;
  const int token = l.subscribe([&] { ++calls; });
  l.changeLanguage("xx");
  require(calls == 1);  // listeners hear every change, even a failed load
  require(l.language() == "xx");
  for (std::string_view key : {"Settings", "", "UpNewLevel", "INSERT_KEY_HERE"}) {
    const auto found = l.find(key);
    require(l.text(key) == (found ? *found : std::string(key)));
  }
  l.unsubscribe(token);
  l.changeLanguage("no-such-table");
  require(calls == 1);
  require(!l.find("Settings"));
  require(l.text("Settings") == "Settings");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Log log = [] {
    Log l;
    l.setQuiet(true);
    return l;
  }();
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0)
    settingsFile(log, input);
  else
    localizationTable(log, input);
  return 0;
}
