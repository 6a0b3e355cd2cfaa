// The advertisements: the interstitial at every third death, the one that
// shows once loaded, and the rewarded advertisement beside the wheel, against
// the local ad network and a loopback time server.
#include "ads/admob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "core/event_manager.h"
#include "economy/roulette.h"
#include "economy/time.h"
#include "persistence/safe.h"
#include "persistence/stored_keys.h"
#include "platform/services/settings_keys.h"
#include "support/harness.h"
#include "support/net_servers.h"

namespace vortiga {
namespace {

// The fixture below registers scene 61 itself, with admobInGame as its one behaviour, so the
// deaths counted there are those the test raises.
constexpr int kMenu = 1, kPlayField = 2, kAdScene = 61;

// Counts the reported starts of one kind: 0 for interstitials, 1 for rewarded advertisements. The
// name is tested first, so the parameter is read as an int only for ad_start events.
int adStarts(const MemoryAnalytics& a, int rewarded) {
  int n = 0;
  for (const auto& e : a.events)
    if (e.name == "ad_start" && std::get<int>(e.params[0].second) == rewarded) ++n;
  return n;
}

// Runs admobInGame alone with short times: 1 s to load an advertisement, 2 s to watch it. The
// settings and the scene have to be in place before the harness starts.
class Interstitials : public ::testing::Test {
 protected:
  Interstitials() {
    h.settings.set(settings_keys::adsLoadSeconds, "1");
    h.settings.set(settings_keys::adsWatchSeconds, "2");
    h.registry.add(kAdScene, "Ads",
                   [](Scene& s) { s.createObject("InGame").addBehaviour<admobInGame>(); });
    h.start(kAdScene);
    h.step();
  }
  admobInGame& inGame() { return *h.behaviour<admobInGame>(); }
  // A death, and the card it may put up closed again.
  void die() {
    EventManager::Death();
    // 2.1 s outlasts the 2 s card, and is also long enough for a 1 s load requested at this death
    // to finish before the next one.
    h.stepSeconds(2.1);
  }
  test::Harness h;
};

// Counts through nine deaths: the third and the sixth show a card, the ninth finds nothing loaded.
// The counter goes back to 0 each time.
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

