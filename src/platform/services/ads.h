#pragma once
// The ads service: interstitial and rewarded advertisements.
#include <functional>
#include <string>

namespace vortiga {

class Ads {
 public:
  virtual ~Ads() = default;
  virtual void loadInterstitial(std::string_view unitId) { (void)unitId; }
  virtual bool isInterstitialLoaded() const { return false; }
  virtual void showInterstitial() {}
  virtual void loadRewarded(std::string_view unitId) { (void)unitId; }
  virtual bool isRewardedLoaded() const { return false; }
  // Calls onReward once the player has watched the whole advertisement.
  virtual void showRewarded(std::function<void()> onReward) { (void)onReward; }
};

}  // namespace vortiga
