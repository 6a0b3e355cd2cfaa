// The wheel's cooldown against a loopback SNTP server, and the four-hour
// variant against a loopback time page and a clock the test sets.
#include "economy/time.h"

#include <gtest/gtest.h>

#include "persistence/stored_keys.h"
#include "platform/services/settings_keys.h"
#include "platform/services/socket_network_time.h"
#include "support/harness.h"
#include "support/net_servers.h"

namespace vortiga {
namespace {

// Runs the one-hour wheel cooldown and its four-hour variant in a small scene, with loopback
// servers standing in for the network. Activation reads the stored end, so a test writes
// preferences, replies or the device clock first and opens the scene afterwards. Asking and
// answering are separate: a request goes out in one call and its result arrives with the next
// frame. The verdict has three values, yes, no and nullopt, the last meaning that no usable
// network time is at hand. Stored preferences outlive a relaunch, while the components are built
// anew.
constexpr int kTimeScene = 60;

// The device clock as the test sets it.
class SetClock : public SocketNetworkTime {
 public:
  using SocketNetworkTime::SocketNetworkTime;
  DateTime deviceNow() override { return now; }
  DateTime now = *DateTime::fromCivil(2025, 3, 1, 13, 55, 0, 0, DateTimeKind::Local);
};

class Cooldown : public ::testing::Test {
 protected:
  Cooldown() {
    h.settings.set(settings_keys::ntpServers, sntp.address());
    h.settings.set(settings_keys::timePage, page.address());
    auto clock = std::make_unique<SetClock>(h.settings, &h.log);
    // The harness takes ownership on the next line, so this raw pointer is the test's way to move
    // the clock later; it is valid only as long as the harness keeps that object.
    this->clock = clock.get();
    h.networkTime = std::move(clock);
    h.registry.add(kTimeScene, "Cooldown", [](Scene& s) {
      s.createObject("Time").addBehaviour<time>();
      GameObject& label = s.createObject("Counter");
      label.addLabel();
      s.createObject("Beta").addBehaviour<timeBeta>().counterText = label;
    });
    h.relaunch();
  }
  void open() {
    h.start(kTimeScene);
    h.step();
  }
  time& cooldown() { return *h.behaviour<time>(); }
  // Asks the network time; its answer comes with the next frame.
  std::optional<bool> check() {
    cooldown().AskNetworkTime();
    EXPECT_TRUE(cooldown().checking);
    // Nullopt keeps "still asking" apart from a refusal; the frame below must run before there is
    // a yes or no.
    EXPECT_EQ(cooldown().CanContinue(), std::nullopt) << "no answer while asking";
    h.step();
    EXPECT_FALSE(cooldown().checking);
    return cooldown().CanContinue();
  }
  timeBeta& beta() { return *h.behaviour<timeBeta>(); }
  std::string stored(std::string_view key) { return h.prefs->getString(key); }