  // The request made at death 6 has had time to load. Asking again while loads fail leaves nothing
  // ready for death 9.
  h.settings.set(settings_keys::adsFailLoads, "true");
  inGame().RequestInterstitial();
  h.stepSeconds(2);
  for (int i = 0; i < 3; ++i) die();
  EXPECT_EQ(h.ads.shown, 2) << "nothing loaded at death 9: nothing shown";
  EXPECT_EQ(adStarts(h.analytics, 0), 2);
  // The missed chance has used up its three deaths, so the count starts over instead of trying
  // again at death 10.
  EXPECT_EQ(inGame().countDeath, 0);
}

// Showing by force uses up the loaded advertisement and requests no other, so the third death
// afterwards has nothing to show.
TEST_F(Interstitials, AForcedOneIsNotReplaced) {
  h.stepSeconds(1.1);
  inGame().ShowForcedInterstitial();
  EXPECT_EQ(h.ads.shown, 1);
  h.stepSeconds(2.1);
  for (int i = 0; i < 3; ++i) die();
  EXPECT_EQ(h.ads.shown, 1);
  for (const auto& r : h.ads.requests()) EXPECT_TRUE(r.request.tagForChildDirectedTreatment);
  // This fixture sets no interstitial unit, so the first request carries the default id.
  EXPECT_EQ(h.ads.requests().front().unitId, "vortiga-interstitial");
}

// Brackets the 5 s load: no card just after 4.9 s, a card by 5.1 s.
TEST(Admob, ShowsOnceAsSoonAsItHasLoaded) {
  test::Harness h;
  h.settings.set(settings_keys::adsLoadSeconds, "5");
  h.settings.set(settings_keys::interstitialUnit, "menu-unit");
  h.start(kMenu);
  h.step();
  h.stepSeconds(4.9);
  EXPECT_FALSE(h.ads.card());
  h.stepSeconds(0.2);
  ASSERT_TRUE(h.ads.card());
  EXPECT_EQ(adStarts(h.analytics, 0), 1);
  // The menu requests a rewarded advertisement too, so the unit id is looked for among the
  // requests and not expected at a fixed place.
  EXPECT_TRUE(std::any_of(h.ads.requests().begin(), h.ads.requests().end(),
                          [](const auto& r) { return r.unitId == "menu-unit"; }));
  ASSERT_TRUE(h.press("AdClose"));
  // 10 s would be enough for another 5 s load, so a second showing would be seen here.
  h.stepSeconds(10);
  EXPECT_EQ(h.ads.shown, 1);
}

// The menu with its wheel panel open, the time server on loopback.
class Rewarded : public ::testing::Test {
 protected:
  Rewarded() {
    h.settings.set(settings_keys::ntpServers, sntp.address());
    h.settings.set(settings_keys::adsLoadSeconds, "1");
    h.settings.set(settings_keys::adsWatchSeconds, "3");
    h.settings.set(settings_keys::interstitialUnit, "");  // the menu's own interstitial stays away
    h.start(kMenu);
    h.step();
    h.stepSeconds(1.1);  // the rewarded advertisement has loaded
    // A fatal ASSERT returns from its function, which a constructor does not allow, so a failed
    // press is only recorded here.
    EXPECT_TRUE(h.press("Wheel"));
    h.step();
  }
  // The press acts in the next frame and asks the time; its answer comes in
  // the frame after (the harness's frames wait for it).
  void watch() {
    // A failed ASSERT leaves this helper only; the calling test goes on with its own checks.
    ASSERT_TRUE(h.press("WatchAd"));
    h.step(2);
  }
  roulette& wheel() { return *h.behaviour<roulette>(); }
  AdmobRewarded& rewarded() { return *h.behaviour<AdmobRewarded>(); }
  const std::string& stateText() { return h.find("WatchAdState")->label()->text; }
  float controlAlpha() { return h.find("WatchAd")->image()->color.a; }
  // Declared before the harness, so the server is up before the game starts and is destroyed after
  // it.
  test::SntpServer sntp;
  test::Harness h;
};

TEST_F(Rewarded, NoMalformedOrMissingReplyEverShowsIt) {
  using R = test::SntpServer::Reply;
  // The replies are tried on one open menu, so each refusal must also leave the control ready for
  // the next press.
  for (R r : {R::Short, R::Mode3, R::Stratum0, R::Leap3, R::Version2, R::ZeroTransmit,
              R::WrongOriginate, R::NearZero}) {
    sntp.setReply(r);
    watch();
    EXPECT_FALSE(h.ads.card()) << static_cast<int>(r);
    EXPECT_EQ(rewarded().offer(), AdmobRewarded::Offer::NoNetworkTime) << static_cast<int>(r);
    EXPECT_EQ(stateText(), "No network time");
    EXPECT_FLOAT_EQ(controlAlpha(), 1.0f) << "a press asks again";
  }
  h.settings.set(settings_keys::ntpServers, "");
  watch();
  EXPECT_FALSE(h.ads.card());
  // The failed attempts leave no trace: no reported start, no spin and no stored end of a
  // cooldown.
  EXPECT_EQ(adStarts(h.analytics, 1), 0);
  EXPECT_FALSE(wheel().isAvaliable);
  EXPECT_FALSE(h.prefs->hasKey(stored_keys::timeRoulette));
  EXPECT_FALSE(roulette::HasPendingSpin());
}

// Follows one reward from the press to the payout: the finished advertisement grants a spin and
// stores the cooldown's end, and the spin then adds coins and clears the pending mark.
TEST_F(Rewarded, AWatchedAdvertisementGrantsASpinThatPaysAndStartsTheCooldown) {
  SPlayerPrefs::SetInt(stored_keys::coins, 10);
  watch();
  ASSERT_TRUE(h.ads.card());
  EXPECT_EQ(adStarts(h.analytics, 1), 1);
  // Just past the 3 s watch time, so the card has closed by itself and the reward has been given.
  h.stepSeconds(3.1);
  EXPECT_FALSE(h.ads.card());
  EXPECT_TRUE(wheel().isAvaliable);
  EXPECT_TRUE(roulette::HasPendingSpin());
  // The end is stored month first, one hour after the time served: 1 March 2027, 01:00:00.
  EXPECT_EQ(h.prefs->getString(stored_keys::timeRoulette), "03/01/2027 01:00:00");
  // Only the hour and minutes are compared, as the seconds depend on how far the clock has moved
  // since the reward.
  EXPECT_EQ(h.find("WheelCountdown")->label()->text.substr(0, 5), "0:59:");
  EXPECT_EQ(rewarded().offer(), AdmobRewarded::Offer::Cooldown);
  EXPECT_FLOAT_EQ(controlAlpha(), 0.4f);
  EXPECT_FALSE(rewarded().spinCanBeEarned());

  // During the cooldown the advertisement is not offered again.
  watch();
  // Still the one start from before: the refused press reported nothing.
  EXPECT_EQ(adStarts(h.analytics, 1), 1);

  ASSERT_TRUE(h.press("Spin"));
  // Two waits are needed: before the wheel begins to turn, a test for its having stopped would
  // pass at once.
  ASSERT_TRUE(h.stepUntil([&] { return wheel().isRoll; }, 5));
  ASSERT_TRUE(h.stepUntil([&] { return !wheel().isRoll; }));
  // The prize is not fixed here, so the balance is only compared with the 10 coins put in at the
  // start.
  EXPECT_GT(SPlayerPrefs::GetInt(stored_keys::coins), 10);
  EXPECT_FALSE(roulette::HasPendingSpin());
  EXPECT_FALSE(wheel().isAvaliable);
}

// An early close starts no cooldown, so what holds up the next offer is only the 1 s load.
TEST_F(Rewarded, ClosedEarlyItGrantsNothingAndTheNextOneLoads) {
  watch();
  ASSERT_TRUE(h.press("AdClose"));
  h.step(2);
  EXPECT_FALSE(wheel().isAvaliable);
  EXPECT_FALSE(h.prefs->hasKey(stored_keys::timeRoulette));
  EXPECT_FALSE(roulette::HasPendingSpin());
  // The next advertisement is requested when one closes.
  EXPECT_EQ(rewarded().offer(), AdmobRewarded::Offer::Loading);
  EXPECT_EQ(stateText(), "Loading the ad…");
  EXPECT_FLOAT_EQ(controlAlpha(), 0.4f);
  watch();
  EXPECT_FALSE(h.ads.card()) << "not loaded yet";
  h.stepSeconds(1.1);
  EXPECT_EQ(rewarded().offer(), AdmobRewarded::Offer::Ready);
  EXPECT_TRUE(rewarded().spinCanBeEarned());
  EXPECT_EQ(stateText(), "");
  watch();
  EXPECT_TRUE(h.ads.card());
  // The card closed early and this one make two; the press made during loading counted for
  // nothing.
  EXPECT_EQ(adStarts(h.analytics, 1), 2);
  for (const auto& r : h.ads.requests()) EXPECT_TRUE(r.request.tagForChildDirectedTreatment);
}

TEST_F(Rewarded, AfterARewardAndItsCooldownTheNextOneShows) {
  watch();
  h.stepSeconds(3.1);  // watched to the end
  ASSERT_TRUE(roulette::HasPendingSpin());
  h.stepSeconds(1.1);  // the next one has loaded
  // One second past the stored end of 01:00:00, so the cooldown is just over when the press asks
  // the time.
  sntp.setTransmit(test::SntpServer::ntpOf(2027, 3, 1, 1, 0, 1));
  watch();
  EXPECT_TRUE(h.ads.card()) << "the hour is over and a new advertisement is loaded";
  EXPECT_EQ(adStarts(h.analytics, 1), 2);
}

TEST_F(Rewarded, NoFrameWaitsForASilentServer) {
  // As in a window: the frame does not wait for an answer under way.
  h.engine->waitForNetworkTime = false;
  sntp.setReply(test::SntpServer::Reply::Silence);
  ASSERT_TRUE(h.press("WatchAd"));
  h.step(3);
  EXPECT_TRUE(rewarded().waitingForTime);
  EXPECT_EQ(rewarded().offer(), AdmobRewarded::Offer::Checking);
  EXPECT_EQ(stateText(), "Checking the time…");
  EXPECT_FLOAT_EQ(controlAlpha(), 0.4f);
  EXPECT_FALSE(rewarded().spinCanBeEarned());
  // The exchange ends at its 3 s receive time-out and the frames go on.
  for (int i = 0; i < 500 && rewarded().waitingForTime; ++i) {
    // The time-out runs on the real clock, which quick test frames may not advance enough. 500
    // rounds of 10 ms give at least 5 s for a 3 s limit.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    h.step();
  }
  EXPECT_FALSE(rewarded().waitingForTime);
  EXPECT_EQ(stateText(), "No network time");
  EXPECT_FALSE(h.ads.card());

  // A server that answers meanwhile: the advertisement shows when the time arrives.
  sntp.setReply(test::SntpServer::Reply::Good);
  ASSERT_TRUE(h.press("WatchAd"));
  // The same bound of at least 5 s, left as soon as the card is up.
  for (int i = 0; i < 500 && !h.ads.card(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    h.step();
  }
  EXPECT_TRUE(h.ads.card());
}

TEST_F(Rewarded, OpeningTheWheelWithAStoredEndAsksWithoutWaiting) {
  // The fixture opened the wheel with no end stored, so the panel is closed and opened again to
  // make it act on this one.
  h.prefs->setString(stored_keys::timeRoulette, "03/01/2027 00:30:00");
  ASSERT_TRUE(h.press("WheelClose"));
  h.step();
  h.engine->waitForNetworkTime = false;
  sntp.setReply(test::SntpServer::Reply::Silence);
  ASSERT_TRUE(h.press("Wheel"));
  h.step(2);
  EXPECT_TRUE(h.behaviour<time>()->checking);
  EXPECT_EQ(stateText(), "Checking the time…");
  // The countdown stays empty while the time is unknown, although an end is stored.
  EXPECT_EQ(h.find("WheelCountdown")->label()->text, "");
}

TEST_F(Rewarded, ARewardThatComesAfterTheMenuWasLeftIsKept) {
  watch();
  ASSERT_TRUE(h.ads.card());
  // The scene changes with the card still up, so the reward arrives while the play field is
  // loaded.
  h.engine->loadScene(kPlayField);
  h.step();
  ASSERT_EQ(h.scene().buildIndex(), kPlayField);
  h.stepSeconds(3.1);
  // The spin and the cooldown's end are stored values, so they can be checked here without the
  // menu's wheel.
  EXPECT_TRUE(roulette::HasPendingSpin());
  EXPECT_EQ(h.prefs->getString(stored_keys::timeRoulette), "03/01/2027 01:00:00");
  h.engine->loadScene(kMenu);
  h.step();
  ASSERT_TRUE(h.press("Wheel"));
  h.step();
  // The wheel of the newly loaded menu takes up the pending spin once its panel is opened.
  EXPECT_TRUE(wheel().isAvaliable);
}

}  // namespace
}  // namespace vortiga

namespace vortiga {
namespace {

// Puts up a card of its own first, so the rewarded advertisement is refused although it is loaded
// and the time is known.
TEST_F(Rewarded, OneCardAtATime) {
  auto other = h.ads.createInterstitial("other");
  other->loadAd({});
  h.stepSeconds(1.1);
  ASSERT_TRUE(other->show());
  watch();
  EXPECT_EQ(adStarts(h.analytics, 1), 0) << "nothing shown, nothing reported";
  // A refused showing must not leave the behaviour marked as showing, since the press after the
  // close has to work.
  EXPECT_FALSE(h.behaviour<AdmobRewarded>()->showing);
  ASSERT_TRUE(h.press("AdClose"));
  h.step();
  // No load time is given in between: the refused advertisement is still loaded and shows at this
  // press.
  watch();
  EXPECT_EQ(adStarts(h.analytics, 1), 1);
}

}  // namespace
}  // namespace vortiga
