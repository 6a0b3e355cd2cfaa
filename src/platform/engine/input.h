#pragma once
// The input snapshot of one frame: touches in index order and the accelerometer.
// Screen points are pixels from the bottom-left corner of the screen, y up.
#include <optional>
#include <vector>

#include "platform/engine/math.h"

namespace vortiga {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;
  TouchPhase phase = TouchPhase::Began;
};

struct Input {
  std::vector<Touch> touches;
  // Device tilt in units of g, as the phone reports it; x is the axis the tilt steering reads.
  Vec3 acceleration;

  int touchCount() const { return static_cast<int>(touches.size()); }
  const Touch& getTouch(int index) const { return touches.at(index); }
};

// Keeps a set of fingers between frames and turns them into per-frame phases:
// a finger that began or moved reports that phase once, then Stationary until it
// moves again; an ended finger reports Ended once and is then gone. Both backends
// feed their raw finger events through it.
class TouchTracker {
 public:
  void begin(int fingerId, Vec2 position);
  void move(int fingerId, Vec2 position);
  void hold(int fingerId);
  void end(int fingerId, Vec2 position);
  void end(int fingerId);
  bool isDown(int fingerId) const;
  // Writes this frame's touches into `out` (in the order the fingers went down)
  // and ages the phases for the next frame.
  void snapshot(std::vector<Touch>& out);
  void clear() { fingers_.clear(); }

 private:
  struct Finger {
    Touch touch;
    bool reported = false;
    // Down again at this point after it ended in the same frame: the end is
    // reported first, the new touch begins in the next frame.
    std::optional<Vec2> again;
  };
  Finger* find(int fingerId);
  std::vector<Finger> fingers_;
};

}  // namespace vortiga
