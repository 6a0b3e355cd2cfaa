#pragma once
// What the gallery tells: how a locked item comes ("Level 25", "Buy it in the
// shop") under each browser, the character on show wearing the hat on show,
// and an answer to Choose: "Chosen", or why a locked item cannot be (the
// gallery then shows item 0 again, as its Save does).
#include "platform/engine/behaviour.h"
#include "platform/engine/ref.h"

namespace vortiga {

class CharacterPanel;

class GalleryGuide : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(GalleryGuide)

  static constexpr double kAnswerSeconds = 2.2, kFadeSeconds = 0.4;

  // --- editor-set ---------------------------------------------------------------------
  Ref<CharacterPanel> gallery;
  ObjectRef characterLock, hatLock;  // LocalizedFormat labels under the two browsers
  ObjectRef wornHat;                 // a picture on the character on show: the hat on show
  ObjectRef answer;                  // a LocalizedFormat label beside Choose
  ObjectRef chosenSound;

  // --- code-set -----------------------------------------------------------------------
  int shownCharacter = -1, shownHat = -1;

  void onActivate() override;
  void onUpdate() override;

  // Shows the locks and the hat worn for what is on show.
  void Show();
  // Bound to Choose before the gallery's Save: answers the press.
  void Choose();

 private:
  double answeredAt_ = -1;  // real time

  VORTIGA_FIELDS(GalleryGuide, shownCharacter, shownHat)
};

}  // namespace vortiga
