#include "platform/engine/event.h"

#include <algorithm>

namespace vortiga {

void Event::subscribe(const Handler& h) {
  auto next = list_ ? std::make_shared<std::vector<Handler>>(*list_)
                    : std::make_shared<std::vector<Handler>>();
  next->push_back(h);
  list_ = std::move(next);
}

void Event::unsubscribe(const Handler& h) {
  if (!list_) return;
  auto it = std::find(list_->rbegin(), list_->rend(), h);
  if (it == list_->rend()) return;
  auto next = std::make_shared<std::vector<Handler>>(*list_);
  next->erase(next->begin() + (std::distance(it, list_->rend()) - 1));
  if (next->empty())
    list_.reset();
  else
    list_ = std::move(next);
}

void Event::raise() const {
  // Holding the snapshot keeps it alive while handlers replace the list.
  std::shared_ptr<const std::vector<Handler>> snapshot = list_;
  if (!snapshot) return;
  for (const Handler& h : *snapshot) h.call(h.target);
}

}  // namespace vortiga
