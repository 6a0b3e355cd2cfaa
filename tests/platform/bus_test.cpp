// The event bus: subscription order, duplicates, last-equal removal, snapshots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/harness.h"

namespace vortiga {
namespace {

std::vector<std::string> calls;
// Shared by the probes and the tests, and alive across tests, so the fixture empties it before and
// after each one.
Event bus;

class Probe : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(Probe)
  std::string id;
  void A() { calls.push_back(id + "A"); }
  void B() { calls.push_back(id + "B"); }
  // Changes the list while a raise is running.
  void Rewire() {
    calls.push_back(id + "R");
    // Drops its own entry and appends A at the end: [p.Rewire, q.B] becomes [q.B, p.A].
    bus.unsubscribe(Handler::of<&Probe::Rewire>(this));
    bus.subscribe(Handler::of<&Probe::A>(this));
  }
  void Fail() {
    // Recorded before the throw, so the journal shows that the handler was reached.
    calls.push_back(id + "F");
    throw std::runtime_error("handler failed");
  }
};

class BusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    calls.clear();
    bus.clear();
    // The scene builder sets p and q, so they are null until start has run it; it must be
    // registered first.
    h.registry.add(90, "Probes", [this](Scene& s) {
      p = &s.createObject("p").addBehaviour<Probe>();
      p->id = "p";
      q = &s.createObject("q").addBehaviour<Probe>();
      q->id = "q";
    });
    h.start(90);
  }
  // Runs before the harness is destroyed, so the global bus keeps no handlers pointing at probes
  // that are gone.
  void TearDown() override { bus.clear(); }
  test::Harness h;
  Probe* p = nullptr;
  Probe* q = nullptr;
};

TEST_F(BusTest, RaiseCallsInSubscriptionOrderAndDuplicatesRunOncePerEntry) {
  bus.raise();  // no handlers: nothing happens
  EXPECT_TRUE(calls.empty());
  bus.subscribe(Handler::of<&Probe::A>(p));
  bus.subscribe(Handler::of<&Probe::A>(q));
  bus.subscribe(Handler::of<&Probe::A>(p));
  bus.raise();
  EXPECT_EQ(calls, (std::vector<std::string>{"pA", "qA", "pA"}));
}

TEST_F(BusTest, UnsubscribeRemovesTheLastEqualEntryOnly) {
  bus.subscribe(Handler::of<&Probe::A>(p));
  bus.subscribe(Handler::of<&Probe::B>(p));
  bus.subscribe(Handler::of<&Probe::A>(q));
  bus.subscribe(Handler::of<&Probe::A>(p));
  // Removing the first equal entry instead would leave pB, qA, pA, which the expected order rules
  // out.
  bus.unsubscribe(Handler::of<&Probe::A>(p));  // the fourth entry
  bus.unsubscribe(Handler::of<&Probe::B>(q));  // not there: nothing happens
  bus.raise();
  EXPECT_EQ(calls, (std::vector<std::string>{"pA", "pB", "qA"}));
}

TEST_F(BusTest, ARaiseKeepsTheListItStartedWith) {
  bus.subscribe(Handler::of<&Probe::Rewire>(p));
  bus.subscribe(Handler::of<&Probe::B>(q));
  bus.raise();
  // The handler added during the raise runs only from the next raise on.
  EXPECT_EQ(calls, (std::vector<std::string>{"pR", "qB"}));
  calls.clear();
  bus.raise();
  EXPECT_EQ(calls, (std::vector<std::string>{"qB", "pA"}));
}

TEST_F(BusTest, AFailingHandlerStopsTheRestAndReachesTheCaller) {
  bus.subscribe(Handler::of<&Probe::A>(p));
  bus.subscribe(Handler::of<&Probe::Fail>(q));
  bus.subscribe(Handler::of<&Probe::B>(p));
  EXPECT_THROW(bus.raise(), std::runtime_error);
  // The missing pB shows that the exception ended the raise at the second of three entries.
  EXPECT_EQ(calls, (std::vector<std::string>{"pA", "qF"}));
}

}  // namespace
}  // namespace vortiga
