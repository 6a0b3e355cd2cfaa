#pragma once
// The prize wheel: a spin control that starts the wheel turning when a spin
// is available; it speeds up for 2 to 4 s, slows for 2.5 s, stops, and the
// pointer pays the segment under it. A spin earned by an advertisement is
// stored until it is paid, so neither leaving the menu nor closing the panel
// mid-spin loses it.
#include "platform/engine/behaviour.h"
#include "platform/engine/ref.h"

namespace vortiga {

class arrow;
class time;

class roulette : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(roulette)

  static constexpr float kTopSpeed = 7;      // degrees per frame
  static constexpr float kAcceleration = 3;  // degrees per frame, per second
  static constexpr float kDeceleration = 2;  // degrees per frame, per second
  static constexpr float kSlowingSeconds = 2.5f;
  static constexpr float kAvailableAlpha = 1, kUnavailableAlpha = 0.4f;

  // --- editor-set ---------------------------------------------------------------------
  Ref<arrow> arrowScript;
  bool isAvaliable = false;
  ObjectRef colorButton;   // the spin control's image; its alpha shows availability
  ObjectRef textRoulette;  // the cooldown's time left
  Ref<vortiga::time> time;

  // --- code-set -----------------------------------------------------------------------
  bool isRoll = false;
  bool isBorder = false;
  Color c;
  float speed = 0;
  // The spins paid out since the panel was made, and the coins the last one
  // paid (0 when the coin limit refused it): what the panel celebrates.
  int paidSpins = 0;
  int lastPrize = 0;

  // The wheel's own placement, looked up on first use and kept.
  Transform& cachedPlacement() { return _cachedPlacement.of(*this); }

  // Shows availability on the spin control; a stored, unpaid spin is available.
  void onActivate() override;
  // Turns the wheel, then shows the countdown.
  void onUpdate() override;
  // A spin under way when the panel closes is paid at once.
  void onDeactivate() override;
  void onDestroy() override;

  // Bound to a control of the panel: the "roulette_showed" analytics event.
  void ShowRoulette();
  void TurnOnAvailable();
  void TurnOffAvailable();
  // Bound to the spin control.
  void Roll();

  // The spin earned and not yet paid, in the protected store.
  static void StorePendingSpin();
  static bool HasPendingSpin();

  Routine StartRoll();

 private:
  void setAlpha(float a);
  void payOut();
  HeldPosition _cachedPlacement;
  RoutineHandle roll_;

  // The dump shows the colour's red, green and blue apart from its alpha, and
  // the wheel's turn in degrees.
  Vec3 colorRgb() const { return {c.r, c.g, c.b}; }
  float colorAlpha() const { return c.a; }
  float angleDegrees() const;

  VORTIGA_FIELDS(roulette, arrowScript, isRoll, isBorder, isAvaliable, colorButton, (c, colorRgb),
                 (cAlpha, colorAlpha), speed, (angle, angleDegrees), textRoulette, time)
};

}  // namespace vortiga
