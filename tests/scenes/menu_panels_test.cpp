// The menu's panels: opened by their control, closed by "<Panel>Close" and by
// the back key, one on top at a time, shielding the menu under them.
#include <gtest/gtest.h>

#include "persistence/stored_keys.h"
#include "presentation/menu_panel.h"
#include "support/harness.h"
#if VORTIGA_HAS_SDL
#include "platform/sdl/pointer_input.h"
#include "platform/sdl/ui_layout.h"
#endif

namespace vortiga {
namespace {

struct MenuPanels : ::testing::Test {
  test::Harness h;
  void SetUp() override {
    h.prefs->setInt(stored_keys::isFirstRun, 0);
    h.start(1);
    h.step();
  }
  bool open(const char* panel) {
    GameObject* o = h.find(std::string(panel) + "Panel");
    return o && o->activeInHierarchy();
  }
};

TEST_F(MenuPanels, OneOpensAtATimeAndItsCloseControlClosesIt) {
  for (const char* name : {"Shop", "Gallery"}) EXPECT_FALSE(open(name)) << name;
  ASSERT_TRUE(h.press("Shop"));
  h.step();
  EXPECT_TRUE(open("Shop"));
  ASSERT_TRUE(h.press("Gallery"));  // a scripted press reaches under the shade
  h.step();
  EXPECT_TRUE(open("Gallery"));
  EXPECT_FALSE(open("Shop"));
  EXPECT_FALSE(h.press("ShopClose"));  // gone with its panel
  ASSERT_TRUE(h.press("GalleryClose"));
  h.step();
  EXPECT_FALSE(open("Gallery"));
  for (MenuPanel* p : h.scene().findBehaviours<MenuPanel>()) EXPECT_FALSE(p->isOpen());
}

#if VORTIGA_HAS_SDL
TEST_F(MenuPanels, APanelShieldsTheMenuAndTheBackKeyClosesIt) {
  const Screen& screen = h.engine->screen();
  auto centre = [&](const char* name) {
    return uiScreenRect(*h.find(name)->uiRect(), screen).centre();
  };
  const Vec2 play = centre("Play"), gallery = centre("Gallery");
  EXPECT_EQ(controlAt(h.scene(), screen, play), h.find("Play"));
  ASSERT_TRUE(h.press("Shop"));
  h.step();
  for (Vec2 p : {play, gallery}) EXPECT_EQ(controlAt(h.scene(), screen, p), nullptr);
  EXPECT_EQ(controlAt(h.scene(), screen, centre("ShopClose")), h.find("ShopClose"));
  EXPECT_TRUE(pressBack(*h.engine));
  h.step();
  EXPECT_FALSE(open("Shop"));
  EXPECT_EQ(controlAt(h.scene(), screen, play), h.find("Play"));
  EXPECT_FALSE(pressBack(*h.engine));  // nothing open: back does nothing
}
#endif

}  // namespace
}  // namespace vortiga
