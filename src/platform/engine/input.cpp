#include "platform/engine/input.h"

#include <algorithm>

namespace vortiga {

TouchTracker::Finger* TouchTracker::find(int fingerId) {
  for (auto& f : fingers_)
    if (f.touch.fingerId == fingerId) return &f;
  return nullptr;
}

bool TouchTracker::isDown(int fingerId) const {
  return std::any_of(fingers_.begin(), fingers_.end(),
                     [&](const Finger& f) { return f.touch.fingerId == fingerId; });
}

void TouchTracker::begin(int fingerId, Vec2 position) {
  if (Finger* f = find(fingerId)) {
    // An ended finger stays listed until its Ended is reported, so a new press waits in `again`; a
    // repeated begin on a live finger only moves it.
    if (f->touch.phase == TouchPhase::Ended)
      f->again = position;
    else
      f->touch.position = position;
    return;
  }
  fingers_.push_back({Touch{fingerId, position, TouchPhase::Began}, false, std::nullopt});
}

void TouchTracker::move(int fingerId, Vec2 position) {
  Finger* f = find(fingerId);
  if (!f) return;
  if (f->again) {
    f->again = position;
    return;
  }
  f->touch.position = position;
  // A finger that went down this frame still reports Began first.
  if (f->touch.phase != TouchPhase::Began || f->reported) {
    f->touch.phase = TouchPhase::Moved;
    f->reported = false;
  }
}

void TouchTracker::hold(int fingerId) {
  Finger* f = find(fingerId);
  if (f && f->reported) f->touch.phase = TouchPhase::Stationary;
}

void TouchTracker::end(int fingerId, Vec2 position) {
  Finger* f = find(fingerId);
  if (!f) return;
  if (f->again) {  // down and up again within the frame: that touch is lost
    f->again.reset();
    return;
  }
  f->touch.position = position;
  f->touch.phase = TouchPhase::Ended;
  f->reported = false;
}

void TouchTracker::end(int fingerId) {
  Finger* f = find(fingerId);
  if (f) end(fingerId, f->touch.position);
}

void TouchTracker::snapshot(std::vector<Touch>& out) {
  out.clear();
  // Most frames a finger is held or none is down: nothing begins again and nothing goes.
  bool ends = false;
  for (auto& f : fingers_) {
    if (f.reported && f.touch.phase != TouchPhase::Ended) f.touch.phase = TouchPhase::Stationary;
    out.push_back(f.touch);
    f.reported = true;
    ends = ends || f.touch.phase == TouchPhase::Ended || f.touch.phase == TouchPhase::Canceled;
  }
  if (!ends) return;  // a finger down again ended first, so it comes with an end
  for (auto& f : fingers_)
    if (f.again && f.touch.phase == TouchPhase::Ended) {
      f.touch.position = *f.again;
      f.touch.phase = TouchPhase::Began;
      f.reported = false;
      f.again.reset();
    }
  std::erase_if(fingers_, [](const Finger& f) {
    return f.reported &&
           (f.touch.phase == TouchPhase::Ended || f.touch.phase == TouchPhase::Canceled);
  });
}

}  // namespace vortiga
