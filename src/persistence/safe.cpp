/*
 * Masks integers in memory and keeps preferences entries under hashed names with encrypted values.
 * Both facilities find their collaborators through one static pointer, which a Scope sets and
 * later restores. A typed setter turns its value into text, which write encrypts and stores under
 * the hashed name; a getter goes the other way and falls back to its default when a step fails.
 * Entries can be found and decrypted again only while the secret key, device id, DES key and
 * initialisation vector stay the same.
 */
#include "persistence/safe.h"

#include <charconv>
#include <limits>

#include "platform/services/log.h"
#include "platform/services/preferences.h"
#include "platform/services/random.h"
#include "platform/services/settings.h"
#include "platform/services/settings_keys.h"

namespace vortiga {

namespace {
using Config = Safe::SPlayerPrefs::Config;

std::int32_t drawOffset(Random* random) {
  // Without a random source the offset is 0, and the stored field equals the true value.
  return random ? random->range(-1000, 1000) : 0;
}

// 32-bit two's-complement arithmetic without signed overflow.
std::int32_t wrapAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
// Undoes wrapAdd for the same b even after a wrap: 2147483647 + 1 is held as -2147483648, and
// taking 1 away gives 2147483647 again.
std::int32_t wrapSub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

bool isSecretKey(std::string_view s) {
  if (s.size() != 8) return false;
  for (char c : s)
    if (c < 'a' || c > 'z') return false;
  return true;
}
}  // namespace

// --- SafeInt -------------------------------------------------------------------

const Config* Safe::SPlayerPrefs::installed_ = nullptr;

// The class declares offset before value, so the offset is drawn before value's initialiser uses
// it; swapping the two fields would break this. With v = 5 and offset -300, value holds -295, and
// GetValue returns -295 + 300 = 5.
Safe::SafeInt::SafeInt(int v)
    : offset(drawOffset(SPlayerPrefs::installed_ ? SPlayerPrefs::installed_->random : nullptr)),
      value(wrapAdd(v, offset)) {}

Safe::SafeInt::SafeInt(int v, Random& random)
    : offset(drawOffset(&random)), value(wrapAdd(v, offset)) {}

int Safe::SafeInt::GetValue() const {
  return wrapSub(value, offset);
}

std::string Safe::SafeInt::ToString() const {
  return std::to_string(GetValue());
}

// Both fields must be cleared together, since GetValue subtracts one from the other.
void Safe::SafeInt::Dispose() {
  offset = value = 0;
}

// Each operand has its own offset, so both are unmasked before adding. The result wraps at 32
// bits.
Safe::SafeInt operator+(const Safe::SafeInt& f1, const Safe::SafeInt& f2) {
  return Safe::SafeInt(wrapAdd(f1.GetValue(), f2.GetValue()));
}

Safe::SafeInt operator-(const Safe::SafeInt& f1, const Safe::SafeInt& f2) {
  return Safe::SafeInt(wrapSub(f1.GetValue(), f2.GetValue()));
}

// --- SPlayerPrefs: configuration ----------------------------------------------------

Config Safe::SPlayerPrefs::configFrom(Preferences& prefs, Random& random, const Settings& settings,
                                      std::string deviceId, Log& log) {
  // The configuration keeps plain pointers to the store, random source and log, so these must
  // outlive the Scope that holds it. The settings are only read during this call.
  Config c;
  c.prefs = &prefs;
  c.random = &random;
  c.deviceId = std::move(deviceId);
  c.log = &log;
  c.secretKey = settings.get(settings_keys::secretKey, Settings::defaultSecretKey());
  if (!isSecretKey(c.secretKey)) {
    log.info("setting protected.secretKey is not 8 lower-case letters; using the build setting");
    c.secretKey = Settings::defaultSecretKey();
  }
  // Tries the setting first, then parses the fallback; the key and the initialisation vector are
  // handled separately, so one can come from the settings while the other falls back.
  const auto block = [&](std::string_view name, const std::string& fallback) {
    if (auto b = crypto::parseHexBlock(settings.get(name, fallback))) return *b;
    log.info(std::string("setting ").append(name) +
             " is not 16 hexadecimal digits; using the build setting");
    return crypto::parseHexBlock(fallback).value_or(crypto::DesBlock{});
  };
  c.key = block(settings_keys::desKey, Settings::defaultDesKey());
  c.iv = block(settings_keys::desIv, Settings::defaultDesIv());
  return c;
}

// The installed pointer refers to this object's own config_, and the previous pointer is saved
// before the body replaces it.
Safe::SPlayerPrefs::Scope::Scope(Config config)
    : config_(std::move(config)), previous_(installed_) {
  installed_ = &config_;
}

Safe::SPlayerPrefs::Scope::Scope(Preferences& prefs, Random& random, const Settings& settings,
                                 std::string deviceId, Log& log)
    : Scope(configFrom(prefs, random, settings, std::move(deviceId), log)) {}

Safe::SPlayerPrefs::Scope::~Scope() {
  // Ending scopes out of order would put back a pointer to a configuration that no longer exists.
  installed_ = previous_;
}

bool Safe::SPlayerPrefs::configured() {
  // A Config can be installed with a null store, so both pointers are tested before an entry is
  // touched.
  return installed_ && installed_->prefs;
}

Preferences* Safe::SPlayerPrefs::store() {
  return installed_ ? installed_->prefs : nullptr;
}

Log* Safe::SPlayerPrefs::log() {
  return installed_ ? installed_->log : nullptr;
}

// --- SPlayerPrefs: the format ------------------------------------------------------------

std::string Safe::SPlayerPrefs::md5(std::string_view s) {
  std::string joined(s);
  // The order of the parts is fixed by the entries already stored: changing it would give every
  // name a new hash. With nothing installed, the bare name is hashed.
  if (const Config* c = installed_) joined += c->secretKey + c->deviceId;
  // Names are UTF-8 already, so the joined bytes are hashed as they stand.
  return crypto::md5Hex(joined);
}

std::optional<std::string> Safe::SPlayerPrefs::encrypt(std::string_view s) {
  const Config* c = installed_;
  if (!c) return std::nullopt;
  auto units = crypto::utf8ToUtf16(s);
  if (!units) return std::nullopt;
  // For example, "12" is two UTF-16 units or 4 bytes, padded to one 8-byte block and stored as 12
  // Base64 characters.
  return crypto::base64Encode(crypto::desCbcEncrypt(c->key, c->iv, crypto::utf16leBytes(*units)));
}

// Undoes the steps of encrypt in reverse order; the first one that fails ends the attempt with
// nothing.
std::optional<std::string> Safe::SPlayerPrefs::decrypt(std::string_view s) {
  const Config* c = installed_;
  if (!c) return std::nullopt;
  auto cipher = crypto::base64Decode(s);
  if (!cipher) return std::nullopt;
  auto plain = crypto::desCbcDecrypt(c->key, c->iv, *cipher);
  if (!plain) return std::nullopt;
  auto units = crypto::fromUtf16le(*plain);
  if (!units) return std::nullopt;
  return crypto::utf16ToUtf8(*units);
}

std::string Safe::SPlayerPrefs::intText(int value) {
  return std::to_string(value);
}

std::optional<int> Safe::SPlayerPrefs::parseInt(std::string_view text) {
  // from_chars takes an optional "-" and digits only: no "+", spaces or separators.
  int out = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out, 10);
  // Requiring ptr to reach the end refuses "12a", and ec refuses "2147483648" as out of range.
  // Leading zeros pass: "007" is 7.
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return out;
}

