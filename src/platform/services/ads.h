#pragma once
// The ads service: interstitial and rewarded advertisements, each a handle of
// its own that is made for an ad unit, loaded with a request, asked whether it
// is loaded and shown. Its notifications (loaded, reward earned, closed) always
// reach their listeners on the main thread, inside deliver(), whichever thread
// the network produced them on.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vortiga {

// What a request carries: only the tag for child-directed treatment.
struct AdRequest {
  bool tagForChildDirectedTreatment = false;
};

class Advertisement;

// The arguments of a notification: the reward's type and amount for a reward.
struct AdEventArgs {
  std::string type;
  int amount = 0;
};

using AdListener = std::function<void(Advertisement& sender, const AdEventArgs& args)>;

// A list of listeners, each known by the number subscribe returned.
class AdNotification {
 public:
  std::uint64_t subscribe(AdListener listener);
  void unsubscribe(std::uint64_t id);
  std::size_t size() const { return listeners_.size(); }
  // Calls the listeners subscribed now (a listener may unsubscribe any of them).
  void notify(Advertisement& sender, const AdEventArgs& args);

 private:
  std::vector<std::pair<std::uint64_t, AdListener>> listeners_;
  std::uint64_t next_ = 1;
};

class Advertisement {
 public:
  enum class Kind { Interstitial, Rewarded };
  virtual ~Advertisement() = default;
  Kind kind() const { return kind_; }
  const std::string& unitId() const { return unitId_; }

  virtual void loadAd(const AdRequest& request) = 0;
  virtual bool isLoaded() const = 0;
  // Shows a loaded advertisement full screen. False, and nothing shown, when
  // it is not loaded or another advertisement is on screen.
  virtual bool show() = 0;

  AdNotification onAdLoaded;
  AdNotification onAdClosed;
  // Rewarded advertisements only: the player watched it to the end.
  AdNotification onUserEarnedReward;

 protected:
  Advertisement(Kind kind, std::string unitId) : kind_(kind), unitId_(std::move(unitId)) {}

 private:
  Kind kind_;
  std::string unitId_;
};

using AdHandle = std::shared_ptr<Advertisement>;

// The card on screen while an advertisement shows, for the window to draw.
struct AdCard {
  Advertisement::Kind kind = Advertisement::Kind::Interstitial;
  double secondsLeft = 0;  // of the watch countdown
};

class Ads {
 public:
  virtual ~Ads() = default;
  virtual AdHandle createInterstitial(std::string_view unitId) = 0;
  virtual AdHandle createRewarded(std::string_view unitId) = 0;
  // The advertising network, as the analytics service names it.
  virtual std::string_view networkName() const = 0;
  // Called by the engine on the main thread once per frame with the real clock:
  // runs what is due and delivers the notifications waiting for it.
  virtual void deliver(double realSeconds) = 0;
  // The card showing now, if any, and its close control.
  virtual std::optional<AdCard> card() const = 0;
  virtual void closeCard() = 0;
  // The name of the card's close control (for the input script).
  static constexpr std::string_view kCloseControl = "AdClose";
};

// Notifications waiting for the main thread; any thread may post.
class MainThreadQueue {
 public:
  void post(std::function<void()> f);
  // Runs everything posted so far, in order, on the calling (main) thread.
  void drain();
  std::size_t pending() const;

 private:
  mutable std::mutex m_;
  std::vector<std::function<void()>> items_;
  std::atomic<bool> posted_{false};  // set with each post, cleared by the drain that sees it
};

}  // namespace vortiga
