// SafeInt and the protected entries of SPlayerPrefs.
#include "persistence/safe.h"

#include <gtest/gtest.h>
#include <nettle/base64.h>
#include <nettle/cbc.h>
#include <nettle/des.h>
#include <nettle/md5.h>

#include <climits>
#include <cmath>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "persistence/stored_keys.h"
#include "platform/services/log.h"
#include "platform/services/memory_preferences.h"
#include "platform/services/preferences.h"
#include "platform/services/random.h"
#include "platform/services/settings.h"
#include "platform/services/settings_keys.h"

namespace vortiga {
namespace {

// Checks SafeInt, which holds a number as value plus random offset, and SPlayerPrefs, which keeps
// encrypted text under hashed names. The static calls work through the Scope that configure opens
// over in-memory preferences, a seeded random source, the settings, a device id and the log. A
// value becomes UTF-16 text, then padded DES-CBC blocks, then Base64; a name is an MD5 of key,
// secret and device. Tests compare results read through SPlayerPrefs, the raw store, and a
// separate decoder. After changing a setting, they call configure again before relying on it.
class Protected : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.setUseEnvironment(false);
    // Set before configure, so that lines logged while the scope opens are caught too.
    log.setSink([this](std::string_view l) { lines.emplace_back(l); });
    configure("device-a");
  }
  void TearDown() override { store.reset(); }
  // Acts as a new launch: the scope is replaced but prefs stays, so entries written earlier can be
  // looked up under another device or other settings.
  void configure(const std::string& device) {
    store.reset();
    store.emplace(prefs, random, settings, device, log);
  }
  // The stored value of a protected entry, as the store holds it.
  std::string stored(std::string_view key) { return prefs.getString(SPlayerPrefs::md5(key)); }
  // Dereferenced without a check, so the build key must parse as a block; the same holds for the
  // IV below.
  crypto::DesBlock buildKey() { return *crypto::parseHexBlock(Settings::defaultDesKey()); }
  crypto::DesBlock buildIv() { return *crypto::parseHexBlock(Settings::defaultDesIv()); }

  MemoryPreferences prefs;
  Random random{7};
  Settings settings;
  Log log;
  std::vector<std::string> lines;
  // Declared last, so it is destroyed before the preferences, random source, settings and log it
  // was built from.
  std::optional<SPlayerPrefs::Scope> store;
};

// --- SafeInt ----------------------------------------------------------------------------

TEST_F(Protected, SafeIntHidesItsValueBehindAnOffsetFromTheSharedSource) {
  // Same seed as the fixture's source, so both give the same sequence. This holds only while
  // opening the scope draws nothing.
  Random twin{7};
  const SafeInt zero(0);
  const int expected = twin.range(-1000, 1000);
  EXPECT_EQ(zero.storedOffset(), expected);
  // The stored value is value plus offset, so for 0 it equals the offset.
  EXPECT_EQ(zero.storedValue(), expected);
  EXPECT_EQ(zero.GetValue(), 0);
  EXPECT_EQ(zero.ToString(), "0");

  // Every construction and every sum or difference draws a new offset.
  const SafeInt a(150), b(-40);
  // Skips the two draws taken by a and b; without this the twin would lag behind the offsets
  // checked below.
  twin.range(-1000, 1000);
  twin.range(-1000, 1000);
  const SafeInt sum = a + b, difference = a - b;
  EXPECT_EQ(sum.storedOffset(), twin.range(-1000, 1000));
  EXPECT_EQ(difference.storedOffset(), twin.range(-1000, 1000));
  EXPECT_EQ(sum.GetValue(), 110);
  EXPECT_EQ(difference.GetValue(), 190);
  EXPECT_EQ(difference.ToString(), "190");

  int low = 0, high = 0;
  // The range has 2000 values and the upper bound is excluded, so the ends are -1000 and 999. With
  // 20000 draws, missing a given end has a chance of about 1 in 22000, and the fixed seed makes
  // the outcome repeatable.
  for (int i = 0; i < 20000; ++i) {
    const SafeInt s(1);
    low = std::min(low, s.storedOffset());
    high = std::max(high, s.storedOffset());
    ASSERT_EQ(s.GetValue(), 1);
  }
  EXPECT_EQ(low, -1000);
  EXPECT_EQ(high, 999);
}

