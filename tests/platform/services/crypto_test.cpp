// The crypto service against published vectors, and the strictness of its
// decoders (what they refuse is what makes a damaged entry read as its default).
#include "platform/services/crypto.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vortiga::crypto {
namespace {

Bytes bytesOf(std::string_view s) {
  return Bytes(s.begin(), s.end());
}

Bytes fromHex(std::string_view hex) {
  Bytes out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

TEST(Crypto, Md5MatchesTheRfc1321TestSuite) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  Md5 reused;  // one instance hashing text after text starts afresh each time
  for (auto [input, digest] : cases) {
    EXPECT_EQ(md5Hex(input), digest) << input;
    reused.update(input);
    EXPECT_EQ(reused.digestHex(), digest) << input;
  }
}

TEST(Crypto, DesCbcMatchesFips81AndPadsWithPkcs7) {
  // FIPS 81, CBC example: "Now is the time for all ".
  const DesBlock key = *parseHexBlock("0123456789abcdef");
  const DesBlock iv = *parseHexBlock("1234567890abcdef");
  const Bytes plain = bytesOf("Now is the time for all ");
  const Bytes cipher = desCbcEncrypt(key, iv, plain);
  ASSERT_EQ(cipher.size(), 32u);  // 24 bytes of text and a whole block of padding
  EXPECT_EQ(toHex(std::span(cipher).first(24)), "e5c7cdde872bf27c43e934008c389c0f683788499a7c05f6");
  EXPECT_EQ(desCbcDecrypt(key, iv, cipher), plain);

  // The classic single-block vector (a zero vector makes CBC's first block plain DES).
  const Bytes one =
      desCbcEncrypt(*parseHexBlock("133457799bbcdff1"), DesBlock{}, fromHex("0123456789abcdef"));
  EXPECT_EQ(toHex(std::span(one).first(8)), "85e813540f0ab405");

  // Every length gets 1 to 8 bytes of padding, and decrypts back.
  for (std::size_t n = 0; n <= 17; ++n) {
    const Bytes text(n, 0x41);
    const Bytes c = desCbcEncrypt(key, iv, text);
    EXPECT_EQ(c.size(), 8 * (n / 8 + 1)) << n;
    EXPECT_EQ(desCbcDecrypt(key, iv, c), text) << n;
  }
}

TEST(Crypto, DesDecryptRefusesBadLengthsAndBadPadding) {
  const DesBlock key = *parseHexBlock("0123456789abcdef");
  const DesBlock iv = *parseHexBlock("1234567890abcdef");
  const Bytes good = desCbcEncrypt(key, iv, bytesOf("abc"));
  EXPECT_FALSE(desCbcDecrypt(key, iv, Bytes{}));
  EXPECT_FALSE(desCbcDecrypt(key, iv, Bytes(good.begin(), good.end() - 1)));
  EXPECT_FALSE(desCbcDecrypt(key, iv, Bytes(7, 0)));
  // The first cipher block alone decrypts to the first plain block: so these
  // blocks, ending in bytes that are not PKCS#7 padding, are refused.
  for (const char* hex :
       {"0000000000000000", "4141414141414109", "4141414141410302", "0808080808080708"}) {
    const Bytes block = fromHex(hex);
    const Bytes c = desCbcEncrypt(key, iv, block);
    EXPECT_FALSE(desCbcDecrypt(key, iv, std::span(c).first(8))) << hex;
  }
  const Bytes wrongKey = desCbcEncrypt(*parseHexBlock("fedcba9876543210"), iv, bytesOf("abc"));
  // A wrong key almost always breaks the padding; this one does.
  EXPECT_FALSE(desCbcDecrypt(key, iv, wrongKey));
}

TEST(Crypto, Base64MatchesRfc4648AndDecodesStrictly) {
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (auto [plain, encoded] : vectors) {
    EXPECT_EQ(base64Encode(bytesOf(plain)), encoded);
    EXPECT_EQ(base64Decode(encoded), bytesOf(plain)) << encoded;
  }
  EXPECT_EQ(base64Encode(fromHex("fbff")), "+/8=");
  for (const char* bad : {"Zg", "Zg=", "Zg=a", "Z===", "====", "=Zm9", "Zm9v\n", "Zm9v YmFy",
                          "Zm-v", "Zm9vYg==Zm9v", "Zh==", "Zm9=", "Zm8\xc3\xa9"})
    EXPECT_FALSE(base64Decode(bad)) << bad;
}

TEST(Crypto, Utf8AndUtf16ConvertBothWaysAndRefuseMalformedInput) {
  const std::pair<std::string, std::u16string> good[] = {
      {"", u""},
      {"1000.0", u"1000.0"},
      {"\xc3\xa9", u"\u00e9"},
      {"\xe4\xb8\xad", u"\u4e2d"},
      {"\xf0\x9f\x98\x80", std::u16string{0xd83d, 0xde00}},
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  for (const auto& [utf8, utf16] : good) {
    EXPECT_EQ(utf8ToUtf16(utf8), utf16) << utf8;
    EXPECT_EQ(utf16ToUtf8(utf16), utf8) << utf8;
    EXPECT_EQ(fromUtf16le(utf16leBytes(utf16)), utf16);
  }
  EXPECT_EQ(utf16leBytes(u"A\u4e2d"), (Bytes{0x41, 0x00, 0x2d, 0x4e}));

  for (const char* bad : {"\x80", "\xc0\x80", "\xc1\xbf", "\xe0\x80\x80", "\xed\xa0\x80",
                          "\xf4\x90\x80\x80", "\xf5\x80\x80\x80", "\xe2\x82", "\xff", "a\xc3"})
    EXPECT_FALSE(utf8ToUtf16(bad)) << bad;
  for (const std::u16string& bad : {std::u16string{0xd800}, std::u16string{0xdc00},
                                    std::u16string{0xd800, u'A'}, std::u16string{u'A', 0xdbff}})
    EXPECT_FALSE(utf16ToUtf8(bad));
  EXPECT_FALSE(fromUtf16le(Bytes{0x41}));
}

TEST(Crypto, HexBlocksNeedExactlySixteenDigits) {
  EXPECT_EQ(toHex(*parseHexBlock("0123456789ABCDEF")), "0123456789abcdef");
  for (const char* bad : {"", "0123456789abcde", "0123456789abcdef0", "0123456789abcdeg"})
    EXPECT_FALSE(parseHexBlock(bad)) << bad;
}

}  // namespace
}  // namespace vortiga::crypto
