// The advertisements: the interstitial at every third death, the one that
// shows once loaded, and the rewarded advertisement beside the wheel, against
// the local ad network and a loopback time server.
#include <gtest/gtest.h>

#include <algorithm>

#include "ads/admob.h"
#include "core/event_manager.h"
#include "economy/roulette.h"
#include "economy/time.h"
#include "persistence/safe.h"
#include "persistence/stored_keys.h"
#include "support/harness.h"
#include "support/net_servers.h"

namespace vortiga {
namespace {

constexpr int kMenu = 1, kPlayField = 2, kAdScene = 61;

int adStarts(const MemoryAnalytics& a, int rewarded) {
  int n = 0;
  for (const auto& e : a.events)
    if (e.name == "ad_start" && std::get<int>(e.params[0].second) == rewarded) ++n;
  return n;
}

class Interstitials : public ::testing::Test {
 protected:
  Interstitials() {
    h.settings.set("ads.loadSeconds", "1");
    h.settings.set("ads.watchSeconds", "2");
    h.registry.add(kAdScene, "Ads",
                   [](Scene& s) { s.createObject("InGame").addBehaviour<admobInGame>(); });
    h.start(kAdScene);
    h.step();
  }
  admobInGame& inGame() { return *h.behaviour<admobInGame>(); }
  // A death, and the card it may put up closed again.
  void die() {
    EventManager::Death();
    h.stepSeconds(2.1);
  }
  test::Harness h;
};

TEST_F(Interstitials, EveryThirdDeathIsAChanceAndAMissedOneIsNotCarriedOver) {
  die();
  die();
  EXPECT_EQ(h.ads.shown, 0);
  die();
  EXPECT_EQ(h.ads.shown, 1);
  EXPECT_EQ(adStarts(h.analytics, 0), 1);
  EXPECT_EQ(inGame().countDeath, 0);
  // A new one was requested at once; it has loaded by death 6.
  die();
  die();
  die();
  EXPECT_EQ(h.ads.shown, 2);

  h.settings.set("ads.failLoads", "true");
  inGame().RequestInterstitial();
  h.stepSeconds(2);
  for (int i = 0; i < 3; ++i) die();
  EXPECT_EQ(h.ads.shown, 2) << "nothing loaded at death 9: nothing shown";
  EXPECT_EQ(adStarts(h.analytics, 0), 2);
  EXPECT_EQ(inGame().countDeath, 0);
}

TEST_F(Interstitials, AForcedOneIsNotReplaced) {
  h.stepSeconds(1.1);
  inGame().ShowForcedInterstitial();
  EXPECT_EQ(h.ads.shown, 1);
  h.stepSeconds(2.1);
  for (int i = 0; i < 3; ++i) die();
  EXPECT_EQ(h.ads.shown, 1);
  for (const auto& r : h.ads.requests()) EXPECT_TRUE(r.request.tagForChildDirectedTreatment);
  EXPECT_EQ(h.ads.requests().front().unitId, "vortiga-interstitial");
}

TEST(Admob, ShowsOnceAsSoonAsItHasLoaded) {
  test::Harness h;
  h.settings.set("ads.loadSeconds", "5");
  h.settings.set("ads.interstitialUnit", "menu-unit");
  h.start(kMenu);
  h.step();
  h.stepSeconds(4.9);
  EXPECT_FALSE(h.ads.card());
  h.stepSeconds(0.2);
  ASSERT_TRUE(h.ads.card());
  EXPECT_EQ(adStarts(h.analytics, 0), 1);
  EXPECT_TRUE(std::any_of(h.ads.requests().begin(), h.ads.requests().end(),
                          [](const auto& r) { return r.unitId == "menu-unit"; }));
  ASSERT_TRUE(h.press("AdClose"));
  h.stepSeconds(10);
  EXPECT_EQ(h.ads.shown, 1);
}

// The menu with its wheel panel open, the time server on loopback.
class Rewarded : public ::testing::Test {
 protected:
  Rewarded() {
    h.settings.set("network.ntpServers", sntp.address());
    h.settings.set("ads.loadSeconds", "1");
    h.settings.set("ads.watchSeconds", "3");
    h.settings.set("ads.interstitialUnit", "");  // the menu's own interstitial stays away
    h.start(kMenu);
    h.step();
    h.stepSeconds(1.1);  // the rewarded advertisement has loaded
    EXPECT_TRUE(h.press("Wheel"));
    h.step();
  }
  void watch() {
    ASSERT_TRUE(h.press("WatchAd"));
    h.step();
  }
  roulette& wheel() { return *h.behaviour<roulette>(); }
  test::SntpServer sntp;
  test::Harness h;
};

TEST_F(Rewarded, NoMalformedOrMissingReplyEverShowsIt) {
  using R = test::SntpServer::Reply;
  for (R r : {R::Short, R::Mode3, R::Stratum0, R::Leap3, R::Version2, R::ZeroTransmit,
              R::WrongOriginate}) {
    sntp.setReply(r);
    watch();
    EXPECT_FALSE(h.ads.card()) << static_cast<int>(r);
  }
  h.settings.set("network.ntpServers", "");
  watch();
  EXPECT_FALSE(h.ads.card());
  EXPECT_EQ(adStarts(h.analytics, 1), 0);
  EXPECT_FALSE(wheel().isAvaliable);
  EXPECT_FALSE(h.prefs->hasKey(stored_keys::timeRoulette));
  EXPECT_FALSE(roulette::HasPendingSpin());
}

TEST_F(Rewarded, AWatchedAdvertisementGrantsASpinThatPaysAndStartsTheCooldown) {
  SPlayerPrefs::SetInt(stored_keys::coins, 10);
  watch();
  ASSERT_TRUE(h.ads.card());
  EXPECT_EQ(adStarts(h.analytics, 1), 1);
  h.stepSeconds(3.1);
  EXPECT_FALSE(h.ads.card());
  EXPECT_TRUE(wheel().isAvaliable);
  EXPECT_TRUE(roulette::HasPendingSpin());
  EXPECT_EQ(h.prefs->getString(stored_keys::timeRoulette), "01/01/2024 01:00:00");
  EXPECT_EQ(h.find("WheelCountdown")->label()->text.substr(0, 5), "0:59:");

  // During the cooldown the advertisement is not offered again.
  watch();
  EXPECT_EQ(adStarts(h.analytics, 1), 1);

  ASSERT_TRUE(h.press("Spin"));
  ASSERT_TRUE(h.stepUntil([&] { return wheel().isRoll; }, 5));
  ASSERT_TRUE(h.stepUntil([&] { return !wheel().isRoll; }));
  EXPECT_GT(SPlayerPrefs::GetInt(stored_keys::coins), 10);
  EXPECT_FALSE(roulette::HasPendingSpin());
  EXPECT_FALSE(wheel().isAvaliable);
}

TEST_F(Rewarded, ClosedEarlyItGrantsNothingAndShowsOnlyOnce) {
  watch();
  ASSERT_TRUE(h.press("AdClose"));
  h.stepSeconds(4);
  EXPECT_FALSE(wheel().isAvaliable);
  EXPECT_FALSE(h.prefs->hasKey(stored_keys::timeRoulette));
  EXPECT_FALSE(roulette::HasPendingSpin());
  watch();
  EXPECT_FALSE(h.ads.card()) << "one rewarded advertisement per life of its object";
  EXPECT_EQ(adStarts(h.analytics, 1), 1);
}

TEST_F(Rewarded, ARewardThatComesAfterTheMenuWasLeftIsKept) {
  watch();
  ASSERT_TRUE(h.ads.card());
  h.engine->loadScene(kPlayField);
  h.step();
  ASSERT_EQ(h.scene().buildIndex(), kPlayField);
  h.stepSeconds(3.1);
  EXPECT_TRUE(roulette::HasPendingSpin());
  EXPECT_EQ(h.prefs->getString(stored_keys::timeRoulette), "01/01/2024 01:00:00");
  h.engine->loadScene(kMenu);
  h.step();
  ASSERT_TRUE(h.press("Wheel"));
  h.step();
  EXPECT_TRUE(wheel().isAvaliable);
}

}  // namespace
}  // namespace vortiga

namespace vortiga {
namespace {

TEST_F(Rewarded, OneCardAtATime) {
  auto other = h.ads.createInterstitial("other");
  other->loadAd({});
  h.stepSeconds(1.1);
  ASSERT_TRUE(other->show());
  watch();
  EXPECT_EQ(adStarts(h.analytics, 1), 0) << "nothing shown, nothing reported";
  EXPECT_FALSE(h.behaviour<AdmobRewarded>()->showing);
  ASSERT_TRUE(h.press("AdClose"));
  h.step();
  watch();
  EXPECT_EQ(adStarts(h.analytics, 1), 1);
}

}  // namespace
}  // namespace vortiga
