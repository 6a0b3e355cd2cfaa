#pragma once
// The crypto service: MD5, DES-CBC with PKCS#7 padding, Base64, and conversion
// between UTF-8 and UTF-16. Every function is pure and keeps no state between
// calls; a failure is reported as an empty optional, never by throwing.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vortiga::crypto {

using Bytes = std::vector<std::uint8_t>;
using DesBlock = std::array<std::uint8_t, 8>;

// An MD5 hasher fed piece by piece. digestHex() ends the message and starts a
// new one, so one instance can hash many texts in turn.
class Md5 {
 public:
  Md5();
  ~Md5();
  Md5(const Md5&) = delete;
  Md5& operator=(const Md5&) = delete;
  void update(std::string_view bytes);
  // 32 lower-case hexadecimal digits, in digest order.
  std::string digestHex();

 private:
  struct Context;
  std::unique_ptr<Context> ctx_;
};

// MD5 (RFC 1321) of the bytes, as 32 lower-case hexadecimal digits.
std::string md5Hex(std::string_view bytes);

// SHA-256 of the bytes, as 64 lower-case hexadecimal digits.
std::string sha256Hex(std::string_view bytes);

// DES (FIPS 46-3) in CBC mode with PKCS#7 padding. Each call makes a fresh
// cipher context, so every message starts its chain from `iv`. The padding
// always adds 1 to 8 bytes.
Bytes desCbcEncrypt(const DesBlock& key, const DesBlock& iv, std::span<const std::uint8_t> plain);
// Fails on an empty cipher text, one whose length is not a multiple of 8, and
// on invalid padding.
std::optional<Bytes> desCbcDecrypt(const DesBlock& key, const DesBlock& iv,
                                   std::span<const std::uint8_t> cipher);

// Base64 with the standard alphabet and "=" padding, no line breaks (RFC 4648).
std::string base64Encode(std::span<const std::uint8_t> bytes);
// Strict: the length is a multiple of 4, only alphabet characters, at most two
// "=" and only at the end, and the unused bits of the last group are zero.
std::optional<Bytes> base64Decode(std::string_view text);

// UTF-8 <-> UTF-16. Overlong forms, encoded surrogates, code points above
// U+10FFFF, truncated sequences and unpaired surrogates all fail.
std::optional<std::u16string> utf8ToUtf16(std::string_view text);
std::optional<std::string> utf16ToUtf8(std::u16string_view text);
// UTF-16 code units as little-endian bytes (no byte-order mark), and back; an
// odd number of bytes fails.
Bytes utf16leBytes(std::u16string_view text);
std::optional<std::u16string> fromUtf16le(std::span<const std::uint8_t> bytes);

// Exactly 16 hexadecimal digits (either case) to 8 bytes.
std::optional<DesBlock> parseHexBlock(std::string_view hex);
std::string toHex(std::span<const std::uint8_t> bytes);

}  // namespace vortiga::crypto
