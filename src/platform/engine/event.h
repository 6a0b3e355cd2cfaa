#pragma once
// A process-wide event without arguments, with the game's exact semantics:
// subscribe appends (duplicates allowed), unsubscribe removes the last equal
// entry, and a raise calls the list as it stood when the raise began, in
// subscription order.
//
// The list is changed in place, so a subscribe or an unsubscribe costs O(1)
// amortised (O(log n) to find the entry); only when a raise in progress still
// holds the list is it copied first. A raise allocates nothing.
#include <cstdint>
#include <memory>
#include <unordered_map>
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
  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void subscribe(const Handler& h);
  void unsubscribe(const Handler& h);
  // Calls every handler in list order. If a handler throws, the handlers after
  // it are not called and the exception reaches the caller.
  void raise() const;

  std::size_t size() const { return list_ ? list_->live : 0; }
  std::vector<Handler> handlers() const;
  void clear();
  void swap(Event& other) noexcept;

 private:
  struct Entry {
    Handler handler;
    std::uint64_t seq;  // rises with each subscribe: entries stay sorted by it
    bool live;
  };
  struct List {
    std::vector<Entry> entries;  // live ones and the gaps left by unsubscribes
    std::size_t live = 0;
  };
  struct Key {
    const Behaviour* target;
    void (*call)(Behaviour*);
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const noexcept;
  };

  // The list, copied first if a raise holds it.
  List& writable();

  std::shared_ptr<List> list_;
  // The seqs of the live entries of each handler, oldest first: the last equal
  // entry is the back one.
  std::unordered_map<Key, std::vector<std::uint64_t>, KeyHash> index_;
  std::uint64_t nextSeq_ = 0;
};

}  // namespace vortiga