TEST_F(Protected, SafeIntWrapsLikePlain32BitArithmetic) {
  // Expected results are written out because overflow of a plain int is undefined in C++. INT_MAX
  // + INT_MAX is 2^32 - 2, which wraps to -2.
  struct Case {
    int a, b, sum, difference;
  } cases[] = {
      {INT_MAX, 1, INT_MIN, INT_MAX - 1},      {INT_MIN, -1, INT_MAX, INT_MIN + 1},
      {INT_MIN, 1, INT_MIN + 1, INT_MAX},      {INT_MAX, INT_MAX, -2, 0},
      {1000000000, -999999999, 1, 1999999999},
  };
  for (const Case& c : cases) {
    const SafeInt a(c.a), b(c.b);
    EXPECT_EQ(a.GetValue(), c.a);  // exact even when value + offset wraps in memory
    EXPECT_EQ((a + b).GetValue(), c.sum) << c.a << " + " << c.b;
    EXPECT_EQ((a - b).GetValue(), c.difference) << c.a << " - " << c.b;
  }
}

TEST_F(Protected, SafeIntDisposedOrDefaultHoldsZero) {
  SafeInt s(12345);
  ASSERT_EQ(s.GetValue(), 12345);
  s.Dispose();
  EXPECT_EQ(s.storedOffset(), 0);
  EXPECT_EQ(s.storedValue(), 0);
  EXPECT_EQ(s.GetValue(), 0);
  // Unlike SafeInt(0), which takes a random offset, a default one has offset 0.
  const SafeInt d;
  EXPECT_EQ(d.storedOffset(), 0);
  EXPECT_EQ(d.GetValue(), 0);
}

// --- SPlayerPrefs ----------------------------------------------------------------------------

TEST_F(Protected, ValuesRoundTripAsEncryptedTextUnderHashedNames) {
  // Covers the empty text and characters of one to four UTF-8 bytes; the four-byte one needs a
  // surrogate pair in UTF-16.
  const std::string texts[] = {"", "hello", "100000000000000000.0",
                               "\xe4\xb8\xad\xc3\xa9\xf0\x9f\x98\x80"};
  for (const std::string& t : texts) {
    SPlayerPrefs::SetString("text", t);
    EXPECT_EQ(SPlayerPrefs::GetString("text", "default"), t);
  }
  // The default 42 is not among the values, so a failed read cannot pass for a good one. The
  // floats below use 9 in the same way.
  for (int v : {0, -1, 999, 1000, -1000, INT_MAX, INT_MIN}) {
    SPlayerPrefs::SetInt(stored_keys::coins, v);
    EXPECT_EQ(SPlayerPrefs::GetInt(stored_keys::coins, 42), v);
  }
  // Very small and very large values, and 0.1, which has no exact binary form, check that the text
  // written parses back to the same float.
  for (float v : {0.0f, 0.5f, -3.25f, 0.1f, 1e-7f, 3.4e38f, -0.0f}) {
    SPlayerPrefs::SetFloat("volume", v);
    EXPECT_EQ(SPlayerPrefs::GetFloat("volume", 9.0f), v);
  }
  SPlayerPrefs::SetFloat("volume", 0.25f);
  EXPECT_EQ(SPlayerPrefs::decrypt(stored("volume")), "0.25");  // invariant form, "." as the point
  SPlayerPrefs::SetInt(stored_keys::coins, -1234);
  EXPECT_EQ(SPlayerPrefs::decrypt(stored(stored_keys::coins)), "-1234");

  // Only string entries under 32 lower-case hex digits; no plain name or value.
  const std::regex name("[0-9a-f]{32}");
  // One entry each for text, volume and coins: writing a key again replaces its entry.
  ASSERT_EQ(prefs.entries().size(), 3u);
  for (const auto& e : prefs.entries()) {
    EXPECT_TRUE(std::regex_match(e.key, name)) << e.key;
    EXPECT_EQ(e.kind, Preferences::Kind::String);
    EXPECT_EQ(e.stringValue.find("1234"), std::string::npos);
  }
  EXPECT_FALSE(prefs.hasKey(stored_keys::coins));
  // A fixed vector: the same text always gives the same stored value.
  EXPECT_EQ(SPlayerPrefs::encrypt("-1234"), stored(stored_keys::coins));
}

