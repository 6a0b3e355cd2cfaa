// The event bus: subscription order, duplicates, last-equal removal, snapshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "core/event_manager.h"
#include "platform/services/random.h"
#include "support/harness.h"

namespace vortiga {
namespace {

std::vector<std::string> calls;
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
    bus.unsubscribe(Handler::of<&Probe::Rewire>(this));
    bus.subscribe(Handler::of<&Probe::A>(this));
  }
  void Fail() {
    calls.push_back(id + "F");
    throw std::runtime_error("handler failed");
  }
};

class BusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    calls.clear();
    bus.clear();
    h.registry.add(90, "Probes", [this](Scene& s) {
      p = &s.createObject("p").addBehaviour<Probe>();
      p->id = "p";
      q = &s.createObject("q").addBehaviour<Probe>();
      q->id = "q";
    });
    h.start(90);
  }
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
  EXPECT_EQ(calls, (std::vector<std::string>{"pA", "qF"}));
}

// The list against a plain vector that applies the same semantics the slow way,
// over long random runs of subscribes, unsubscribes (present or not, so the
// gaps and their closing are exercised) and raises that change the list.
TEST_F(BusTest, LongRandomRunsMatchTheSimpleModel) {
  std::vector<Handler> pool;
  for (Probe* b : {p, q}) {
    pool.push_back(Handler::of<&Probe::A>(b));
    pool.push_back(Handler::of<&Probe::B>(b));
  }
  Random random(5);
  std::vector<Handler> model;
  for (int step = 0; step < 20000; ++step) {
    const Handler& h = pool[static_cast<std::size_t>(random.range(0, 4))];
    // Subscribes outnumber unsubscribes early on and the other way round later,
    // so the list grows to hundreds of entries and shrinks again.
    const bool growing = (step / 2000) % 2 == 0;
    if (random.range(0, 10) < (growing ? 7 : 3)) {
      bus.subscribe(h);
      model.push_back(h);
    } else {
      bus.unsubscribe(h);
      if (auto it = std::find(model.rbegin(), model.rend(), h); it != model.rend())
        model.erase(std::next(it).base());
    }
    ASSERT_EQ(bus.size(), model.size()) << "step " << step;
    if (step % 97 == 0) {
      ASSERT_EQ(bus.handlers(), model) << "step " << step;
    }
  }
  // A raise in progress keeps its list while a handler changes the event.
  bus.subscribe(Handler::of<&Probe::Rewire>(q));
  calls.clear();
  bus.raise();
  std::size_t expected = 0;
  for (const Handler& h : model) expected += h.target == p || h.target == q;
  EXPECT_EQ(calls.size(), expected + 1);
  EXPECT_EQ(calls.back(), "qR");
  model.push_back(Handler::of<&Probe::A>(q));
  EXPECT_EQ(bus.handlers(), model);
}

// Subscriptions a behaviour records are dropped right after its onDestroy, with
// the object or with its scene; an earlier unsubscribe drops one of them.
class Listener : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(Listener)
  void onStart() override {
    subscribe<&Listener::Heard>(bus);
    subscribe<&Listener::Heard>(bus);
    subscribe<&Listener::Heard>(EventManager::AgainEvent);
  }
  // Its subscriptions are still there while it goes.
  void onDestroy() override { sizeAtDestroy = bus.size(); }
  void Heard() { calls.push_back(gameObject().name()); }
  static inline std::size_t sizeAtDestroy = 0;
};

TEST(BusSubscriptions, ABehavioursSubscriptionsGoWithItAndWithItsScene) {
  calls.clear();
  bus.clear();
  test::Harness h;
  Listener* first = nullptr;
  Listener* second = nullptr;
  h.registry.add(91, "Listeners", [&](Scene& s) {
    first = &s.createObject("first").addBehaviour<Listener>();
    second = &s.createObject("second").addBehaviour<Listener>();
  });
  h.start(91);
  h.step();
  EXPECT_EQ(bus.size(), 4u);
  EXPECT_EQ(first->subscriptionCount(), 3u);
  first->unsubscribe<&Listener::Heard>(bus);
  EXPECT_EQ(first->subscriptionCount(), 2u);
  bus.raise();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "second"}));

  h.scene().destroy(first->gameObject());
  h.step();
  EXPECT_EQ(Listener::sizeAtDestroy, 3u);
  EXPECT_EQ(bus.size(), 2u);
  EXPECT_EQ(EventManager::AgainEvent.size(), 1u);

  h.engine->loadScene(0);
  h.step();
  EXPECT_EQ(bus.size(), 0u);
  EXPECT_EQ(EventManager::AgainEvent.size(), 0u);
}

}  // namespace
}  // namespace vortiga
