// The engine layer: hooks and the frame order, routines, the pool.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "support/harness.h"

namespace vortiga {
namespace {

using test::EngineTest;
using test::journal;
using test::Meddler;
using test::Recorder;
using test::Strings;

TEST_F(EngineTest, SceneLoadCreatesAllThenActivatesThenStartsInOrder) {
  h.registry.add(90, "T", [this](Scene& s) {
    add(s, "a");
    Recorder& b = add(s, "b");
    b.gameObject().setActive(false);
    add(s, "c");
  });
  h.start(90);
  EXPECT_EQ(take(), (Strings{"a.create", "b.create", "c.create", "a.activate", "c.activate"}));
  h.step();
  EXPECT_EQ(take(), (Strings{"a.start", "c.start", "a.update", "c.update"}));
  // Activated later: it starts at the next frame and updates after the others.
  h.scene().find("b")->setActive(true);
  EXPECT_EQ(take(), (Strings{"b.activate"}));
  h.step();
  EXPECT_EQ(take(), (Strings{"b.start", "a.update", "c.update", "b.update"}));
}

TEST_F(EngineTest, ChildrenFollowTheirParentsActiveFlag) {
  h.registry.add(90, "T", [this](Scene& s) {
    Recorder& p = add(s, "p");
    add(s, "k", {}, &p.gameObject());
  });
  h.start(90);
  h.step();
  take();
  GameObject& p = *h.find("p");
  p.setActive(false);
  EXPECT_FALSE(h.find("k")->activeInHierarchy());
  EXPECT_TRUE(h.find("k")->activeSelf());
  EXPECT_EQ(take(), (Strings{"p.deactivate", "k.deactivate"}));
  p.setActive(true);
  EXPECT_EQ(take(), (Strings{"p.activate", "k.activate"}));
}

TEST_F(EngineTest, DestructionAndSceneLoadsWaitForTheEndOfTheFrame) {
  h.registry.add(90, "T", [this](Scene& s) { add(s, "a"); });
  h.registry.add(91, "U", [this](Scene& s) { add(s, "u"); });
  h.start(90);
  h.step();
  take();
  GameObject& a = *h.find("a");
  const ObjectRef ref(a);
  h.scene().destroy(a);
  EXPECT_TRUE(take().empty());
  EXPECT_EQ(h.find("a"), nullptr);  // already gone for lookups
  h.step();
  EXPECT_EQ(take(), (Strings{"a.deactivate", "a.destroy"}));
  EXPECT_FALSE(ref);
  h.engine->loadScene(91);
  EXPECT_EQ(h.scene().buildIndex(), 90);
  h.step();
  EXPECT_EQ(h.scene().buildIndex(), 91);
  EXPECT_EQ(take(), (Strings{"u.create", "u.activate"}));
}

TEST_F(EngineTest, RoutinesRunTheirFirstStepAtOnceAndWaitScaledTime) {
  Recorder* r = nullptr;
  h.registry.add(90, "T", [&](Scene& s) { r = &add(s, "r"); });
  h.start(90);
  h.step();
  take();
  r->startRoutine(r->Ticker(0.5f, 2));
  EXPECT_EQ(take(), (Strings{"r.tick0"}));
  h.step(29);
  EXPECT_TRUE(take().size() == 29u);  // updates only
  h.step();
  EXPECT_EQ(take(), (Strings{"r.update", "r.tick1"}));  // routines come after updates
  // At time scale 0 the clock stands: the routine waits for ever. Below 0 it stands too.
  const double clock = h.time().time;
  for (float scale : {0.0f, -1.0f}) {
    h.time().timeScale = scale;
    h.step(600);
    EXPECT_EQ(r->routineCount(), 1u) << scale;
    EXPECT_EQ(h.time().time, clock) << scale;
  }
  // At 0.1 the half second takes ten times as many frames.
  h.time().timeScale = 0.1f;
  h.step(299);
  EXPECT_EQ(r->routineCount(), 1u);
  h.step(2);
  EXPECT_EQ(r->routineCount(), 0u);
}

TEST_F(EngineTest, RoutinesStartedLateOrFromOtherRoutinesKeepTheirOwnWaits) {
  Recorder *r = nullptr, *q = nullptr;
  h.registry.add(90, "T", [&](Scene& s) {
    r = &add(s, "r");
    q = &add(s, "q");
  });
  h.start(90);
  h.step();
  r->startRoutine(r->Ticker(10.0f, 1));  // a long wait first
  h.step();
  q->startRoutine(q->Ticker(0.1f, 1));  // then a shorter one: it is not held back
  take();
  h.step(6);
  Strings j = take();
  EXPECT_EQ(std::count(j.begin(), j.end(), "q.tick1"), 1);
  EXPECT_EQ(std::count(j.begin(), j.end(), "r.tick1"), 0);
  // A routine started by a routine's step waits one frame from there.
  struct Starter : Behaviour {
    VORTIGA_BEHAVIOUR(Starter)
    Recorder* other = nullptr;
    Routine Go() {
      co_await waitSeconds(0.05f);
      other->startRoutine(other->Frames());
    }
  };
  auto& st = r->gameObject().addBehaviour<Starter>();
  st.other = q;
  st.startRoutine(st.Go());
  h.step(3);
  take();
  h.step(2);
  j = take();
  EXPECT_EQ(std::count(j.begin(), j.end(), "q.frame"), 2);
}

TEST_F(EngineTest, RoutinesStopOneByOneAllAtOnceAndWithTheirOwner) {
  Recorder* r = nullptr;
  h.registry.add(90, "T", [&](Scene& s) { r = &add(s, "r"); });
  h.start(90);
  h.step();
  auto one = r->startRoutine(r->Frames());
  auto two = r->startRoutine(r->Ticker(10, 1));
  EXPECT_TRUE(r->isRunning(one));
  r->stopRoutine(one);
  EXPECT_FALSE(r->isRunning(one));
  EXPECT_TRUE(r->isRunning(two));
  r->startRoutine(r->Frames());
  r->stopAllRoutines();
  EXPECT_EQ(r->routineCount(), 0u);
  // Deactivation stops them; an inactive object starts none.
  r->startRoutine(r->Frames());
  r->gameObject().setActive(false);
  EXPECT_EQ(r->routineCount(), 0u);
  EXPECT_FALSE(r->startRoutine(r->Frames()));
  r->gameObject().setActive(true);
  r->startRoutine(r->Frames());
  h.scene().destroy(r->gameObject());
  h.step();
  EXPECT_EQ(h.scene().routines().count(), 0u);
}

TEST_F(EngineTest, ABehaviourMayStartRoutinesFromOnCreateUnlessItsObjectIsInactive) {
  struct Early : Recorder {
    void onCreate() override { startRoutine(Ticker(0.1f, 1)); }
  };
  h.registry.add(90, "T", [](Scene& s) {
    s.createObject("on").addBehaviour<Early>().id = "on";
    GameObject& off = s.createObject("off");
    off.addBehaviour<Early>().id = "off";
    off.setActive(false);
  });
  h.start(90);
  EXPECT_EQ(take(), (Strings{"on.tick0", "on.activate"}));  // the inactive one started none
  h.step(7);
  const auto j = take();
  EXPECT_NE(std::find(j.begin(), j.end(), "on.tick1"), j.end());
}

TEST_F(EngineTest, ARoutineThatStopsItselfEndsAtItsNextWait) {
  Recorder* r = nullptr;
  h.registry.add(90, "T", [&](Scene& s) { r = &add(s, "r"); });
  h.start(90);
  h.step();
  r->startRoutine(r->StopsItself());
  h.step(60);
  const auto j = take();
  EXPECT_NE(std::find(j.begin(), j.end(), "r.after-stop"), j.end());
  EXPECT_EQ(std::find(j.begin(), j.end(), "r.never"), j.end());
  EXPECT_EQ(r->routineCount(), 0u);
}

TEST_F(EngineTest, ThePoolPlacesBeforeActivatingAndReusesWhatItRecycled) {
  const Prefab* drop = nullptr;
  h.registry.add(90, "T", [&](Scene& s) {
    drop = s.addPrefab("drop", [](GameObject& o) { o.addBehaviour<Recorder>().id = "drop"; });
  });
  h.start(90);
  GameObject& first = h.scene().spawn(drop, {3, 2, 0}, Quat::identity());
  auto* rec = first.getBehaviour<Recorder>();
  EXPECT_EQ(rec->positionAtActivation, (Vec3{3, 2, 0}));
  EXPECT_EQ(take(), (Strings{"drop.create", "drop.activate"}));
  h.scene().recycle(first);
  EXPECT_FALSE(first.activeSelf());
  EXPECT_EQ(h.scene().idleCount(drop), 1u);
  GameObject& again = h.scene().spawn(drop, {5, -1, 0}, Quat::identity());
  EXPECT_EQ(&again, &first);
  EXPECT_EQ(rec->positionAtActivation, (Vec3{5, -1, 0}));
  // Recycled twice: the second time the pool no longer counts it, so it is destroyed.
  h.scene().recycle(again);
  h.scene().recycle(again);
  h.step();
  EXPECT_EQ(h.scene().idleCount(drop), 0u);
  EXPECT_EQ(h.scene().objectCount(), 0u);
}

TEST_F(EngineTest, RecyclingAnObjectThePoolDidNotSpawnDestroysIt) {
  h.registry.add(90, "T", [this](Scene& s) { add(s, "plain"); });
  h.start(90);
  h.scene().recycle(*h.find("plain"));
  h.step();
  EXPECT_EQ(h.scene().objectCount(), 0u);
}

TEST_F(EngineTest, ChildSpawnsFollowTheirHolder) {
  const Prefab* hat = nullptr;
  h.registry.add(90, "T", [&](Scene& s) {
    add(s, "anchor", {1, 1, 0});
    hat = s.addPrefab("hat", [](GameObject& o) { o.addBehaviour<Recorder>().id = "hat"; });
  });
  h.start(90);
  GameObject& anchor = *h.find("anchor");
  GameObject& spawned = h.scene().spawn(hat, {}, Quat::identity(), &anchor);
  anchor.transform().setPosition({4, -2, 0});
  EXPECT_EQ(spawned.transform().position(), (Vec3{4, -2, 0}));
}

TEST_F(EngineTest, HooksThatChangeTheirObjectKeepActivationsPaired) {
  // A behaviour added by an onActivate is told of the activation once.
  Recorder* late = nullptr;
  h.registry.add(90, "T", [&](Scene& s) {
    GameObject& o = s.createObject("o");
    o.addBehaviour<Meddler>().activate = [&](Meddler& m) {
      if (!late) {
        late = &m.gameObject().addBehaviour<Recorder>();
        late->id = "late";
      }
    };
    // The first behaviour switches its object off at once: the second never hears of it.
    GameObject& p = s.createObject("p");
    p.addBehaviour<Meddler>().activate = [](Meddler& m) { m.gameObject().setActive(false); };
    p.addBehaviour<Recorder>().id = "p2";
    // The first behaviour switches its object back on as it goes off: the second
    // stays on, routines and all.
    GameObject& q = s.createObject("q");
    q.addBehaviour<Meddler>().deactivate = [](Meddler& m) { m.gameObject().setActive(true); };
    q.addBehaviour<Recorder>().id = "q2";
  });
  h.start(90);
  h.step();
  auto* q2 = h.find("q")->getBehaviour<Recorder>();
  ASSERT_NE(q2, nullptr);
  q2->startRoutine(q2->Frames());
  h.find("q")->setActive(false);
  EXPECT_TRUE(h.find("q")->activeInHierarchy());
  EXPECT_EQ(q2->routineCount(), 1u);
  const Strings j = take();
  EXPECT_EQ(std::count(j.begin(), j.end(), "q2.deactivate"), 0);
  // (it has no id yet while the add runs its hooks)
  EXPECT_EQ(
      std::count(j.begin(), j.end(), ".activate") + std::count(j.begin(), j.end(), "late.activate"),
      1);
  EXPECT_EQ(std::count(j.begin(), j.end(), "p2.activate"), 0);
  EXPECT_EQ(std::count(j.begin(), j.end(), "p2.deactivate"), 0);
}

TEST_F(EngineTest, ReferencesAndPressesDoNotOutliveTheirScene) {
  h.registry.add(90, "T", [&](Scene& s) {
    add(s, "a");
    s.createObject("btn").addButton().bind([] { journal.push_back("old press"); });
    // Work on the way out: an effect made while the scene goes.
    s.createObject("fx").addBehaviour<Meddler>().destroy = [](Meddler& m) {
      for (int k = 0; k < 50; ++k) m.scene().createObject("spark");
    };
  });
  h.registry.add(91, "U", [&](Scene& s) {
    s.createObject("btn").addButton().bind([] { journal.push_back("new press"); });
  });
  h.start(90);
  h.step();
  ObjectRef kept(h.find("btn"));
  ASSERT_TRUE(kept);
  h.engine->pressControl(*h.find("btn"));  // queued for the next frame
  h.engine->loadScene(91);
  h.step(2);
  ASSERT_EQ(h.scene().buildIndex(), 91);
  EXPECT_FALSE(kept);  // the same slot in the new scene is another object
  const Strings j = take();
  EXPECT_EQ(std::count(j.begin(), j.end(), "new press"), 0);
}

TEST_F(EngineTest, AReferenceToADestroyedObjectStaysEmptyWhenItsPlaceIsTaken) {
  h.registry.add(90, "T", [this](Scene& s) { add(s, "a"); });
  h.start(90);
  h.step();
  const ObjectRef gone(h.find("a"));
  const Ref<Recorder> goneBehaviour(h.find("a")->getBehaviour<Recorder>());
  h.scene().destroy(*h.find("a"));
  h.step();
  // New objects take the freed slot and handle; the old references see none of them.
  for (int k = 0; k < 20; ++k) add(h.scene(), "new" + std::to_string(k));
  h.step();
  EXPECT_FALSE(gone);
  EXPECT_EQ(gone.get(), nullptr);
  EXPECT_EQ(goneBehaviour.get(), nullptr);
  const ObjectRef kept(h.find("new3"));
  h.scene().destroy(*h.find("new2"));
  h.step();
  EXPECT_EQ(kept.get(), h.find("new3"));
}

// A behaviour that keeps the empty onUpdate.
struct Quiet : Behaviour {
  VORTIGA_BEHAVIOUR(Quiet)
};

TEST_F(EngineTest, BehavioursWithNothingToUpdateLeaveTheWalkAndTheRestKeepTheirOrder) {
  h.registry.add(90, "T", [this](Scene& s) {
    add(s, "a");
    s.createObject("q1").addBehaviour<Quiet>();
    add(s, "b");
    s.createObject("q2").addBehaviour<Quiet>();
    add(s, "c");
  });
  h.start(90);
  h.step(2);
  EXPECT_EQ(h.scene().updatingBehaviours().size(), 3u);
  take();
  // Switched off and on, destroyed beside the quiet ones: the order is the start order.
  h.find("b")->setActive(false);
  h.step();
  h.find("b")->setActive(true);
  h.scene().destroy(*h.find("q2"));
  h.step();
  EXPECT_EQ(take(), (Strings{"b.deactivate", "a.update", "c.update", "b.activate", "a.update",
                             "b.update", "c.update"}));
}

// Notes each update; rests while the object it watches is off.
struct Sleeper : Behaviour {
  VORTIGA_BEHAVIOUR(Sleeper)
  std::string id;
  ObjectRef watched;
  void onUpdate() override {
    journal.push_back(id);
    if (GameObject* w = watched.get(); w && !w->activeInHierarchy()) restUntilActivityOf(*w);
  }
};
// Switches its target in its update, when told to.
struct Switcher : Behaviour {
  VORTIGA_BEHAVIOUR(Switcher)
  ObjectRef target;
  int turn = -1;  // -1: nothing to do; else the activity to give
  void onUpdate() override {
    if (turn < 0) return;
    target->setActive(turn == 1);
    journal.push_back(turn == 1 ? "on" : "off");
    turn = -1;
  }
};

// A resting behaviour is off the walk till the object it watches comes or
// goes (or is destroyed), or its own object comes again; woken during the
// walk before its turn it is updated in that frame, after its turn in the next.
TEST_F(EngineTest, ARestingBehaviourWakesAtTheChangeItWaitsForInItsTurn) {
  Switcher *early = nullptr, *late = nullptr;
  Sleeper* sleeper = nullptr;
  h.registry.add(90, "T", [&](Scene& s) {
    GameObject& w = s.createObject("w");
    w.setActive(false);
    early = &s.createObject("early").addBehaviour<Switcher>();
    add(s, "a");
    sleeper = &s.createObject("s").addBehaviour<Sleeper>();
    sleeper->id = "s";
    sleeper->watched = w;
    add(s, "c");
    late = &s.createObject("late").addBehaviour<Switcher>();
    early->target = late->target = w;
  });
  h.start(90);
  h.step();
  EXPECT_TRUE(sleeper->resting());
  take();
  h.step();
  EXPECT_EQ(take(), (Strings{"a.update", "c.update"}));
  early->turn = 1;
  h.step();
  EXPECT_EQ(take(), (Strings{"on", "a.update", "s", "c.update"}));
  EXPECT_FALSE(sleeper->resting());
  early->turn = 0;
  h.step();
  EXPECT_EQ(take(), (Strings{"off", "a.update", "s", "c.update"}));
  h.step();
  EXPECT_EQ(take(), (Strings{"a.update", "c.update"}));
  late->turn = 1;
  h.step();
  EXPECT_EQ(take(), (Strings{"a.update", "c.update", "on"}));
  h.step();
  EXPECT_EQ(take(), (Strings{"a.update", "s", "c.update"}));
  h.find("w")->setActive(false);
  h.step(2);
  EXPECT_EQ(take(), (Strings{"a.update", "s", "c.update", "a.update", "c.update"}));
  // Its own object switched off and on again.
  h.find("s")->setActive(false);
  h.find("s")->setActive(true);
  h.step(2);
  EXPECT_EQ(take(), (Strings{"a.update", "s", "c.update", "a.update", "c.update"}));
  // The watched object destroyed: the sleeper wakes and finds nothing to watch.
  h.scene().destroy(*h.find("w"));
  h.step(2);
  EXPECT_EQ(take(), (Strings{"a.update", "c.update", "a.update", "s", "c.update"}));
}

// A behaviour destroyed while it rests is passed over when its watched object changes.
TEST_F(EngineTest, ABehaviourDestroyedWhileItRestsIsNotWoken) {
  h.registry.add(90, "T", [&](Scene& s) {
    GameObject& w = s.createObject("w");
    w.setActive(false);
    auto& sleeper = s.createObject("s").addBehaviour<Sleeper>();
    sleeper.id = "s";
    sleeper.watched = w;
    add(s, "a");
  });
  h.start(90);
  h.step(2);
  h.scene().destroy(*h.find("s"));
  h.step();
  h.scene().createObject("s2");  // may take the freed places
  take();
  h.find("w")->setActive(true);
  h.step();
  EXPECT_EQ(take(), (Strings{"a.update"}));
}

// Behaviours updated together: each moves its own object by its step; a crowd
// notes what it was handed.
template <int Step>
struct Mover : Behaviour {
  std::string id;
  void onUpdate() override { move(); }
  void move() {
    const Vec3 p = transform().position();
    transform().setPosition({p.x + Step, p.y, 0});
  }
  static void updateTogether(Together<Mover> crowd) {
    std::string names;
    for (Mover& m : crowd) {
      names += (names.empty() ? "" : ",") + m.id;
      m.move();
    }
    journal.push_back(std::to_string(Step) + ":" + names);
  }
};
struct Ones : Mover<1> {
  VORTIGA_BEHAVIOUR(Ones)
};
struct Tens : Mover<10> {
  VORTIGA_BEHAVIOUR(Tens)
};
// Of a class updated together, with an onUpdate of its own: one by one.
struct OwnUpdate : Mover<1> {
  VORTIGA_BEHAVIOUR(OwnUpdate)
  void onUpdate() override {
    journal.push_back(id + ".update");
    move();
  }
};
// Updated one by one, reading where the movers are.
struct Watcher : Behaviour {
  VORTIGA_BEHAVIOUR(Watcher)
  void onUpdate() override {
    float sum = 0;
    for (GameObject* o : scene().objects()) sum += o->transform().position().x;
    journal.push_back("watch:" + std::to_string(static_cast<int>(sum)));
  }
};

template <class M>
void addMover(Scene& s, const char* name) {
  s.createObject(name).addBehaviour<M>().id = name;
}

TEST_F(EngineTest, ACrowdUpdatedTogetherIsHandedOverByClassBetweenTheOthersInStartOrder) {
  h.registry.add(90, "T", [](Scene& s) {
    addMover<Ones>(s, "a1");
    addMover<Tens>(s, "b1");
    addMover<Ones>(s, "a2");
    s.createObject("w").addBehaviour<Watcher>();
    addMover<Tens>(s, "b2");
    addMover<Ones>(s, "a3");
    addMover<Ones>(s, "off");
    addMover<OwnUpdate>(s, "own");
    addMover<Ones>(s, "a4");
  });
  h.start(90);
  h.step();
  h.find("off")->setActive(false);
  take();
  h.step();
  // The watcher sees the run before it moved (26 + 12) and the run after it
  // not yet; the one switched off is left out; an own update ends a run.
  EXPECT_EQ(take(),
            (Strings{"1:a1,a2", "10:b1", "watch:38", "1:a3", "10:b2", "own.update", "1:a4"}));
  EXPECT_EQ(h.find("a1")->transform().position().x, 2);
  EXPECT_EQ(h.find("b2")->transform().position().x, 20);
  EXPECT_EQ(h.find("own")->transform().position().x, 2);
  EXPECT_EQ(h.find("off")->transform().position().x, 1);
}

TEST_F(EngineTest, ALargeCrowdUpdatedTogetherMovesEachOnceAFrame) {
  // Larger than the part the walk hands over at a time.
  h.registry.add(90, "T", [](Scene& s) {
    for (int i = 0; i < 1000; ++i) {
      if (i % 3)
        addMover<Ones>(s, "m");
      else
        addMover<Tens>(s, "m");
    }
  });
  h.start(90);
  h.step(2);
  for (GameObject* o : h.scene().objects())
    EXPECT_EQ(o->transform().position().x, o->getBehaviour<Ones>() ? 2 : 20);
}

TEST_F(EngineTest, ARequestForAnUnknownSceneIsRefusedAndKeepsTheGoodOne) {
  h.registry.add(90, "T", [&](Scene& s) { add(s, "a"); });
  h.registry.add(91, "U", [&](Scene& s) { add(s, "b"); });
  h.start(90);
  h.step();
  h.logLines.clear();
  h.engine->loadScene("U");
  h.engine->loadScene("Nowhere");
  h.engine->loadScene(99);
  h.step();
  EXPECT_EQ(h.scene().name(), "U");
  EXPECT_EQ(h.logLines.size(), 2u);
}

TEST_F(EngineTest, AnObjectCannotBeParentedUnderItself) {
  GameObject *a = nullptr, *b = nullptr;
  h.registry.add(90, "T", [&](Scene& s) {
    a = &s.createObject("a");
    b = &s.createObject("b", a);
  });
  h.start(90);
  a->transform().setParent(b);
  a->transform().setParent(a);
  EXPECT_EQ(a->transform().parent(), nullptr);
  EXPECT_EQ(b->transform().parent(), a);
  b->transform().setPosition({1, 2, 0});
  EXPECT_EQ(b->transform().position(), (Vec3{1, 2, 0}));
}

}  // namespace
}  // namespace vortiga
