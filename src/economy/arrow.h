#pragma once
// The wheel's fixed pointer: it learns the segment under it from its contacts
// and pays that segment's prize in coins.
#include <optional>
#include <string>

#include "economy/coin_limit.h"
#include "persistence/safe.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/ref.h"

namespace vortiga {

class arrow : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(arrow)

  // --- editor-set ---------------------------------------------------------------------
  ObjectRef text;   // shows the coin balance on the wheel panel
  ObjectRef wheel;  // the turning wheel, whose children are the named segments

  // --- code-set -----------------------------------------------------------------------
  std::optional<std::string> nameObject;  // the segment touched last
  SafeInt coins;

  void onActivate() override;
  void onContact(GameObject& other) override;
  void fields(FieldSink& sink) const override;

  // Pays the prize of the segment under the pointer into the stored coins.
  // Returns the prize paid (0 when none was or the limit refused it).
  int GiveCoins();
  // Adds under the coin limit; the whole prize is refused when it would pass
  // it. Does not store.
  bool AddCoin(int count);

  // The prize of the segment under the pointer: the one touched last when its
  // name is a prize, else the one the wheel's angle puts there. Nothing when
  // neither names a prize.
  std::optional<int> prize() const;
  // The segment whose centre lies nearest the pointer's direction from the wheel.
  const GameObject* segmentByAngle() const;
  // A segment name as a prize: a non-negative decimal whole number.
  static std::optional<int> prizeOf(std::string_view name);

 private:
  void show();
};

}  // namespace vortiga