TEST_F(Protected, StoredValueLengthFollowsTheCipherBlocks) {
  // Each of these characters takes 2 bytes, padding adds 1 to 8 bytes up to a full block, and
  // Base64 turns 3 bytes into 4 characters. "999" is 6 + 2 = 8 bytes, so 12 characters; "1000"
  // already fills a block, so a whole block of padding follows: 16 bytes, 24 characters.
  const std::pair<const char*, std::size_t> cases[] = {
      {"", 12},
      {"0", 12},
      {"-99", 12},
      {"999", 12},
      {"1000", 24},
      {"-1000", 24},
      {"100000000000000000.0", 64},
  };
  for (auto [text, length] : cases) EXPECT_EQ(SPlayerPrefs::encrypt(text)->size(), length) << text;
}

TEST_F(Protected, MissingAndEmptyEntries) {
  EXPECT_FALSE(SPlayerPrefs::HasKey(stored_keys::coins));
  EXPECT_EQ(SPlayerPrefs::GetInt(stored_keys::coins), 0);
  EXPECT_EQ(SPlayerPrefs::GetFloat(stored_keys::coins), 0.0f);
  EXPECT_EQ(SPlayerPrefs::GetString(stored_keys::hats), "");
  EXPECT_EQ(SPlayerPrefs::GetString(stored_keys::hats, "100000000000000000.0"),
            "100000000000000000.0");

  // An empty value is present, not missing.
  SPlayerPrefs::SetString("k", "");
  EXPECT_TRUE(SPlayerPrefs::HasKey("k"));
  EXPECT_EQ(SPlayerPrefs::GetString("k", "x"), "");
  // Even an empty text is stored as one block of padding, which is what tells it apart from a
  // missing entry.
  EXPECT_EQ(stored("k").size(), 12u);
}

TEST_F(Protected, EveryFailingReadYieldsTheDefault) {
  // Encrypts the bytes as given, without the UTF-16 step, so decryption succeeds and only the
  // conversion to text can fail.
  const auto raw = [&](std::string_view bytes) {
    const crypto::Bytes b(bytes.begin(), bytes.end());
    return crypto::base64Encode(crypto::desCbcEncrypt(buildKey(), buildIv(), b));
  };
  // The eight bytes fill the first block and end in 9. Encryption adds a padding block, which
  // first(8) cuts off below, so 9 is read as the padding length, outside 1 to 8.
  const crypto::Bytes badPad(
      crypto::desCbcEncrypt(buildKey(), buildIv(), crypto::Bytes{'A', 0, 'A', 0, 'A', 0, 'A', 9}));
  const crypto::Bytes otherKey = crypto::desCbcEncrypt(*crypto::parseHexBlock("0f1e2d3c4b5a6978"),
                                                       buildIv(), crypto::Bytes{'1', 0});
  // Each value fails at a different point, from Base64 to the final text. The surrogate case gives
  // its length because its first byte is zero; low byte first, the two bytes make 0xD800, half of
  // a pair.
  const std::pair<const char*, std::string> damaged[] = {
      {"not Base64", "not Base64!"},
      {"Base64 with a line break", *SPlayerPrefs::encrypt("5") + "\n"},
      {"cipher text of 3 bytes", "QUJD"},
      {"cipher text of 12 bytes", crypto::base64Encode(crypto::Bytes(12, 7))},
      {"empty", ""},
      {"invalid padding", crypto::base64Encode(std::span(badPad).first(8))},
      {"another key", crypto::base64Encode(otherKey)},
      {"odd number of UTF-16 bytes", raw("abc")},
      {"unpaired surrogate", raw(std::string_view("\x00\xd8", 2))},
  };
  for (const auto& [what, value] : damaged) {
    for (std::string_view key : {stored_keys::coins, stored_keys::hats})
      prefs.setString(SPlayerPrefs::md5(key), value);
    // HasKey looks only for the name, so an entry can be present and still read as the default.
    EXPECT_TRUE(SPlayerPrefs::HasKey(stored_keys::coins)) << what;
    EXPECT_EQ(SPlayerPrefs::GetInt(stored_keys::coins, 42), 42) << what;
    EXPECT_EQ(SPlayerPrefs::GetFloat(stored_keys::coins, 1.5f), 1.5f) << what;
    EXPECT_EQ(SPlayerPrefs::GetString(stored_keys::hats, "dflt"), "dflt") << what;
    EXPECT_EQ(SPlayerPrefs::GetString(stored_keys::hats), "") << what;
  }
  // An integer entry where a protected string should be.
  prefs.setInt(SPlayerPrefs::md5(stored_keys::coins), 12);
  EXPECT_EQ(SPlayerPrefs::GetInt(stored_keys::coins, 42), 42);
  EXPECT_TRUE(lines.empty());  // reads log nothing
}

