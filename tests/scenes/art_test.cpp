// Every picture the play field names, on its objects and its templates, is in
// the art set: a misspelt name would draw a plain rectangle.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/services/settings.h"
#include "support/harness.h"

namespace vortiga {
namespace {

TEST(PlayFieldArt, EveryPictureNamedIsInTheArtSet) {
  test::Harness h;
  h.start(2);
  h.step();
  for (const char* name :
       {"RainDrop", "SnowFlake", "ToxicDrop", "Lightning", "FriendCloud", "FriendlyLightning",
        "BossLightning", "BossLightningUp", "BossLightningDown"}) {
    const Prefab* p = h.scene().findPrefab(name);
    ASSERT_NE(p, nullptr) << name;
    h.scene().spawn(p, {0, 40, 0}, Quat::identity());
  }
  std::set<std::string> arts;
  for (GameObject* o : h.scene().objects()) {
    if (o->sprite()) arts.insert(o->sprite()->art);
    if (o->image()) arts.insert(o->image()->art);
  }
  arts.erase("");  // a plain rectangle of the colour, on purpose (the death screen's dim)
  for (const char* expected :
       {"boss", "shield_boss", "boss_bolt", "warning", "shield_bubble", "speed_trail", "ally_cloud",
        "skill_shot", "skill_shield", "skill_speed", "skill_allies", "fast_start", "health_drop"})
    EXPECT_TRUE(arts.count(expected)) << expected;
  const auto dir = Settings::assetDir() / "art";
  for (const std::string& art : arts)
    EXPECT_TRUE(std::filesystem::exists(dir / (art + ".svg"))) << art;
}

}  // namespace
}  // namespace vortiga
