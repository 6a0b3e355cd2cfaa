#pragma once
// Pictures of art not shown yet (a closed panel's) made ahead on a thread of
// its own, one after another in the order they were asked for: the thread
// never holds more than one CPU, and a long list is made back to back rather
// than one picture a frame. With the art cache a picture goes there and not
// into memory; without it, it is kept for the baker to take.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "platform/sdl/art_cache.h"
#include "platform/sdl/paint_types.h"

namespace vortiga {

class AheadMaker {
 public:
  explicit AheadMaker(ArtCache cache) : cache_(std::move(cache)) {}
  // Finishes the picture being made; those still waiting are not made.
  ~AheadMaker();
  AheadMaker(const AheadMaker&) = delete;
  AheadMaker& operator=(const AheadMaker&) = delete;

  // A picture: the art's name and its size in pixels.
  struct Key {
    std::string art;
    int w, h;
    bool operator==(const Key&) const = default;
  };
  // What was made: the picture (none with the art cache, where it went), and
  // whether the rasteriser made it.
  struct Made {
    SurfacePtr surface;
    bool made = false;
  };

  // Asks for the picture of `svg` at the key's size, after those asked before;
  // asking again for one asked does nothing.
  void ask(const Key& key, const std::string& svg);
  // Whether it was asked for and not taken, and whether it is still to be made.
  bool asked(const Key& key) const;
  bool pending(const Key& key) const;
  // Takes what was made of a picture asked for: waits while it is being made;
  // one still waiting its turn is not made at all (nothing made: the caller
  // makes it now rather than wait for those before it).
  Made take(const Key& key);

 private:
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  enum class State { Waiting, Making, Done };
  struct Job {
    std::string svg;
    State state = State::Waiting;
    Made made;
  };
  void work();

  const ArtCache cache_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::unordered_map<Key, Job, KeyHash> jobs_;  // under mutex_
  std::deque<Key> queue_;                       // the waiting ones in turn, under mutex_
  bool stop_ = false;                           // under mutex_
  std::thread thread_;                          // started at the first ask
};

}  // namespace vortiga
