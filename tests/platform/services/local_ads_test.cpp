// The local advertisement network: loads after the set delay, the card's
// countdown and close control, rewards only for a card watched to the end,
// and notifications on the main thread whichever thread loaded.
#include "platform/services/local_ads.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/services/settings.h"
#include "platform/services/settings_keys.h"

namespace vortiga {
namespace {

// Members are built in the order they are declared, so the network takes settings before the
// constructor body fills in the delays. The tests change settings later still, which works only
// while the network reads each value when it needs it.
struct Network {
  Network() {
    settings.setUseEnvironment(false);
    settings.set(settings_keys::adsLoadSeconds, "2");
    settings.set(settings_keys::adsWatchSeconds, "5");
  }
  // Runs the network's clock forward in frames of 1/60 s.
  void run(double seconds) {
    // The 1e-9 absorbs rounding in the repeated addition: without it, a sum that falls a hair
    // short of the end would add a 61st frame to run(1).
    for (double end = now + seconds; now < end - 1e-9;) ads.deliver(now += 1.0 / 60);
  }
  Settings settings;
  LocalAdNetwork ads{settings};
  double now = 0;
};

TEST(LocalAds, LoadsAfterTheDelayAndNotifiesOnce) {
  Network n;
  auto ad = n.ads.createInterstitial("unit");
  int loaded = 0;
  ad->onAdLoaded.subscribe([&](Advertisement&, const AdEventArgs&) { ++loaded; });
  ad->loadAd({true});
  // 1.95 s stops just short of the 2 s delay; the next 0.1 s carries the clock to 2.05 s, past it.
  n.run(1.95);
  EXPECT_FALSE(ad->isLoaded());
  n.run(0.1);
  EXPECT_TRUE(ad->isLoaded());
  n.run(1);
  EXPECT_EQ(loaded, 1);
  ASSERT_EQ(n.ads.requests().size(), 1u);
  EXPECT_TRUE(n.ads.requests()[0].request.tagForChildDirectedTreatment);
}

TEST(LocalAds, FailingLoadsAndEmptyUnitsNeverLoad) {
  Network n;
  auto empty = n.ads.createRewarded("");
  empty->loadAd({});
  n.settings.set(settings_keys::adsFailLoads, "true");
  auto failing = n.ads.createRewarded("unit");
  failing->loadAd({});
  n.run(10);
  EXPECT_FALSE(empty->isLoaded());
  EXPECT_FALSE(failing->isLoaded());
  failing->show();
  EXPECT_FALSE(n.ads.card());
}

TEST(LocalAds, ARewardOnlyForACardWatchedToTheEnd) {
  for (bool watch : {true, false}) {
    Network n;
    auto ad = n.ads.createRewarded("unit");
    int rewards = 0, closes = 0;
    ad->onUserEarnedReward.subscribe([&](Advertisement&, const AdEventArgs&) { ++rewards; });
    ad->onAdClosed.subscribe([&](Advertisement&, const AdEventArgs&) { ++closes; });
    ad->loadAd({});
    n.run(2.1);
    ad->show();
    ASSERT_TRUE(n.ads.card());
    EXPECT_FALSE(ad->isLoaded()) << "shown once";
    n.run(1);
    // One second of the 5 has gone, leaving 4.0. The tolerance of 0.02 is slightly more than one
    // frame (about 0.0167 s).
    EXPECT_NEAR(n.ads.card()->secondsLeft, 4.0, 0.02);
    if (!watch) n.ads.closeCard();
    // Five seconds outlast the 4 still left, so a watched card ends by itself. For a card closed
    // early, the same run shows that no late reward and no second close follow.
    n.run(5);
    EXPECT_FALSE(n.ads.card());
    EXPECT_EQ(rewards, watch ? 1 : 0);
    EXPECT_EQ(closes, 1);
    ad->show();
    EXPECT_FALSE(n.ads.card()) << "an advertisement shows once";
  }
}

TEST(LocalAds, ALoadFinishedOnAnotherThreadIsDeliveredOnTheMainThread) {
  Network n;
  n.settings.set(settings_keys::adsDeliverFromThread, "true");
  n.settings.set(settings_keys::adsLoadSeconds, "0.05");
  auto ad = n.ads.createInterstitial("unit");
  std::thread::id heardOn;
  ad->onAdLoaded.subscribe(
      [&](Advertisement&, const AdEventArgs&) { heardOn = std::this_thread::get_id(); });
  ad->loadAd({});
  // The load finishes in real time here, so the loop sleeps as well as stepping the clock. 400
  // rounds of 5 ms allow at least 2 s for a load of 0.05 s, and a load that never comes ends the
  // loop instead of hanging the test.
  for (int i = 0; i < 400 && !ad->isLoaded(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(heardOn, std::thread::id()) << "nothing is heard between frames";
    n.run(1.0 / 60);
  }
  ASSERT_TRUE(ad->isLoaded());
  EXPECT_EQ(heardOn, std::this_thread::get_id());
}

TEST(LocalAds, AListenerThatUnsubscribesIsNotCalledAgain) {
  Network n;
  auto ad = n.ads.createInterstitial("unit");
  int calls = 0;
  // Captured by reference, since the first listener is subscribed before the second one's token
  // exists. The token must be filled in before the load is delivered.
  std::uint64_t second = 0;
  ad->onAdLoaded.subscribe([&](Advertisement& a, const AdEventArgs&) {
    ++calls;
    a.onAdLoaded.unsubscribe(second);  // the one after it goes before its turn
  });
  second = ad->onAdLoaded.subscribe([&](Advertisement&, const AdEventArgs&) { calls += 100; });
  ad->loadAd({});
  n.run(3);
  // The second listener adds 100, so 101 would mean it was still called after being unsubscribed.
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace vortiga
