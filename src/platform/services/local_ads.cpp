#include "platform/services/local_ads.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <system_error>
#include <thread>

#include "platform/services/settings.h"
#include "platform/services/settings_keys.h"

namespace vortiga {

// --- notifications ---------------------------------------------------------------

std::uint64_t AdNotification::subscribe(AdListener listener) {
  listeners_.emplace_back(next_, std::move(listener));
  return next_++;
}

void AdNotification::unsubscribe(std::uint64_t id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void AdNotification::notify(Advertisement& sender, const AdEventArgs& args) {
  // A copy, so a listener may unsubscribe itself or others; one that went
  // meanwhile is not called.
  const auto ids = listeners_;
  for (const auto& [id, listener] : ids) {
    const bool still = std::any_of(listeners_.begin(), listeners_.end(),
                                   [id = id](const auto& l) { return l.first == id; });
    if (still) listener(sender, args);
  }
}

void MainThreadQueue::post(std::function<void()> f) {
  std::lock_guard lock(m_);
  items_.push_back(std::move(f));
  posted_.store(true, std::memory_order_release);
}

void MainThreadQueue::drain() {
  // Most frames nothing was posted: no lock taken for that.
  if (!posted_.exchange(false, std::memory_order_acquire)) return;
  std::vector<std::function<void()>> items;
  {
    std::lock_guard lock(m_);
    items.swap(items_);
  }
  for (auto& f : items) f();
}

std::size_t MainThreadQueue::pending() const {
  std::lock_guard lock(m_);
  return items_.size();
}

// --- the local network ------------------------------------------------------------

namespace {
// The whole text must be a number from 0 to 3600: "2.5" gives 2.5, while "5s", "-1" or an empty
// text gives the fallback.
double seconds(const Settings& s, std::string_view key, double fallback) {
  const std::string text = s.get(key);
  double v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) ||
      v < 0 || v > 3600)
    return fallback;
  return v;
}

}  // namespace

class LocalAdNetwork::LocalAd : public Advertisement,
                                public std::enable_shared_from_this<LocalAdNetwork::LocalAd> {
 public:
  LocalAd(LocalAdNetwork& network, Kind kind, std::string unitId)
      : Advertisement(kind, std::move(unitId)), network_(&network) {}
  void loadAd(const AdRequest& request) override {
    if (network_) network_->load(*this, request);
  }
  bool isLoaded() const override { return loaded; }
  bool show() override { return network_ && loaded && network_->show(*this); }

  LocalAdNetwork* network_;
  bool loaded = false;
  bool loading = false;
  bool threaded = false;  // its load finishes on a thread of its own
  double loadAt = 0;
};

LocalAdNetwork::LocalAdNetwork(const Settings& settings) : settings_(settings) {}

LocalAdNetwork::~LocalAdNetwork() {
  // Handles the game still holds stop reaching a network that is gone.
  for (auto& w : ads_)
    if (auto ad = w.lock()) ad->network_ = nullptr;
}

AdHandle LocalAdNetwork::make(Advertisement::Kind kind, std::string_view unitId) {
  auto ad = std::make_shared<LocalAd>(*this, kind, std::string(unitId));
  // Ads the game has let go of are dropped here, which keeps the list from growing with each new
  // one.
  std::erase_if(ads_, [](const auto& w) { return w.expired(); });
  ads_.push_back(ad);
  return ad;
}

AdHandle LocalAdNetwork::createInterstitial(std::string_view unitId) {
  return make(Advertisement::Kind::Interstitial, unitId);
}

AdHandle LocalAdNetwork::createRewarded(std::string_view unitId) {
  return make(Advertisement::Kind::Rewarded, unitId);
}

void LocalAdNetwork::load(LocalAd& ad, const AdRequest& request) {
  requests_.push_back({ad.unitId(), request});
  if (ad.loaded || ad.loading) return;
  if (ad.unitId().empty() || settings_.isOn(settings_keys::adsFailLoads))
    return;  // stays not loaded
  const double delay = seconds(settings_, settings_keys::adsLoadSeconds, 5.0);
  ad.loading = true;
  ad.threaded = settings_.isOn(settings_keys::adsDeliverFromThread);
  if (ad.threaded) {
    // A vendor's loader: finishes on its own thread, hands over through the queue.
    std::weak_ptr<LocalAd> weak = ad.shared_from_this();
    std::shared_ptr<MainThreadQueue> queue = queue_;
    try {
      std::thread([weak, queue, delay] {
        std::this_thread::sleep_for(std::chrono::duration<double>(delay));
        queue->post([weak] {
          auto a = weak.lock();
          if (!a || !a->loading) return;
          a->loading = false;
          a->loaded = true;
          a->onAdLoaded.notify(*a, {});
        });
      }).detach();
    } catch (const std::system_error&) {
      ad.loading = false;
    }
    return;
  }
  ad.loadAt = now_ + delay;
  ++timedLoads_;
}

bool LocalAdNetwork::show(LocalAd& ad) {
  if (showing_) return false;  // one card at a time
  for (auto& w : ads_)
    if (auto a = w.lock(); a.get() == &ad) showing_ = a;
  if (!showing_) return false;
  ad.loaded = false;  // an advertisement is shown once
  cardEndsAt_ = now_ + seconds(settings_, settings_keys::adsWatchSeconds, 5.0);
  ++shown;
  return true;
}

void LocalAdNetwork::close(bool watched) {
  auto ad = std::move(showing_);
  showing_.reset();
  if (!ad) return;
  // Posted rather than called: a card closed by closeCard() notifies at the next drain. The reward
  // goes out before the close.
  queue_->post([ad, watched] {
    if (watched && ad->kind() == Advertisement::Kind::Rewarded)
      ad->onUserEarnedReward.notify(*ad, {"coins", 1});
    ad->onAdClosed.notify(*ad, {});
  });
}

void LocalAdNetwork::deliver(double realSeconds) {
  now_ = realSeconds;
  // Nothing here calls the game (the notifications wait in the queue until the
  // drain below), so the list can be walked as it is, without a copy each frame;
  // and only while a load is under way.
  if (timedLoads_ > 0) {
    std::size_t still = 0;
    for (auto& w : ads_) {
      auto ad = w.lock();
      if (!ad || !ad->loading || ad->threaded) continue;
      if (now_ + 1e-9 >= ad->loadAt) {
        ad->loading = false;
        ad->loaded = true;
        queue_->post([ad] { ad->onAdLoaded.notify(*ad, {}); });
      } else {
        ++still;
      }
    }
    timedLoads_ = still;
  }
  if (showing_ && now_ + 1e-9 >= cardEndsAt_) close(true);
  queue_->drain();
}

std::optional<AdCard> LocalAdNetwork::card() const {
  if (!showing_) return std::nullopt;
  return AdCard{showing_->kind(), std::max(0.0, cardEndsAt_ - now_)};
}

void LocalAdNetwork::closeCard() {
  close(false);
}

}  // namespace vortiga