TEST_F(Protected, NonNumericTextReadsAsTheNumericDefault) {
  // These texts decrypt properly; it is the number parse that refuses them. The whole text must be
  // a decimal integer within 32 bits, with no plus sign, space or separator: -2147483649 is one
  // below the lowest int.
  for (const char* text : {"", "12a", " 12", "12 ", "+5", "1,000", "1 000", "0x10", "99999999999",
                           "-2147483649", "1.5", "--1"}) {
    SPlayerPrefs::SetString(stored_keys::coins, text);
    EXPECT_EQ(SPlayerPrefs::GetInt(stored_keys::coins, 7), 7) << text;
  }
  for (const char* text : {"", "1,5", "abc", "1.5f", " 1.5", "1.5 "}) {
    SPlayerPrefs::SetString("volume", text);
    EXPECT_EQ(SPlayerPrefs::GetFloat("volume", 2.0f), 2.0f) << text;
  }
  // Exponent form is accepted for floats.
  SPlayerPrefs::SetString("volume", "1e3");
  EXPECT_EQ(SPlayerPrefs::GetFloat("volume", 2.0f), 1000.0f);
}

TEST_F(Protected, StoredNamesBindTheEntryToTheDevice) {
  const std::string name = SPlayerPrefs::md5(stored_keys::coins);
  EXPECT_NE(SPlayerPrefs::md5("coin"), name);
  EXPECT_NE(SPlayerPrefs::md5(stored_keys::hats), name);
  SPlayerPrefs::SetInt(stored_keys::coins, 250);

  // The coins entry is still in prefs, but the device id is part of the hash, so the name looked
  // up is a different one.
  configure("device-b");
  EXPECT_NE(SPlayerPrefs::md5(stored_keys::coins), name);
  EXPECT_FALSE(SPlayerPrefs::HasKey(stored_keys::coins));
  EXPECT_EQ(SPlayerPrefs::GetInt(stored_keys::coins), 0);

  configure("device-a");  // the next launch on the first device
  EXPECT_EQ(SPlayerPrefs::md5(stored_keys::coins), name);
  EXPECT_EQ(SPlayerPrefs::GetInt(stored_keys::coins), 250);
}

TEST_F(Protected, SettingsChooseTheKeysAndMalformedOnesFallBackWithoutShowingThem) {
  SPlayerPrefs::SetInt(stored_keys::coins, 250);
  const std::string name = SPlayerPrefs::md5(stored_keys::coins);

  // The DES key affects values but not names, so the entry is still found while its value reads as
  // the default.
  settings.set(settings_keys::desKey, "00112233445566ff");
  configure("device-a");
  EXPECT_TRUE(SPlayerPrefs::HasKey(stored_keys::coins));
  EXPECT_EQ(SPlayerPrefs::GetInt(stored_keys::coins, -1),
            -1);  // another key: the old value no longer decrypts

  settings.set(settings_keys::desKey, "secret-not-hex!!");
  settings.set(settings_keys::desIv, "12345");
  settings.set(settings_keys::secretKey, "Passw0rd");
  // Cleared so that the count below covers only the next configure, which logs one line for each
  // of the three refused settings.
  lines.clear();
  configure("device-a");
  EXPECT_EQ(SPlayerPrefs::md5(stored_keys::coins), name);  // back on the build settings
  EXPECT_EQ(SPlayerPrefs::GetInt(stored_keys::coins, -1), 250);
  ASSERT_EQ(lines.size(), 3u);
  for (const std::string& l : lines)
    for (const char* secret : {"secret-not-hex", "12345", "Passw0rd"})
      EXPECT_EQ(l.find(secret), std::string::npos) << l;

  // The secret is hashed into the names, so a well-formed new one makes existing entries
  // unfindable.
  settings.set(settings_keys::secretKey, "abcdefgh");
  configure("device-a");
  EXPECT_NE(SPlayerPrefs::md5(stored_keys::coins), name);
  EXPECT_FALSE(SPlayerPrefs::HasKey(stored_keys::coins));
}

