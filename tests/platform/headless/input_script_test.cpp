// Touch phases from raw finger events, and the headless script's grammar.
#include <gtest/gtest.h>

#include "platform/engine/input.h"
#include "platform/script/script.h"

namespace vortiga {
namespace {

std::vector<TouchPhase> phases(TouchTracker& t) {
  std::vector<Touch> out;
  t.snapshot(out);
  std::vector<TouchPhase> p;
  for (auto& touch : out) p.push_back(touch.phase);
  return p;
}

TEST(TouchTracker, AFingerReportsEachPhaseOnceThenStationaryUntilItEnds) {
  TouchTracker t;
  using P = std::vector<TouchPhase>;
  EXPECT_EQ(phases(t), P{});
  t.begin(0, {10, 10});
  t.move(0, {12, 10});  // moved in the frame it went down: still Began
  EXPECT_EQ(phases(t), P{TouchPhase::Began});
  EXPECT_EQ(phases(t), P{TouchPhase::Stationary});
  t.move(0, {20, 30});
  t.begin(1, {100, 100});
  EXPECT_EQ(phases(t), (P{TouchPhase::Moved, TouchPhase::Began}));
  t.end(0, {20, 30});
  EXPECT_EQ(phases(t), (P{TouchPhase::Ended, TouchPhase::Stationary}));
  EXPECT_EQ(phases(t), P{TouchPhase::Stationary});
  EXPECT_FALSE(t.isDown(0));

  // Lifted and put down again within one frame: the end is told, then a new touch.
  t.end(1, {100, 100});
  t.begin(1, {200, 50});
  t.move(1, {210, 60});
  EXPECT_EQ(phases(t), P{TouchPhase::Ended});
  std::vector<Touch> out;
  t.snapshot(out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].phase, TouchPhase::Began);
  EXPECT_EQ(out[0].position, (Vec2{210, 60}));
  t.move(1, {220, 70});
  EXPECT_EQ(phases(t), P{TouchPhase::Moved});
}

TEST(Script, ParsesEveryCommandAndOrdersThemByFrame) {
  const auto s = parseScript(
      "# swipe\n"
      "\n"
      "time 1.0 touch moved 640 500 2\n"
      "frame 30 touch began 640 360\n"
      "frame 10 tilt 0.25\n"
      "frame 12 press Again\n"
      "frame 13 load 1\n"
      "time 0.5 quit\n");
  ASSERT_EQ(s.size(), 6u);
  EXPECT_EQ(s[0].kind, ScriptCommand::Kind::Tilt);
  EXPECT_FLOAT_EQ(s[0].value.x, 0.25f);
  EXPECT_EQ(s[1].text, "Again");
  EXPECT_EQ(s[2].kind, ScriptCommand::Kind::Load);
  EXPECT_EQ(s[3].frame, 30);  // time 0.5 is frame 30, after the frame-30 touch in file order
  EXPECT_EQ(s[3].kind, ScriptCommand::Kind::Touch);
  EXPECT_EQ(s[4].kind, ScriptCommand::Kind::Quit);
  EXPECT_EQ(s[5].frame, 60);
  EXPECT_EQ(s[5].finger, 2);
}

TEST(Script, MalformedLinesAreRejectedWithTheirNumber) {
  const char* bad[] = {
      "touch began 1 2",             // no time
      "frame x touch began 1 2",     // not a number
      "frame -1 touch began 1 2",    // negative
      "time nan tilt 1",             // not finite
      "frame 1 touch sideways 1 2",  // unknown phase
      "frame 1 touch began 1",       // missing y
      "frame 1 touch began 1 2 11",  // finger out of range
      "frame 1 tilt",                // no value
      "frame 1 tilt 1 2 3 4",        // too many
      "frame 1 press",               // no name
      "frame 1 jump",                // unknown action
      "frame 1 quit now",
  };
  for (const char* line : bad) {
    try {
      parseScript(std::string("# first\n") + line + "\n");
      ADD_FAILURE() << "accepted: " << line;
    } catch (const ScriptError& e) {
      EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace vortiga
