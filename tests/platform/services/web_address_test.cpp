// Percent-encoding of query values: only the unreserved characters stay.
#include "platform/services/web_address.h"

#include <gtest/gtest.h>

namespace vortiga {
namespace {

// Each row is checked in both directions, so a change to the encoder has to be matched in the
// decoder. The last row gives its length because a plain literal would end at the zero byte.
TEST(WebAddress, EachTextEncodesToUnreservedCharactersAndDecodesBack) {
  struct Case {
    std::string text, encoded;
  } cases[] = {
      {"", ""},
      {"AZaz09-._~", "AZaz09-._~"},
      {"a b", "a%20b"},
      {"?&=#+%/:", "%3F%26%3D%23%2B%25%2F%3A"},
      {"Я", "%D0%AF"},
      {"中文", "%E4%B8%AD%E6%96%87"},
      {std::string("\0\xff", 2), "%00%FF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(percentEncode(c.text), c.encoded);
    EXPECT_EQ(percentDecode(c.encoded), c.text) << c.encoded;
  }
}

TEST(WebAddress, ABrokenEscapeDecodesToNothing) {
  // Three of these end before two hex digits have followed the percent sign and one has a letter
  // that is no hex digit. In "a%2" the good "a" is dropped too: the whole text fails.
  for (const char* bad : {"%", "%4", "%G0", "a%2"}) EXPECT_FALSE(percentDecode(bad)) << bad;
  // Lower-case hex digits are accepted, and a plus stays a plus instead of turning into a space.
  EXPECT_EQ(percentDecode("%2b+"), "++");
}

TEST(WebAddress, PathAndQueryJoinTheBase) {
  // Names are encoded like values, so "b&" cannot split the query in two.
  EXPECT_EQ(WebAddress("https://h.example").path("/s").query("a", "1 2").query("b&", "?").str(),
            "https://h.example/s?a=1%202&b%26=%3F");
  // The base already holds a question mark, so the next pair joins with an ampersand.
  EXPECT_EQ(WebAddress("https://h.example/p?x=1").query("y", "2").str(),
            "https://h.example/p?x=1&y=2");
  EXPECT_EQ(WebAddress("https://h.example").str(), "https://h.example");
}

}  // namespace
}  // namespace vortiga