TEST_F(Protected, DeletesReachPlainEntriesOnlyThroughDeleteAll) {
  // Written straight to prefs under its plain name, which DeleteKey never looks for, as it works
  // on the hashed one. DeleteAll empties the store beneath, so this goes too.
  prefs.setInt(stored_keys::score, 90);
  SPlayerPrefs::SetInt(stored_keys::coins, 5);
  SPlayerPrefs::SetString(stored_keys::hats, "100000000000000000.0");
  SPlayerPrefs::DeleteKey(stored_keys::coins);
  EXPECT_FALSE(SPlayerPrefs::HasKey(stored_keys::coins));
  EXPECT_TRUE(SPlayerPrefs::HasKey(stored_keys::hats));
  EXPECT_TRUE(prefs.hasKey(stored_keys::score));
  SPlayerPrefs::DeleteAll();
  EXPECT_FALSE(SPlayerPrefs::HasKey(stored_keys::hats));
  EXPECT_FALSE(prefs.hasKey(stored_keys::score));
}

TEST_F(Protected, AProtectedWriteThatCannotBeMadeFailsItsTransaction) {
  SPlayerPrefs::SetInt(stored_keys::coins, 300);
  SPlayerPrefs::SetString(stored_keys::hats, "100000000000000000.0");
  {
    // The coins write succeeds and the hats write cannot be encoded. The failure must sink the
    // whole group, so coins goes back to 300 rather than staying at 250.
    Preferences::Transaction t(prefs);
    SPlayerPrefs::SetInt(stored_keys::coins, 250);
    // 0xC3 opens a two-byte character but a plain "1" follows it. The literal is split because the
    // digits after \xc3 would otherwise be read as part of the escape.
    SPlayerPrefs::SetString(stored_keys::hats,
                            "1000000\xc3"
                            "1000000000.0");  // half a character: no UTF-16 form
    EXPECT_FALSE(t.commit());
  }
  EXPECT_EQ(SPlayerPrefs::GetInt(stored_keys::coins), 300);
  EXPECT_EQ(SPlayerPrefs::GetString(stored_keys::hats), "100000000000000000.0");
}

TEST_F(Protected, WithoutConfigurationReadsGiveDefaultsAndWritesNothing) {
  store.reset();
  SPlayerPrefs::SetInt(stored_keys::coins, 5);
  EXPECT_FALSE(SPlayerPrefs::HasKey(stored_keys::coins));
  EXPECT_EQ(SPlayerPrefs::GetInt(stored_keys::coins, 3), 3);
  EXPECT_TRUE(prefs.entries().empty());
  // SafeInt must work with no scope open, when there is no configured random source to draw from.
  EXPECT_EQ(SafeInt(77).GetValue(), 77);
}

// Decodes an entry written by SPlayerPrefs from the format alone: the build
// settings, the device id and nettle, none of the game's crypto code.
std::string independentName(const std::string& key, const std::string& device) {
  // The parts are joined in this order with no separator; a change to either would give every
  // stored entry a new name.
  const std::string joined = key + Settings::defaultSecretKey() + device;
  md5_ctx ctx;
  md5_init(&ctx);
  md5_update(&ctx, joined.size(), reinterpret_cast<const std::uint8_t*>(joined.data()));
  std::uint8_t digest[MD5_DIGEST_SIZE];
  md5_digest(&ctx, sizeof digest, digest);
  char hex[2 * MD5_DIGEST_SIZE + 1];
  // Each call writes two digits and a terminator, which the next call overwrites. The last one
  // lands at index 32, the final place in the buffer.
  for (int i = 0; i < MD5_DIGEST_SIZE; ++i) std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
  return hex;
}

