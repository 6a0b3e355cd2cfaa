// The hazard spawner: its points, its lightning, its batches and waits, the
// tutorial's hold; where the item spawner should do the same, beside it.
#include <gtest/gtest.h>

#include <vector>

#include "core/event_manager.h"
#include "spawn_rig.h"

namespace vortiga {
namespace {

TEST_F(Spawners, HazardsNeverUseThePreviousPointAndTakeThePointsPlaceAndTurn) {
  for (int points : {2, 3}) {
    SCOPED_TRACE(points);
    test::Harness fresh;
    spawns.clear();
    Rig caseRig;
    test::openUnitScene(fresh, [&](Scene& s) {
      caseRig.a = s.addPrefab("A", [](GameObject& o) { o.addBehaviour<Probe>(); });
      auto& m = s.createObject("Hazards").addBehaviour<SpawnManager>();
      for (int i = 0; i < points; ++i) {
        GameObject& p = s.createObject("Point" + std::to_string(i));
        p.transform().setPosition({10, static_cast<float>(i), 0});
        p.transform().setRotation(Quat::fromAngleZ(kPointTurn));
        m.spawnPoints.emplace_back(p);
      }
      m.mobTemplates = {caseRig.a};
      m.amountOfEnemiesToSpawn = 3;
      m.yieldTimeMin = 0.2f;
      m.yieldTimeMax = 0.9f;
    });
    fresh.stepSeconds(60);
    ASSERT_GT(spawns.size(), 60u);
    std::set<float> used;
    for (std::size_t i = 0; i < spawns.size(); ++i) {
      used.insert(spawns[i].at.y);
      EXPECT_EQ(spawns[i].at.x, 10.0f);
      EXPECT_NEAR(spawns[i].rotation.angleZ(), kPointTurn, 1e-6f);
      if (i > 0) {
        EXPECT_NE(spawns[i].at.y, spawns[i - 1].at.y) << "spawn " << i;
      }
    }
    EXPECT_EQ(used.size(), static_cast<std::size_t>(points));
  }
}

TEST_F(Spawners, LightningComesWithTheFirstTemplateOnlyByIdentity) {
  open(4, [](Rig& r) {
    // The first template again at a later index brings lightning there too; a
    // template that merely looks the same does not.
    r.hazards->mobTemplates = {r.a, r.b, r.a, r.sameNameAsA};
    r.hazards->yieldTimeMin = 0.3f;
    r.hazards->yieldTimeMax = 0.6f;
  });
  h.stepSeconds(90);
  int firsts = 0, others = 0;
  for (std::size_t i = 0; i < spawns.size(); ++i) {
    const SpawnRecord& s = spawns[i];
    if (s.prefab == rig.a) {
      ++firsts;
      ASSERT_LT(i + 1, spawns.size());
      const SpawnRecord& bolt = spawns[i + 1];
      EXPECT_EQ(bolt.prefab, rig.bolt);
      EXPECT_EQ(bolt.frame, s.frame);
      EXPECT_EQ(bolt.at, s.at);
      EXPECT_EQ(bolt.rotation.angleZ(), 0.0f) << "the point's turn is not used";
      EXPECT_NEAR(s.rotation.angleZ(), kPointTurn, 1e-6f);
    } else if (s.prefab == rig.b || s.prefab == rig.sameNameAsA) {
      ++others;
      if (i + 1 < spawns.size()) {
        EXPECT_NE(spawns[i + 1].prefab, rig.bolt);
      }
    }
  }
  EXPECT_GT(firsts, 20);
  EXPECT_GT(others, 20);
  EXPECT_EQ(of({rig.bolt}).size(), static_cast<std::size_t>(firsts));
}

TEST_F(Spawners, BatchesEndWithAOneFramePause) {
  struct Case {
    int batch;
    std::vector<long long> gaps;
  } cases[] = {{5, {60, 60, 60, 60, 61, 60, 60, 60, 60, 61, 60}}, {1, {61, 61, 61, 61}}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.batch);
    spawns.clear();
    test::Harness fresh;
    Rig r;
    test::openUnitScene(fresh, [&](Scene& s) {
      r.a = s.addPrefab("A", [](GameObject& o) { o.addBehaviour<Probe>(); });
      r.item = s.addPrefab("Item", [](GameObject& o) { o.addBehaviour<Probe>(); });
      auto& m = s.createObject("Hazards").addBehaviour<SpawnManager>();
      auto& items = s.createObject("Items").addBehaviour<SpawnItemsManager>();
      for (int i = 0; i < 2; ++i) {
        GameObject& p = s.createObject("Point" + std::to_string(i));
        m.spawnPoints.emplace_back(p);
        items.spawnPoints.emplace_back(p);
      }
      m.mobTemplates = {r.a};
      items.mobTemplates = {r.item};
      m.amountOfEnemiesToSpawn = items.amountOfEnemiesToSpawn = c.batch;
      m.yieldTimeMin = m.yieldTimeMax = items.yieldTimeMin = items.yieldTimeMax = 1;
    });
    fresh.stepSeconds(20);
    std::vector<SpawnRecord> hazards, items;
    for (auto& s : spawns) (s.prefab == r.a ? hazards : items).push_back(s);
    // The routines start in frame 0; the hazard spawner first waits 4 s, the item spawner does not.
    ASSERT_FALSE(hazards.empty());
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(hazards.front().frame, 240 + 60);
    EXPECT_EQ(items.front().frame, 60);
    EXPECT_EQ(gaps(hazards, c.gaps.size()), c.gaps);
    EXPECT_EQ(gaps(items, c.gaps.size()), c.gaps);
  }
}

TEST_F(Spawners, ABatchOfZeroNeverSpawnsButTheRoutinesGoOn) {
  open(3, [](Rig& r) { r.hazards->amountOfEnemiesToSpawn = r.items->amountOfEnemiesToSpawn = 0; });
  h.stepSeconds(30);
  EXPECT_TRUE(spawns.empty());
  EXPECT_EQ(rig.hazards->routineCount(), 1u);
  EXPECT_EQ(rig.items->routineCount(), 1u);
}

TEST_F(Spawners, TheTutorialRunSpawnsNothingUntilResumeThenAtTheEndOfTheCurrentWait) {
  EventManager::isFirstRun = true;
  open(3);
  const auto drawsBefore = h.random.draws();
  h.stepSeconds(20.5);
  EXPECT_TRUE(spawns.empty());
  // Idle, each spawner draws only its waits of 1 s (the hazards' first 4 s wait is fixed):
  // no template, no point.
  const auto idleDraws = h.random.draws() - drawsBefore;
  EXPECT_GE(idleDraws, 16u + 20u);
  EXPECT_LE(idleDraws, 17u + 21u);
  EXPECT_FALSE(rig.hazards->isAvaliable);
  EXPECT_FALSE(rig.items->isAvailable);
  const long long resumedAt = h.time().frameCount;
  EventManager::Resume();
  EXPECT_TRUE(rig.hazards->isAvaliable);
  EXPECT_TRUE(rig.items->isAvailable);
  h.stepSeconds(1.1);
  auto hazards = hazardSpawns();
  auto items = of({rig.item});
  ASSERT_FALSE(hazards.empty());
  ASSERT_FALSE(items.empty());
  EXPECT_LE(hazards.front().frame - resumedAt, 61);
  EXPECT_LE(items.front().frame - resumedAt, 61);

  // Switched off again (as the boss fight does), the hazard spawner keeps counting but spawns
  // nothing.
  rig.hazards->isAvaliable = false;
  const std::size_t before = hazardSpawns().size();
  h.stepSeconds(10);
  EXPECT_EQ(hazardSpawns().size(), before);
  EXPECT_GT(of({rig.item}).size(), items.size());
}

TEST_F(Spawners, WaitBoundsShrinkEveryFrameToTheirFloorsWhateverTheFlag) {
  EventManager::isFirstRun = true;  // not allowed to spawn: the bounds shrink all the same
  open(3, [](Rig& r) { r.hazards->Reset(); });
  EXPECT_EQ(rig.hazards->yieldTimeMin, 1.5f);
  EXPECT_EQ(rig.hazards->yieldTimeMax, 2.5f);
  h.stepSeconds(60);
  EXPECT_NEAR(rig.hazards->yieldTimeMax, 2.02f, 1e-3f);
  EXPECT_NEAR(rig.hazards->yieldTimeMin, 1.38f, 1e-3f);
  h.stepSeconds(240);
  const float step = h.time().deltaTime;
  EXPECT_LE(rig.hazards->yieldTimeMax, 1.5f);
  EXPECT_GT(rig.hazards->yieldTimeMax, 1.5f - step * 0.008f - 1e-6f);
  EXPECT_LE(rig.hazards->yieldTimeMin, 1.0f);
  EXPECT_GT(rig.hazards->yieldTimeMin, 1.0f - step * 0.002f - 1e-6f);
  // The item spawner's bounds are fixed.
  EXPECT_EQ(rig.items->yieldTimeMin, 1.0f);
  EXPECT_EQ(rig.items->yieldTimeMax, 1.0f);
  rig.hazards->Reset();
  EXPECT_EQ(rig.hazards->yieldTimeMin, 1.5f);
  EXPECT_EQ(rig.hazards->yieldTimeMax, 2.5f);
}

// A field authored with fewer than two points cannot find a point that differs
// from the last one; it spawns nothing rather than hang the frame.
TEST_F(Spawners, AHazardSpawnerWithoutTwoPointsSpawnsNothing) {
  for (int points : {0, 1}) {
    SCOPED_TRACE(points);
    spawns.clear();
    test::Harness fresh;
    Rig r;
    test::openUnitScene(fresh, [&](Scene& s) {
      r.a = s.addPrefab("A", [](GameObject& o) { o.addBehaviour<Probe>(); });
      auto& m = s.createObject("Hazards").addBehaviour<SpawnManager>();
      GameObject& p = s.createObject("Point");
      for (int i = 0; i < points; ++i) m.spawnPoints.emplace_back(p);
      if (points == 1) m.spawnPoints.emplace_back(p);  // the same point twice is still one point
      m.mobTemplates = {r.a};
      m.amountOfEnemiesToSpawn = 3;
      m.yieldTimeMin = m.yieldTimeMax = 0.5f;
    });
    fresh.stepSeconds(10);
    EXPECT_TRUE(spawns.empty());
  }
}

}  // namespace
}  // namespace vortiga
