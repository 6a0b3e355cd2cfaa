// Control bindings: in the order bound, with their arguments, and silent once
// the behaviour they call is gone.
#include "platform/engine/binding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/harness.h"

namespace vortiga {
namespace {

// Outlives a single run of the test, hence the clear at its start.
std::vector<std::string> heard;

class Target : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(Target)
  void Hit() { heard.push_back(gameObject().name()); }
  // Joins name, index and text, so object b called with 2 and "x" leaves "b2x": one entry checks
  // the receiver and both arguments.
  void Open(int index, std::string what) {
    heard.push_back(gameObject().name() + std::to_string(index) + what);
  }
};

TEST(Binding, AControlCallsItsBindingsInOrderAndSkipsWhatIsGone) {
  heard.clear();
  test::Harness h;
  Target* a = nullptr;
  Target* b = nullptr;
  GameObject* control = nullptr;
  GameObject* panel = nullptr;
  h.registry.add(92, "Controls", [&](Scene& s) {
    a = &s.createObject("a").addBehaviour<Target>();
    b = &s.createObject("b").addBehaviour<Target>();
    panel = &s.createObject("panel");
    control = &s.createObject("control");
    std::string what = "x";
    ui::bind(*control, ui::call<&Target::Hit>(*a), ui::call<&Target::Open>(*b, 2, what),
             ui::hide(*panel), ui::call<&Target::Hit>(*a));
    what = "changed";  // arguments are copied when bound
  });
  h.start(92);
  h.step();
  ASSERT_TRUE(h.press("control"));
  h.step();
  EXPECT_EQ(heard, (std::vector<std::string>{"a", "b2x", "a"}));
  EXPECT_FALSE(panel->activeSelf());

  heard.clear();
  // Destruction waits for the end of the frame, so the step below completes it. The pointer a must
  // not be used after that.
  h.scene().destroy(a->gameObject());
  h.step();
  // Adds to the earlier bindings without replacing them. The old hide runs first and this show
  // last, so the panel ends up active; the reverse order would leave it hidden.
  ui::bind(*control, ui::show(*panel));
  ASSERT_TRUE(h.press("control"));
  h.step();
  EXPECT_EQ(heard, (std::vector<std::string>{"b2x"}));
  EXPECT_TRUE(panel->activeSelf());
}

}  // namespace
}  // namespace vortiga
