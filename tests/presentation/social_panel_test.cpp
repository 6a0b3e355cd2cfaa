// The social panel's addresses: every query value percent-encoded, and each
// decodes back to the exact text; a share link set empty is not shown.
#include "presentation/social_panel.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>

#include "persistence/stored_keys.h"
#include "platform/services/settings_keys.h"
#include "platform/services/web_address.h"
#include "support/harness.h"

namespace vortiga {
namespace {

// The address before "?" and its query values, decoded.
struct Address {
  std::string base;
  std::map<std::string, std::string> query;
  // The keys as they came in the address; the map sorts them and would lose that order.
  std::vector<std::string> order;
};

// Splits on "&" and "=" first and decodes afterwards, so an encoded "%26" stays inside its value.
// Decoding first would cut the store link in two at its own "&hl=ru".
Address parse(const std::string& url) {
  Address a;
  const auto q = url.find('?');
  // Without a "?" `q` is npos, so substr takes the whole address as the base and the query stays
  // empty.
  a.base = url.substr(0, q);
  if (q == std::string::npos) return a;
  std::string rest = url.substr(q + 1);
  while (!rest.empty()) {
    const auto amp = rest.find('&');
    const std::string pair = rest.substr(0, amp);
    const auto eq = pair.find('=');
    EXPECT_NE(eq, std::string::npos) << url;
    const auto key = percentDecode(pair.substr(0, eq));
    const auto value = percentDecode(pair.substr(eq + 1));
    EXPECT_TRUE(key && value) << url;
    // A pair that fails to decode is reported above and left out, so the optionals are
    // dereferenced only when both hold a value.
    if (key && value) {
      a.query[*key] = *value;
      a.order.push_back(*key);
    }
    // After the last pair there is no "&" left, so `rest` becomes empty and the loop ends.
    rest = amp == std::string::npos ? "" : rest.substr(amp + 1);
  }
  return a;
}

struct Social : ::testing::Test {
  test::Harness h;
  // Has a "?", "&" and "=" of its own, so a share address that failed to encode it would come
  // apart in parse().
  const std::string store = "https://store.example/app?id=vortiga&hl=ru";
  void SetUp() override {
    h.settings.set(settings_keys::linkStore, store);
    h.settings.set(settings_keys::linkVk, "https://vk.example");
    h.settings.set(settings_keys::linkFacebook, "https://fb.example");
    h.settings.set(settings_keys::linkGooglePlus, "https://plus.example");
    h.settings.set(settings_keys::linkTwitter, "https://tw.example");
    h.settings.set(settings_keys::linkSite, "https://maker.example");
    h.settings.set(settings_keys::linkProductPage, "vortiga");
    h.prefs->setInt(stored_keys::isFirstRun, 0);
    // The level and score appear as 7 and 1234 in kText, so the two places must change together.
    h.prefs->setInt(stored_keys::lvl, 7);
    h.prefs->setInt(stored_keys::score, 1234);
    h.start(1);
    h.step();
    ASSERT_TRUE(h.press("Social"));
    h.step(2);
  }
  Address opened(const char* control) {
    // Emptied first, so that a count of 1 proves this press opened exactly one address. The checks
    // here are EXPECTs because ASSERT macros can't be used in a function that returns a value.
    h.browser.opened.clear();
    EXPECT_TRUE(h.press(control)) << control;
    h.step();
    EXPECT_EQ(h.browser.opened.size(), 1u) << control;
    if (h.browser.opened.empty()) return {};
    const std::string& url = h.browser.opened.back();
    // Nothing in the address is left raw that could end or split a query value.
    for (char c : url.substr(url.find('?') == std::string::npos ? url.size() : url.find('?') + 1))
      EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || std::strchr("-._~%=&", c))
          << control << ": " << url;
    return parse(url);
  }
};

const std::string kText = "Я играю в Vortiga! Мой уровень: 7, лучший счет: 1234";

TEST_F(Social, ShareAddressesDecodeToTheExactTexts) {
  Address vk = opened("ShareVK");
  EXPECT_EQ(vk.base, "https://vk.example/share.php");
  // The order is compared as well as the values, which the map alone couldn't show.
  EXPECT_EQ(vk.order, (std::vector<std::string>{"url", "title", "description"}));
  EXPECT_EQ(vk.query["url"], store);
  EXPECT_EQ(vk.query["title"], "Присоединяйся!");
  EXPECT_EQ(vk.query["description"], kText);

  Address fb = opened("ShareFacebook");
  EXPECT_EQ(fb.base, "https://fb.example/sharer/sharer.php");
  EXPECT_EQ(fb.query["u"], store);

  Address plus = opened("ShareGooglePlus");
  EXPECT_EQ(plus.base, "https://plus.example/share");
  EXPECT_EQ(plus.query["url"], store);
  EXPECT_NE(h.browser.opened.back().find("url=https%3A%2F%2F"), std::string::npos);

  Address tw = opened("ShareTwitter");
  EXPECT_EQ(tw.base, "https://tw.example/share");
  EXPECT_EQ(tw.order, (std::vector<std::string>{"text", "url", "hashtags"}));
  EXPECT_EQ(tw.query["text"], kText);
  EXPECT_EQ(tw.query["url"], store);
  // opened() allows no raw comma in a query, so these commas must have travelled encoded as "%2C".
  EXPECT_EQ(tw.query["hashtags"], "vortiga,quorbit,mobileGame");
}

// One setting, linkSite, supplies the start of all three addresses; the pages differ in the path
// after it.
TEST_F(Social, TheMakersPagesComeFromTheSiteSetting) {
  EXPECT_EQ(opened("WebSite").base, "https://maker.example");
  EXPECT_EQ(opened("MusicCredits").base, "https://maker.example/redirects/vortigasounds.html");
  EXPECT_EQ(opened("PrivacyPolicy").base, "https://maker.example/privacy-policy/vortiga");
}

// Uses its own harness instead of the Social fixture, so no level, score or link is set and the
// text must show zeros.
TEST(SocialPanelText, LevelAndBestScoreAreWrittenInDecimal) {
  test::Harness h;
  h.prefs->setInt(stored_keys::isFirstRun, 0);
  h.start(1);
  h.step();
  ASSERT_TRUE(h.press("Social"));
  h.step(2);
  SocialPanel* p = h.behaviour<SocialPanel>();
  EXPECT_EQ(p->shareText(), "Я играю в Vortiga! Мой уровень: 0, лучший счет: 0");
  // Without settings the build's links are used, all of them web addresses.
  for (const char* c : {"ShareVK", "ShareTwitter", "WebSite", "PrivacyPolicy"}) {
    ASSERT_TRUE(h.press(c));
    h.step();
    EXPECT_EQ(h.browser.opened.back().rfind("https://", 0), 0u) << c;
  }
}

TEST(SocialLinks, AShareLinkSetEmptyIsNotShownAndTheOthersCloseUp) {
  test::Harness h;
  h.prefs->setInt(stored_keys::isFirstRun, 0);
  // Set before the scene starts, unlike the test above, where the setting is left alone; an empty
  // link is not the same as one never set.
  h.settings.set(settings_keys::linkVk, "");
  h.start(1);
  h.step();
  ASSERT_TRUE(h.press("Social"));
  h.step();
  EXPECT_FALSE(h.find("ShareVK")->activeInHierarchy());
  // Offsets that balance around the middle add up to 0, as -100, 0 and 100 would. If the row kept
  // four places, say -150, -50, 50 and 150, the last three would add up to 150.
  float sum = 0;
  for (const char* b : {"ShareFacebook", "ShareGooglePlus", "ShareTwitter"}) {
    ASSERT_TRUE(h.find(b)->activeInHierarchy()) << b;
    sum += h.find(b)->uiRect()->offset.x;
  }
  EXPECT_FLOAT_EQ(sum, 0);  // centred
  // Hiding one share button must not take the maker's own links with it.
  EXPECT_TRUE(h.find("WebSite")->activeInHierarchy());
}

}  // namespace
}  // namespace vortiga
