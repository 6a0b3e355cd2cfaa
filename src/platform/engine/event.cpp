#include "platform/engine/event.h"

#include <algorithm>
#include <functional>

namespace vortiga {

std::size_t Event::KeyHash::operator()(const Key& k) const noexcept {
  const std::size_t a = std::hash<const void*>()(k.target);
  const std::size_t b = std::hash<const void*>()(reinterpret_cast<const void*>(k.call));
  return a ^ (b + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
}

Event::List& Event::writable() {
  if (!list_) {
    list_ = std::make_shared<List>();
  } else if (list_.use_count() > 1) {
    // A raise is walking this list: it keeps it, and the change goes to a copy
    // (of the live entries only).
    auto copy = std::make_shared<List>();
    copy->entries.reserve(list_->live + 1);
    for (const Entry& e : list_->entries)
      if (e.live) copy->entries.push_back(e);
    copy->live = list_->live;
    list_ = std::move(copy);
  }
  return *list_;
}

void Event::subscribe(const Handler& h) {
  List& list = writable();
  const std::uint64_t seq = nextSeq_++;
  list.entries.push_back(Entry{h, seq, true});
  ++list.live;
  index_[Key{h.target, h.call}].push_back(seq);
}

void Event::unsubscribe(const Handler& h) {
  auto it = index_.find(Key{h.target, h.call});
  if (it == index_.end()) return;
  const std::uint64_t seq = it->second.back();
  it->second.pop_back();
  if (it->second.empty()) index_.erase(it);

  List& list = writable();
  auto e = std::lower_bound(list.entries.begin(), list.entries.end(), seq,
                            [](const Entry& x, std::uint64_t s) { return x.seq < s; });
  e->live = false;
  --list.live;
  if (list.live == 0) {
    list.entries.clear();
  } else if (list.entries.size() > 32 && list.entries.size() > 2 * list.live) {
    // More gaps than entries: close them, which keeps the cost per change O(1) amortised.
    std::erase_if(list.entries, [](const Entry& x) { return !x.live; });
  }
}

void Event::raise() const {
  // Holding the list keeps it as it is while handlers change the event.
  std::shared_ptr<const List> snapshot = list_;
  if (!snapshot) return;
  for (const Entry& e : snapshot->entries)
    if (e.live) e.handler.call(e.handler.target);
}

std::vector<Handler> Event::handlers() const {
  std::vector<Handler> out;
  if (!list_) return out;
  out.reserve(list_->live);
  for (const Entry& e : list_->entries)
    if (e.live) out.push_back(e.handler);
  return out;
}

void Event::clear() {
  list_.reset();
  index_.clear();
}

void Event::swap(Event& other) noexcept {
  list_.swap(other.list_);
  index_.swap(other.index_);
  std::swap(nextSeq_, other.nextSeq_);
}

}  // namespace vortiga
