#pragma once
// The local advertisement network, the game's own stand-in for an ad vendor.
// An advertisement loads `ads.loadSeconds` after its load request (never with
// `ads.failLoads` or an empty unit); showing it puts a full-screen card up
// with a countdown of `ads.watchSeconds` and a close control. A rewarded
// advertisement pays only when its countdown ran out; closing it earlier pays
// nothing. Time is the engine's real clock, so a headless run is exact.
// With `ads.deliverFromThread` the loads finish on a thread of their own, as
// a vendor's would, and still notify on the main thread.
#include <memory>
#include <vector>

#include "platform/services/ads.h"

namespace vortiga {

class Settings;

class LocalAdNetwork : public Ads {
 public:
  explicit LocalAdNetwork(const Settings& settings);
  ~LocalAdNetwork() override;

  AdHandle createInterstitial(std::string_view unitId) override;
  AdHandle createRewarded(std::string_view unitId) override;
  std::string_view networkName() const override { return "local"; }
  void deliver(double realSeconds) override;
  std::optional<AdCard> card() const override;
  void closeCard() override;

  struct Request {
    std::string unitId;
    AdRequest request;
  };
  // Every load request so far, for tests.
  const std::vector<Request>& requests() const { return requests_; }
  // Counts of cards shown, for tests.
  int shown = 0;

  class LocalAd;

 private:
  friend class LocalAd;
  AdHandle make(Advertisement::Kind kind, std::string_view unitId);
  void load(LocalAd& ad, const AdRequest& request);
  bool show(LocalAd& ad);
  void close(bool watched);

  const Settings& settings_;
  std::shared_ptr<MainThreadQueue> queue_ = std::make_shared<MainThreadQueue>();
  std::vector<std::weak_ptr<LocalAd>> ads_;
  std::vector<Request> requests_;
  double now_ = 0;
  std::size_t timedLoads_ = 0;  // loads under way that deliver() finishes (at most)
  std::shared_ptr<LocalAd> showing_;
  double cardEndsAt_ = 0;
};

}  // namespace vortiga
