/*
 * Holds settings as text by key and answers lookups from the environment first, then from the
 * stored values. load() and set() write to the same map, so the later of them wins for a key.
 * get() and isOn() both go through find(), which alone decides the order of the sources.
 */
#include "platform/services/settings.h"

#include <cctype>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/services/bounded_file.h"
#include "platform/services/json_record.h"
#include "platform/services/log.h"

namespace vortiga {

namespace {
// Far more than any settings file needs; a larger one is not read.
constexpr std::size_t kMaxSettingsBytes = 1 << 20;
}  // namespace

void Settings::load(const std::filesystem::path& file, Log& log) {
  // Only a regular file of a bounded size, opened without blocking (a FIFO
  // does not hold the start); no file at all is no line.
  const BoundedFile read = readBoundedFile(file, kMaxSettingsBytes);
  if (!read.text) {
    if (!read.missing)
      log.info("settings file " + file.string() + " " + read.problem + "; using defaults");
    return;
  }
  // With exceptions off, malformed text yields a discarded value, which is not an object either,
  // so the next test catches both cases.
  auto j = nlohmann::json::parse(*read.text, nullptr, false);
  if (!j.is_object()) {
    log.info("settings file " + file.string() + " is not a JSON object (" +
             jsonObjectProblem(*read.text) + "); using defaults");
    return;
  }
  for (auto& [k, v] : j.items()) {
    // Numbers and booleans are kept as their JSON text, so true becomes "true", which isOn()
    // accepts.
    if (v.is_string())
      values_[k] = v.get<std::string>();
    else if (v.is_number() || v.is_boolean())
      values_[k] = v.dump();
    else
      log.info("setting " + excerpt(k) + " in " + file.string() +
               " is not a text, a number or true/false; its default is used");
  }
}

std::optional<std::string> Settings::find(std::string_view key) const {
  if (useEnvironment_) {
    std::string env = "VORTIGA_";
    // "ads.loadSeconds" becomes VORTIGA_ADS_LOADSECONDS. The cast matters because toupper() is
    // undefined for negative values.
    for (char c : key)
      env += c == '.' || c == '-' ? '_'
                                  : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A variable that is set but empty counts as found and hides the stored value.
    if (const char* v = std::getenv(env.c_str())) return std::string(v);
  }
  auto it = values_.find(key);
  if (it != values_.end()) return it->second;
  return std::nullopt;
}

std::string Settings::get(std::string_view key, std::string_view fallback) const {
  auto v = find(key);
  // The fallback serves only a missing key; a stored empty text is returned as it is.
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
  // Being static, this reads the environment even when an instance has setUseEnvironment(false).
  if (const char* v = std::getenv("VORTIGA_ASSETS")) return v;
  return VORTIGA_ASSET_DIR;
}

bool Settings::isOn(std::string_view key) const {
  // The comparison is exact, so "True" is off.
  const std::string v = get(key);
  return v == "1" || v == "true" || v == "on" || v == "yes";
}

}  // namespace vortiga