std::string Safe::SPlayerPrefs::floatText(float value) {
  char buffer[64];
  // Without a precision argument, to_chars writes the shortest text that parses back to the same
  // float, whatever the locale.
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, ptr) : std::string("0");
}

std::optional<float> Safe::SPlayerPrefs::parseFloat(std::string_view text) {
  float out = 0;
  const char* end = text.data() + text.size();
  // The general format accepts exponents too, which floatText needs because to_chars may write
  // one, as in "1e+10".
  auto [ptr, ec] = std::from_chars(text.data(), end, out, std::chars_format::general);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return out;
}

// --- SPlayerPrefs: entries -------------------------------------------------------------

std::optional<std::string> Safe::SPlayerPrefs::read(std::string_view key) {
  // Absent and undecryptable entries both give nothing; a caller that must tell them apart asks
  // HasKey as well.
  if (!configured() || !HasKey(key)) return std::nullopt;
  return decrypt(installed_->prefs->getString(md5(key)));
}

void Safe::SPlayerPrefs::write(std::string_view key, std::string_view text) {
  if (!configured()) return;
  // Text that is not UTF-8 has no UTF-16 form: the entry is left as it was,
  // and a transaction it belongs to keeps none of its writes.
  if (auto stored = encrypt(text))
    installed_->prefs->setString(md5(key), *stored);
  else
    installed_->prefs->writeFailed();
}

