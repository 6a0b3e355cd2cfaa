#pragma once
// A check of what a picture shows: draws the harness's scene into memory at a
// window's size and lists every place where two visible controls, labels or
// pieces (pictures a case names: a HUD's hearts, a coin beside its count)
// overlap, where a label's text runs outside its box, where a piece leaves
// the screen, and where a label was set much smaller than it asked (a
// translation fitted to a box too narrow for it). Only what is drawn over the
// topmost full-screen cover counts (an open panel's shade hides the menu).
//
// A control's own caption and the pieces of a control (the price on a shop
// card) are the control's; a piece and its children never overlap each other.
#if VORTIGA_HAS_SDL
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdl/offscreen.h"
#include "platform/sdl/ui_layout.h"
#include "support/harness.h"

namespace vortiga::test {

struct LayoutRules {
  // Pictures that count as pieces of the layout besides controls and labels.
  std::function<bool(const GameObject&)> piece;
  // Objects allowed to overlap, by name in either order ("ClosedHat", "HatImage3"); a
  // name ending in '*' stands for every name it begins.
  std::vector<std::pair<std::string, std::string>> mayOverlap;
  // A label set at less than this share of the size it asked for is a fault
  // (0: any size will do).
  float smallestShare = 0;
};

// The aspects of a window the checks are drawn at: width x height pixels.
struct WindowShape {
  const char* name;
  int width, height;
};
inline constexpr WindowShape kWindowShapes[] = {
    {"16:9", 1280, 720}, {"4:3", 960, 720}, {"21:9", 1680, 720}, {"9:16", 720, 1280}};

// The faults of a picture of `scene` whose labels were set at `texts`, one
// line each, naming the objects.
std::vector<std::string> layoutFaults(const Scene& scene, const Screen& screen,
                                      const std::vector<LabelText>& texts,
                                      const LayoutRules& rules = {});

// Draws a harness's scene at the window shapes and checks each picture.
class LayoutCheck {
 public:
  // The faults of the scene now, drawn in a window of `shape`, each line
  // beginning with the shape's name.
  std::vector<std::string> faults(Harness& h, const WindowShape& shape,
                                  const LayoutRules& rules = {});
  // The same at every shape of kWindowShapes.
  std::vector<std::string> faults(Harness& h, const LayoutRules& rules = {});

 private:
  struct View {
    std::unique_ptr<OffscreenView> view;
    const Scene* scene = nullptr;
  };
  std::map<std::pair<int, int>, View> views_;
};

}  // namespace vortiga::test
#endif
