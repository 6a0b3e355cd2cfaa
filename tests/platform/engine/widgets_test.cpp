// The widgets' values (a slider's, an image's fill) stay in their range, and a
// watch on an animator's flag sees each change.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "support/harness.h"

namespace vortiga {
namespace {

TEST(Widgets, SliderAndFillStayInTheirRange) {
  Slider s;
  s.minValue = 1;
  s.maxValue = 3;
  EXPECT_EQ(s.value(), 1.0f);  // starts at its lower end
  int told = 0;
  s.onValueChanged.push_back([&](float) { ++told; });
  s.setValue(2.5f);
  s.maxValue = 2;  // a smaller range holds the value too
  EXPECT_EQ(s.value(), 2.0f);
  s.setValue(std::nanf(""));
  EXPECT_EQ(s.value(), 2.0f);
  EXPECT_EQ(told, 1);
  s.minValue = 5;  // the wrong way round: from 2 to 5
  s.setValue(9);
  EXPECT_EQ(s.value(), 5.0f);
  UiImage image;
  for (float f : {-1.0f, 2.0f, std::nanf("")}) {
    image.setFillAmount(f);
    EXPECT_GE(image.fillAmount(), 0.0f) << f;
    EXPECT_LE(image.fillAmount(), 1.0f) << f;
  }
}

// A watch reads a flag again after any change of its animator's flags, and
// for any other animator, also one made where an old one was.
TEST(Widgets, AFlagWatchSeesEveryChangeAndEveryOtherAnimator) {
  std::optional<Animator> a{std::in_place};
  FlagWatch dying("isDie");
  EXPECT_FALSE(dying.read(&*a));
  EXPECT_FALSE(dying.read(nullptr));
  a->setBool("isHit", true);
  EXPECT_FALSE(dying.read(&*a));
  a->setBool("isDie", true);
  EXPECT_TRUE(dying.read(&*a));
  a->setBool("isDie", true);
  EXPECT_TRUE(dying.read(&*a));
  a->setBool("isDie", false);
  EXPECT_FALSE(dying.read(&*a));
  Animator other;
  other.setBool("isDie", true);
  EXPECT_TRUE(dying.read(&other));
  EXPECT_FALSE(dying.read(&*a));
  a->setBool("isDie", true);
  EXPECT_TRUE(dying.read(&*a));
  a.emplace();  // the same place, flags never set
  EXPECT_FALSE(dying.read(&*a));
  a.emplace();
  a->setBool("isDie", true);
  EXPECT_TRUE(dying.read(&*a));
  Animator copy = other;
  EXPECT_TRUE(dying.read(&copy));

  // Setting through a watch: a flag set otherwise meanwhile is set again.
  FlagWatch turn("turn");
  Animator button;
  turn.write(&button, true);
  EXPECT_TRUE(button.getBool("turn"));
  button.setBool("turn", false);
  turn.write(&button, true);
  EXPECT_TRUE(button.getBool("turn"));
  turn.write(&button, false);
  EXPECT_FALSE(button.getBool("turn"));
  turn.write(nullptr, true);
}

}  // namespace
}  // namespace vortiga
