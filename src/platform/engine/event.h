#pragma once
// A process-wide event without arguments, with the game's exact semantics:
// subscribe appends (duplicates allowed), unsubscribe removes the last equal
// entry, and a raise calls the list as it stood when the raise began. Every
// change replaces the list as a whole, so a raise in progress keeps its snapshot
// and a raise allocates nothing.
#include <cstdint>
#include <memory>
#include <vector>

namespace vortiga {

class Behaviour;

// A handler is (target object, member operation). Two handlers are equal when
// both the target and the operation are the same.
struct Handler {
  Behaviour* target = nullptr;
  void (*call)(Behaviour*) = nullptr;
  // The scene the target lives in, so a test can tell an unloaded scene left nothing behind.
  std::uint64_t sceneSerial = 0;

  template <auto Method, class T>
  static Handler of(T* target);

  bool operator==(const Handler& o) const { return target == o.target && call == o.call; }
};

class Event {
 public:
  void subscribe(const Handler& h);
  void unsubscribe(const Handler& h);
  // Calls every handler in list order. If a handler throws, the handlers after
  // it are not called and the exception reaches the caller.
  void raise() const;

  std::size_t size() const { return list_ ? list_->size() : 0; }
  std::vector<Handler> handlers() const { return list_ ? *list_ : std::vector<Handler>{}; }
  void clear() { list_.reset(); }
  void swap(Event& other) noexcept { list_.swap(other.list_); }

 private:
  std::shared_ptr<const std::vector<Handler>> list_;
};

}  // namespace vortiga
