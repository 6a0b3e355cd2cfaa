/*
 * Hashes, encrypts and encodes bytes through nettle, and converts text between UTF-8, UTF-16 and
 * little-endian bytes by hand. The pieces chain: utf8ToUtf16 feeds utf16leBytes, whose bytes can
 * go to desCbcEncrypt and then base64Encode. The decoding functions undo these steps in reverse
 * and return an empty optional for malformed input. Only an Md5 object carries state from one call
 * to the next.
 */
#include "platform/services/crypto.h"

#include <nettle/base64.h>
#include <nettle/cbc.h>
#include <nettle/des.h>
#include <nettle/md5.h>
#include <nettle/sha2.h>

namespace vortiga::crypto {

namespace {
constexpr char kHexDigits[] = "0123456789abcdef";

// nettle's CBC helpers take a generic block function; these adapters have its
// exact type, so no function pointer is cast.
void desEncryptBlocks(const void* ctx, std::size_t length, std::uint8_t* dst,
                      const std::uint8_t* src) {
  des_encrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}
void desDecryptBlocks(const void* ctx, std::size_t length, std::uint8_t* dst,
                      const std::uint8_t* src) {
  des_decrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}

// A weak key still gives a usable schedule; whether to allow one is the
// caller's decision, so the result of the weak-key check is not used here.
des_ctx desContext(const DesBlock& key) {
  des_ctx ctx;
  des_set_key(&ctx, key.data());
  return ctx;
}

// Returns the 6-bit value of a Base64 character, or -1 for anything else, including "=".
int base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

// Defined here so that the header needs no nettle type.
struct Md5::Context {
  md5_ctx ctx;
};

Md5::Md5() : ctx_(std::make_unique<Context>()) {
  md5_init(&ctx_->ctx);
}
// The destructor must be defined where Context is complete, because the unique_ptr deletes it.
Md5::~Md5() = default;

void Md5::update(std::string_view bytes) {
  md5_update(&ctx_->ctx, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
}

std::string Md5::digestHex() {
  std::array<std::uint8_t, MD5_DIGEST_SIZE> digest{};
  md5_digest(&ctx_->ctx, digest.size(), digest.data());  // also resets the context
  return toHex(digest);
}

std::string md5Hex(std::string_view bytes) {
  Md5 md5;
  md5.update(bytes);
  return md5.digestHex();
}

std::string sha256Hex(std::string_view bytes) {
  sha256_ctx ctx;
  sha256_init(&ctx);
  sha256_update(&ctx, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
  std::array<std::uint8_t, SHA256_DIGEST_SIZE> digest{};
  sha256_digest(&ctx, digest.size(), digest.data());
  return toHex(digest);
}

Bytes desCbcEncrypt(const DesBlock& key, const DesBlock& iv, std::span<const std::uint8_t> plain) {
  // The padding is never empty: 13 bytes get 3 more, and 8 bytes get a whole block of 8. That way
  // the last byte of the plain text is always a padding count when decrypting.
  const std::size_t pad = DES_BLOCK_SIZE - plain.size() % DES_BLOCK_SIZE;
  Bytes buffer(plain.begin(), plain.end());
  buffer.insert(buffer.end(), pad, static_cast<std::uint8_t>(pad));
  des_ctx ctx = desContext(key);
  DesBlock chain = iv;  // cbc_encrypt advances the vector it is given
  // Source and destination are the same buffer, so the padded copy is encrypted in place.
  cbc_encrypt(&ctx, desEncryptBlocks, DES_BLOCK_SIZE, chain.data(), buffer.size(), buffer.data(),
              buffer.data());
  return buffer;
}

std::optional<Bytes> desCbcDecrypt(const DesBlock& key, const DesBlock& iv,
                                   std::span<const std::uint8_t> cipher) {
  // CBC works on whole blocks, and refusing empty input also guarantees that buffer.back() below
  // exists.
  if (cipher.empty() || cipher.size() % DES_BLOCK_SIZE != 0) return std::nullopt;
  Bytes buffer(cipher.size());
  des_ctx ctx = desContext(key);
  DesBlock chain = iv;
  cbc_decrypt(&ctx, desDecryptBlocks, DES_BLOCK_SIZE, chain.data(), cipher.size(), buffer.data(),
              cipher.data());
  const std::uint8_t pad = buffer.back();
  // The range is checked before the loop: with at least 8 bytes in the buffer and a pad of at most
  // 8, the subtraction cannot wrap below zero.
  if (pad < 1 || pad > DES_BLOCK_SIZE) return std::nullopt;
  for (std::size_t i = buffer.size() - pad; i < buffer.size(); ++i)
    if (buffer[i] != pad) return std::nullopt;
  buffer.resize(buffer.size() - pad);
  return buffer;
}

std::string base64Encode(std::span<const std::uint8_t> bytes) {
  // Each started group of 3 bytes takes 4 characters, so 4 bytes give 8 characters.
  std::string out(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
  if (!bytes.empty()) base64_encode_raw(out.data(), bytes.size(), bytes.data());
  return out;
}

std::optional<Bytes> base64Decode(std::string_view text) {
  // nettle's decoder skips white space and accepts loose padding, so the
  // strict form is checked here before it decodes.
  if (text.size() % 4 != 0) return std::nullopt;
  // Counts at most two "=" from the end; a third stays in the body and fails the alphabet check.
  std::size_t padding = 0;
  while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
  const std::size_t body = text.size() - padding;
  for (std::size_t i = 0; i < body; ++i)
    if (base64Value(text[i]) < 0) return std::nullopt;
  if (padding > 0) {
    // The last character before the padding may carry only bits that end up
    // in a byte: 4 bits with "==", 2 bits with "=".
    if (body % 4 < 2) return std::nullopt;
    const int last = base64Value(text[body - 1]);
    // "QQ==" passes, since Q is 16 and its low 4 bits are zero; "QR==" fails, since R is 17.
    // Without this, several texts would decode to the same bytes.
    if ((padding == 2 && (last & 0x0f)) || (padding == 1 && (last & 0x03))) return std::nullopt;
  }
  // Sized for the longest possible result; the decoder reports the real length, and the buffer is
  // cut to it afterwards.
  Bytes out(BASE64_DECODE_LENGTH(text.size()));
  base64_decode_ctx ctx;
  base64_decode_init(&ctx);
  std::size_t length = out.size();
  if (!base64_decode_update(&ctx, &length, out.data(), text.size(), text.data()) ||
      !base64_decode_final(&ctx))
    return std::nullopt;
  out.resize(length);
  return out;
}

std::optional<std::u16string> utf8ToUtf16(std::string_view text) {
  std::u16string out;
  // Enough for any input, as no UTF-8 sequence yields more UTF-16 units than it has bytes.
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
      out.push_back(b0);
      ++i;
      continue;
    }
    std::size_t extra;
    // min is the smallest code point that needs this sequence length; a smaller result is an
    // overlong form.
    char32_t cp, min;
    if (b0 >= 0xc2 && b0 <= 0xdf) {
      extra = 1, cp = b0 & 0x1f, min = 0x80;
    } else if (b0 >= 0xe0 && b0 <= 0xef) {
      extra = 2, cp = b0 & 0x0f, min = 0x800;
    } else if (b0 >= 0xf0 && b0 <= 0xf4) {
      extra = 3, cp = b0 & 0x07, min = 0x10000;
    } else {
      return std::nullopt;  // a continuation byte, 0xc0/0xc1 or 0xf5..0xff
    }
    // The lead byte and its extra bytes must all lie within the text, so the loop below can index
    // without further checks.
    if (text.size() - i <= extra) return std::nullopt;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      if ((b & 0xc0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (b & 0x3f);
    }
    // The lead byte alone does not rule these out: e0 80 80 gives 0, below 0x800, and f4 90 80 80
    // gives 0x110000, above the limit.
    if (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return std::nullopt;
    if (cp >= 0x10000) {
      // The remaining 20 bits are split into two tens. For U+1F600, 0xf600 is left, giving 0xd800
      // + 0x3d = 0xd83d and 0xdc00 + 0x200 = 0xde00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xd800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xdc00 + (cp & 0x3ff)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += extra + 1;
  }
  return out;
}

std::optional<std::string> utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    // A valid pair consumes its low half below, so a low surrogate met here has no partner.
    if (cp >= 0xdc00 && cp <= 0xdfff) return std::nullopt;
    if (cp >= 0xd800 && cp <= 0xdbff) {
      if (i + 1 >= text.size()) return std::nullopt;
      const char32_t low = text[i + 1];
      if (low < 0xdc00 || low > 0xdfff) return std::nullopt;
      // Reverses the split in utf8ToUtf16: 0xd83d and 0xde00 give 0x10000 + 0xf400 + 0x200 =
      // 0x1f600. The extra increment skips the low half.
      cp = 0x10000 + ((cp - 0xd800) << 10) + (low - 0xdc00);
      ++i;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      // U+00E9 becomes c3 a9: the top bits give 3, the low six give 0x29. The longer forms add
      // more six-bit groups.
      out.push_back(static_cast<char>(0xc0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xe0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
    } else {
      out.push_back(static_cast<char>(0xf0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3f)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
    }
  }
  return out;
}

Bytes utf16leBytes(std::u16string_view text) {
  Bytes out;
  out.reserve(text.size() * 2);
  for (char16_t u : text) {
    // The low byte goes first whatever the machine's byte order: 0x20ac is written as ac 20.
    out.push_back(static_cast<std::uint8_t>(u & 0xff));
    out.push_back(static_cast<std::uint8_t>(u >> 8));
  }
  return out;
}

// Checks only that the bytes form whole units; unpaired surrogates pass through here and are
// caught by utf16ToUtf8.
std::optional<std::u16string> fromUtf16le(std::span<const std::uint8_t> bytes) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  std::u16string out;
  out.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i < bytes.size(); i += 2)
    out.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
  return out;
}

std::optional<DesBlock> parseHexBlock(std::string_view hex) {
  // The exact length keeps both digit reads in the loop within bounds.
  if (hex.size() != 16) return std::nullopt;
  DesBlock out{};
  for (std::size_t i = 0; i < out.size(); ++i) {
    const int hi = hexValue(hex[2 * i]), lo = hexValue(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // The first digit of a pair is the high half: "1f" gives 1 * 16 + 15 = 31.
    out[i] = static_cast<std::uint8_t>(hi << 4 | lo);
  }
  return out;
}

std::string toHex(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    out.push_back(kHexDigits[b >> 4]);
    out.push_back(kHexDigits[b & 0x0f]);
  }
  return out;
}

}  // namespace vortiga::crypto
