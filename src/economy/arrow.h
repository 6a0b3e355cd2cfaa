#pragma once
// The wheel's fixed pointer: it hears the segments go by from its contacts, and
// pays the prize of the wedge under it when the wheel stops, worked out from
// the wheel's angle and the table of wedges the wheel's picture is drawn from.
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

  // Pays the prize of the wedge under the pointer into the stored coins, and
  // names that wedge in nameObject. Returns the prize paid (0 when none was or
  // the limit refused it).
  int GiveCoins();
  // Adds under the coin limit; the whole prize is refused when it would pass
  // it. Does not store.
  bool AddCoin(int count);

  // The wedge under the pointer as the wheel stands now (an index of
  // wheel_wedges), or nothing without a wheel.
  std::optional<int> wedgeUnder() const;
  // A segment name as a prize: a non-negative decimal whole number.
  static std::optional<int> prizeOf(std::string_view name);

 private:
  void show();

  // The segment touched last, empty before any.
  std::string_view nameShown() const { return nameObject ? std::string_view(*nameObject) : ""; }

  VORTIGA_FIELDS(arrow, text, wheel, (nameObject, nameShown), coins)
};

}  // namespace vortiga
