#pragma once
// The advertisements: `admob` shows one interstitial as soon as it has loaded,
// `admobInGame` one at every third death on the play field, and
// `AdmobRewarded` the rewarded advertisement that earns a wheel spin. Every
// request is tagged for child-directed treatment and carries nothing else.
#include <cstdint>
#include <string>

#include "platform/engine/behaviour.h"
#include "platform/engine/ref.h"
#include "platform/services/ads.h"

namespace vortiga {

class roulette;
class time;

namespace ads {
// The request every advertisement is loaded with.
AdRequest childDirectedRequest();
// The ad unit settings, with the local network's units as defaults.
std::string interstitialUnit(const Scene& s);
std::string rewardedUnit(const Scene& s);
}  // namespace ads

class admob : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(admob)

  AdHandle interstitial;

  void onStart() override;
  void onDestroy() override;
  void fields(FieldSink& sink) const override;

  void RequestInterstitial();
  void HandleInterstitialLoaded(Advertisement& sender, const AdEventArgs& args);
  void ShowInterstitial();
  // Waits one second, then shows the interstitial. Nothing starts it.
  Routine ShowAd();

 private:
  std::uint64_t loaded_ = 0;
};

class admobInGame : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(admobInGame)

  static constexpr int MAX_COUNT_DEATH = 3;

  AdHandle interstitial;
  int countDeath = 0;

  // Subscribes to DeathEvent for the life of the object.
  void onStart() override;
  void fields(FieldSink& sink) const override;

  void RequestInterstitial();
  // The handler of DeathEvent: every third death is a chance for an interstitial.
  void ShowInterstitial();
  // Bound to a control: shows the loaded interstitial, requests no new one.
  void ShowForcedInterstitial();
};

class AdmobRewarded : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(AdmobRewarded)

  // --- editor-set ---------------------------------------------------------------------
  Ref<roulette> rouletteScript;
  Ref<vortiga::time> timeScript;

  // --- code-set -----------------------------------------------------------------------
  AdHandle rewardedAd;
  bool showing = false;  // shown and not yet closed

  void onStart() override;
  // A reward still to come is kept by a listener that needs no behaviour.
  void onDestroy() override;
  void fields(FieldSink& sink) const override;

  void Init();
  // Bound to the control beside the wheel.
  void ShowRewardedAd();
  void HandleUserEarnedReward(Advertisement& sender, const AdEventArgs& args);

 private:
  void unsubscribe();
  std::uint64_t reward_ = 0, closed_ = 0;
  std::string cooldownEnd_;
};

}  // namespace vortiga