void Safe::SPlayerPrefs::SetString(std::string_view key, std::string_view value) {
  write(key, value);
}

std::string Safe::SPlayerPrefs::GetString(std::string_view key) {
  return GetString(key, "");
}

std::string Safe::SPlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  auto text = read(key);
  // An entry that decrypts to an empty text is returned as empty, not replaced by the default.
  return text ? *text : std::string(defaultValue);
}

std::optional<std::string> Safe::SPlayerPrefs::GetShortString(std::string_view key,
                                                              std::size_t maxChars) {
  if (!configured() || !HasKey(key)) return std::nullopt;
  const std::string stored = installed_->prefs->getString(md5(key));
  // A text of at most maxChars bytes has at most as many UTF-16 units, two
  // bytes each, padded to whole blocks, in Base64.
  const std::size_t cipherBytes = (2 * maxChars / 8 + 1) * 8;
  // For maxChars 64 this allows 17 blocks, or 136 bytes, and so 184 Base64 characters.
  if (stored.size() > (cipherBytes + 2) / 3 * 4) return std::nullopt;
  auto text = decrypt(stored);
  // The size is checked again because padding hides small differences: 65 to 67 ASCII characters
  // also fit in 17 blocks.
  if (!text || text->size() > maxChars) return std::nullopt;
  return text;
}

void Safe::SPlayerPrefs::SetInt(std::string_view key, int value) {
  write(key, intText(value));
}

int Safe::SPlayerPrefs::GetInt(std::string_view key) {
  return GetInt(key, 0);
}

int Safe::SPlayerPrefs::GetInt(std::string_view key, int defaultValue) {
  auto text = read(key);
  // Text that is present but not an integer gives the default too, just like a missing entry.
  auto v = text ? parseInt(*text) : std::nullopt;
  return v ? *v : defaultValue;
}

void Safe::SPlayerPrefs::SetFloat(std::string_view key, float value) {
  write(key, floatText(value));
}

float Safe::SPlayerPrefs::GetFloat(std::string_view key) {
  return GetFloat(key, 0.0f);
}

float Safe::SPlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
  auto text = read(key);
  auto v = text ? parseFloat(*text) : std::nullopt;
  return v ? *v : defaultValue;
}

bool Safe::SPlayerPrefs::HasKey(std::string_view key) {
  // The name is hashed with the installed configuration, so an entry written under another secret
  // key or device id counts as absent.
  return configured() && installed_->prefs->hasKey(md5(key));
}

void Safe::SPlayerPrefs::DeleteKey(std::string_view key) {
  if (configured()) installed_->prefs->deleteKey(md5(key));
}

void Safe::SPlayerPrefs::DeleteAll() {
  if (configured()) installed_->prefs->deleteAll();
}

void Safe::SPlayerPrefs::Save() {
  // No setter above calls this; a caller that wants its writes flushed has to ask for it.
  if (configured()) installed_->prefs->save();
}

}  // namespace vortiga