// The caller must provide one byte of room for each two digits: "0a1f" fills two bytes, 0x0a and
// 0x1f.
void hexBytes(const std::string& hex, std::uint8_t* out) {
  for (std::size_t i = 0; i < hex.size() / 2; ++i)
    out[i] = static_cast<std::uint8_t>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
}

// Gives des_decrypt the signature with an untyped context that cbc_decrypt expects.
void desDecrypt(const void* ctx, std::size_t n, std::uint8_t* dst, const std::uint8_t* src) {
  des_decrypt(static_cast<const des_ctx*>(ctx), n, dst, src);
}

std::u16string independentValue(const std::string& stored) {
  // The macro gives an upper bound; the buffer is cut to the decoded length n once decoding has
  // finished.
  std::vector<std::uint8_t> cipher(BASE64_DECODE_LENGTH(stored.size()));
  base64_decode_ctx b64;
  base64_decode_init(&b64);
  std::size_t n = cipher.size();
  EXPECT_EQ(base64_decode_update(&b64, &n, cipher.data(), stored.size(), stored.data()), 1);
  EXPECT_EQ(base64_decode_final(&b64), 1);
  cipher.resize(n);
  EXPECT_EQ(n % 8, 0u);
  std::uint8_t key[8], iv[8];
  hexBytes(Settings::defaultDesKey(), key);
  hexBytes(Settings::defaultDesIv(), iv);
  des_ctx ctx;
  des_set_key(&ctx, key);
  std::vector<std::uint8_t> plain(n);
  cbc_decrypt(&ctx, desDecrypt, 8, iv, n, plain.data(), cipher.data());
  // The last byte tells how many padding bytes to drop, so at least one block is needed. For
  // "1500" the plain text is 16 bytes, the padding is 8, and 8 bytes of text remain.
  const std::uint8_t pad = plain.back();
  EXPECT_TRUE(pad >= 1 && pad <= 8);
  plain.resize(n - pad);
  std::u16string units;
  // The low byte comes first: 0x31 then 0x00 gives "1".
  for (std::size_t i = 0; i + 1 < plain.size(); i += 2)
    units.push_back(static_cast<char16_t>(plain[i] | plain[i + 1] << 8));
  return units;
}

TEST_F(Protected, AnEntryDecodesFromTheFormatAlone) {
  SPlayerPrefs::SetInt(stored_keys::coins, 1500);
  SPlayerPrefs::SetString(stored_keys::characters, "1001.3");
  SPlayerPrefs::SetString("name", "\xc3\xa9t\xc3\xa9");  // two bytes in UTF-8, one unit in UTF-16
  // The key is spelled out instead of taken from stored_keys, so renaming the constant's text
  // would fail here.
  const std::string coins = independentName("coins", "device-a");
  ASSERT_TRUE(prefs.hasKey(coins));
  EXPECT_EQ(independentValue(prefs.getString(coins)), u"1500");
  EXPECT_EQ(independentValue(prefs.getString(independentName("characters", "device-a"))),
            u"1001.3");
  EXPECT_EQ(independentValue(prefs.getString(independentName("name", "device-a"))),
            u"\u00e9t\u00e9");
}

TEST_F(Protected, KnownAnswersMadeWithOtherTools) {
  // Names from md5sum, values from openssl enc -des-cbc over iconv's UTF-16LE.
  settings.set(settings_keys::secretKey, "abcdefgh");
  settings.set(settings_keys::desKey, "133457799bbcdff1");
  settings.set(settings_keys::desIv, "0102030405060708");
  // Must follow the three settings and come before the writes, so that both entries are made with
  // these keys.
  configure("device-kat");
  SPlayerPrefs::SetInt(stored_keys::coins, 1500);
  SPlayerPrefs::SetString(stored_keys::characters, "1001.3");
  // Fixed names and values pin the entire format. If these fail after a change, entries already
  // stored on devices would no longer be found or read.
  EXPECT_EQ(prefs.getString("455036037682b0177334216c0129c0cf"), "5q9NbpmBtL+6f+5H7ex+WQ==");
  EXPECT_EQ(prefs.getString("4988a2a520f6ce439c0bee802c072340"), "rJeZFj7GLZp8h42SBsIeHw==");
  EXPECT_EQ(SPlayerPrefs::GetInt(stored_keys::coins), 1500);
}

}  // namespace
}  // namespace vortiga
