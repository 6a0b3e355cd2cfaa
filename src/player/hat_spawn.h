#pragma once
// Puts the hat chosen in the gallery on the character: an instance of the
// hat's template from the object pool, as a child of the character's anchor,
// for the whole life of the play field.
#include <string>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/pool.h"

namespace vortiga {

class HatSpawn : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(HatSpawn)

  // Where a hat sits on a character of the field's size (1.3 x 0.9 world
  // units): its centre from the character's, and its size.
  static constexpr Vec2 hatAnchor{0.02f, 0.56f}, hatSize{0.78f, 0.55f};

  // --- editor-set ---------------------------------------------------------------------
  Transform* positionOfCharacter = nullptr;  // the anchor on the character
  std::vector<const Prefab*> hats;           // hat k uses entry k - 1 (hat 0 is no hat)

  // --- code-set -----------------------------------------------------------------------
  std::string avaliableHats;

  void onStart() override;

  void SelectHat(int index);

  // The hat the field shows for a stored "hats" text: the chosen one when it is
  // a hat of 0..`count` that is owned, else hat 0 (no hat).
  static int chosenHat(std::string_view stored, int count);

  int hatCount() const { return static_cast<int>(hats.size()); }

  VORTIGA_FIELDS(HatSpawn, avaliableHats, (hats, hatCount))
};

}  // namespace vortiga