  // Both servers are declared ahead of the harness, so they are destroyed after it and still exist
  // while it shuts down.
  test::SntpServer sntp;
  test::HttpServer page;
  test::Harness h;
  SetClock* clock = nullptr;
};

TEST_F(Cooldown, WithNoStoredEndTheFirstCheckPassesAndNothingIsAsked) {
  open();
  EXPECT_EQ(sntp.requests(), 0) << "activation asks only with a stored end";
  EXPECT_EQ(cooldown().TimeLeft(), "");
  EXPECT_FALSE(cooldown().Save()) << "no network time yet: no cooldown ending in year 1";
  EXPECT_FALSE(h.prefs->hasKey(stored_keys::timeRoulette));
  // Passing takes a network time but no stored end, whereas Save above was refused for lack of
  // that time.
  EXPECT_EQ(check(), std::optional<bool>(true));
  EXPECT_EQ(cooldown().TimeLeft(), "");
}

TEST_F(Cooldown, SaveStoresTheEndInOneFixedPatternToTheSecond) {
  sntp.setTransmit(test::SntpServer::ntpOf(2027, 3, 1, 10, 15, 30, 0xC0000000u));  // .750
  open();
  ASSERT_EQ(check(), std::optional<bool>(true));
  EXPECT_EQ(date_time::iso8601(cooldown().serverTime), "2027-03-01T10:15:30.750Z");
  ASSERT_TRUE(cooldown().Save());
  // The end is one hour after 10:15:30.750 with the fraction dropped. The copy in memory loses it
  // too, so it equals what a relaunch reads back.
  EXPECT_EQ(stored(stored_keys::timeRoulette), "03/01/2027 11:15:30");
  EXPECT_EQ(date_time::iso8601(cooldown().savedTime), "2027-03-01T11:15:30.000");
  EXPECT_EQ(check(), std::optional<bool>(false));
  // 0x10000000 is a sixteenth of 2^32, so this is about 0.06 s past the end, and that is enough to
  // pass.
  sntp.setTransmit(test::SntpServer::ntpOf(2027, 3, 1, 11, 15, 30, 0x10000000u));
  EXPECT_EQ(check(), std::optional<bool>(true)) << "just past the end";

  // A new launch restores the end and asks the network again.
  const int asked = sntp.requests();
  h.relaunch();
  open();
  EXPECT_EQ(date_time::iso8601(cooldown().savedTime), "2027-03-01T11:15:30.000");
  // Exactly one more request: activation asked by itself because an end was stored.
  EXPECT_EQ(sntp.requests(), asked + 1);
  EXPECT_TRUE(cooldown().serverTimeKnown);
}

TEST_F(Cooldown, AStoredEndInAnyOtherFormChangesNothingAndAsksNothing) {
  // The last entry has the right pattern but names a day that does not exist, so matching the
  // shape alone is not enough.
  for (const char* bad : {"3/1/2025 11:15:30 AM", "01.03.2025 11:15:30", "2025-03-01T11:15:30",
                          "garbage", "02/30/2025 00:00:00"}) {
    h.prefs->setString(stored_keys::timeRoulette, bad);
    h.relaunch();
    open();
    EXPECT_EQ(cooldown().savedTime, DateTime::minValue()) << bad;
    EXPECT_EQ(sntp.requests(), 0) << bad;
  }
}

TEST_F(Cooldown, MalformedRepliesAreFailuresAndStartNoCooldown) {
  using R = test::SntpServer::Reply;
  open();
  // One component goes through all the replies, so each failure must also clear the checking state
  // or the next ask could not be told from the last.
  for (R r : {R::Short, R::Mode3, R::Stratum0, R::Leap3, R::Version2, R::ZeroTransmit,
              R::WrongOriginate, R::NearZero}) {
    sntp.setReply(r);
    EXPECT_EQ(check(), std::nullopt) << static_cast<int>(r);
    EXPECT_TRUE(cooldown().timeFailed);
    EXPECT_FALSE(cooldown().Save());
    EXPECT_FALSE(h.prefs->hasKey(stored_keys::timeRoulette));
  }
}

TEST_F(Cooldown, AStoredEndMoreThanAnHourAheadIsAnHourFromTheNetworkTime) {
  sntp.setTransmit(test::SntpServer::ntpOf(2027, 3, 1, 10, 15, 30));
  // The second value is the tightest case: 11:15:31 lies one second beyond the hour from 10:15:30,
  // so it is pulled back to 11:15:30 and stored again.
  for (const char* far : {"03/01/2036 10:15:30", "03/01/2027 11:15:31"}) {
    h.prefs->setString(stored_keys::timeRoulette, far);
    h.relaunch();
    open();  // activation asks, the answer comes with the frame
    EXPECT_EQ(stored(stored_keys::timeRoulette), "03/01/2027 11:15:30") << far;
    EXPECT_EQ(date_time::iso8601(cooldown().savedTime), "2027-03-01T11:15:30.000") << far;
    // With time halted, the step cannot take a fraction off the hour, which would show as less
    // than 1:0:0.
    h.time().timeScale = 0;
    h.step();
    EXPECT_EQ(cooldown().TimeLeft(), "1:0:0") << far;
  }
  // An end within the hour stays as it is.
  h.prefs->setString(stored_keys::timeRoulette, "03/01/2027 11:15:29");
  h.relaunch();
  open();
  EXPECT_EQ(stored(stored_keys::timeRoulette), "03/01/2027 11:15:29");
}

TEST_F(Cooldown, TheFourHourVariantReadsThePageAndTheDeviceClock) {
  // Activation: a stored local end ahead shows as HH:mm, one behind shows nothing.
  h.prefs->setString(stored_keys::timeRouletteLocal, "03/01/2025 14:05:00");
  open();
  EXPECT_EQ(h.find("Counter")->label()->text, "14:05");
  // One minute past the stored 14:05, where the first opening at 13:55 was ten minutes short of
  // it.
  clock->now = *DateTime::fromCivil(2025, 3, 1, 14, 6, 0, 0, DateTimeKind::Local);
  h.relaunch();
  open();
  EXPECT_EQ(h.find("Counter")->label()->text, "");

  // A page that fails never lets it pass, nor stores anything.
  page.respond(404, "<t time=\"1700000000000000\">");
  EXPECT_FALSE(beta().CanContinue());
  EXPECT_FALSE(beta().Save());
  page.respond(200, "<t time=\"1700000000000000\">");
  EXPECT_TRUE(beta().CanContinue());
  ASSERT_TRUE(beta().Save());
  // The page counts in microseconds: its 1700000000000000 is 1700000000000 ms here, and four hours
  // add 14400000 ms.
  const auto end = *DateTime::fromUnixMilliseconds(1700000000000LL + 4 * 3600 * 1000LL);
  EXPECT_EQ(stored(stored_keys::timeRouletteServer), date_time::formatInvariant(end.toLocal()));
  // This end comes from the device clock, 14:06 plus four hours, and is independent of the page's
  // end stored under the other key. The label shows this one.
  EXPECT_EQ(stored(stored_keys::timeRouletteLocal), "03/01/2025 18:06:00");
  EXPECT_EQ(h.find("Counter")->label()->text, "18:06");
  EXPECT_FALSE(beta().CanContinue()) << "the page's time has not passed the end";
}

TEST(SwapEndianness, ReversesTheFourBytes) {
  // The zero byte at the top must end up at the bottom, so a swap that lost leading zeros would
  // fail here.
  EXPECT_EQ(time::SwapEndianness(0x007F3CE9u), 0xE93C7F00u);
  EXPECT_EQ(time::SwapEndianness(time::SwapEndianness(0x12345678u)), 0x12345678u);
}

}  // namespace
}  // namespace vortiga
