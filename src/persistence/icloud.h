#pragma once
// The progress backup: part of the player's progress (best score, owned and
// chosen hats and characters, fast-start charges, life keys) copied as one
// JSON record into the secure store under "1", and copied back on request.
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/behaviour.h"

namespace vortiga {

// The backup record: five texts, written as JSON members of these names in this order.
struct UserData {
  std::string score = "0";
  std::string hats = "100000000000000000.0";
  std::string characters = "1000.0";
  std::string faststartcount = "0";
  std::string keyscount = "0";

  std::string toJson() const;
  // Nothing for an empty text (no backup). A text that is not such a record
  // (not JSON, a member missing or not a string, a count that is not a decimal
  // integer, a flag string not of its form) is also nothing, with the reason
  // in `why`.
  static std::optional<UserData> fromJson(std::string_view text, std::string* why = nullptr);
};

class iCloud : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(iCloud)

  // Bound to a control: builds a UserData from the preferences store and
  // replaces the backup with it.
  void Save();
  // Bound to a control: writes the backup's values into the preferences store
  // and reloads the menu. Without a readable backup nothing changes.
  void PopulateElementsFromCloud();
};

}  // namespace vortiga
