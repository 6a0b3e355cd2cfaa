// The borders that take objects off the play field.
#include "hazards/border.h"
#include "scenes/layers.h"
#include "scenes/play_field/colliders.h"
#include "scenes/play_field/play_field.h"

namespace vortiga {

namespace {

// The left border behind the cloud and off screen, the right one beyond the
// spawn points (hazards spawn left of it and never meet it). Both are 20 units
// thick and 40 high: a frame of 0.1 s at time scale 10 moves the fastest object
// (the bolt, 14 units a second) 14 units, and the slanting lightning stays well
// inside the height by the time it gets there.
constexpr float kBorderThickness = 20.0f;
constexpr float kBorderHeight = 40.0f;
constexpr float kLeftBorderInnerX = -9.2f;
constexpr float kRightBorderInnerX = 13.0f;

void border(Scene& s, const char* name, float centreX) {
  GameObject& o = s.createObject(name);
  o.transform().setPosition({centreX, 0, 0});
  // The bolt spares what is tagged "Immunity", so the border that stops it stays.
  o.setTag("Immunity");
  o.addCollider(colliders::box(kBorderThickness, kBorderHeight, layers::Border));
  o.addBehaviour<Border>();
}

}  // namespace

void buildBorders(Scene& s) {
  border(s, "BorderLeft", kLeftBorderInnerX - kBorderThickness / 2);
  border(s, "BorderRight", kRightBorderInnerX + kBorderThickness / 2);
}

}  // namespace vortiga
