/*
 * Tells the player how the gallery's current character and hat are unlocked, and whether a choice
 * was accepted. onUpdate compares the panel's state with the pair last shown and calls Show when
 * either differs. Choose writes an answer and stamps answeredAt_, after which onUpdate fades that
 * text and clears it. Ownership is asked of the CharacterPanel each time and not kept here.
 */
#include "presentation/gallery_guide.h"

#include <algorithm>
#include <string>

#include "economy/character_panel.h"
#include "persistence/flag_strings.h"
#include "platform/engine/scene.h"
#include "platform/services/localization.h"
#include "presentation/localized_format.h"

namespace vortiga {

namespace {
LocalizedFormat* format(const ObjectRef& ref) {
  GameObject* o = ref.get();
  return o ? o->getBehaviour<LocalizedFormat>() : nullptr;
}

// How item `index` comes: its level, or the shop.
void showHow(LocalizedFormat& f, const FlagLayout& layout, int index) {
  if (const auto level = flag_strings::unlockLevel(layout, index))
    f.set("LevelNumber", *level);
  else
    f.set("UnlockShop", "");
}
}  // namespace

void GalleryGuide::onActivate() {
  // No item has index -1, so the next onUpdate with a gallery sees a difference and fills the
  // locks again.
  shownCharacter = shownHat = -1;
  answeredAt_ = -1;
  if (LocalizedFormat* f = format(answer)) f->set("", "");
}

void GalleryGuide::onUpdate() {
  const CharacterPanel* g = gallery.get();
  if (g && (g->stateCharacter != shownCharacter || g->stateHat != shownHat)) Show();
  // A negative stamp means no answer is on screen.
  if (answeredAt_ < 0) return;
  // The answer stays a while, then fades out (the same with reduced motion: no flash).
  const double t = scene().time().unscaledTime - answeredAt_;
  // The quotient stays above 1 until kFadeSeconds remain, so the clamp holds the text opaque; then
  // alpha falls evenly to 0.
  if (GameObject* o = answer.get(); o && o->label())
    o->label()->color.a =
        static_cast<float>(std::clamp((kAnswerSeconds - t) / kFadeSeconds, 0.0, 1.0));
  if (t >= kAnswerSeconds) {
    answeredAt_ = -1;
    if (LocalizedFormat* f = format(answer)) f->set("", "");
  }
}

void GalleryGuide::Show() {
  const CharacterPanel* g = gallery.get();
  if (!g) return;
  shownCharacter = g->stateCharacter;
  shownHat = g->stateHat;
  if (LocalizedFormat* f = format(characterLock)) {
    if (g->isAvaliableCharacter(shownCharacter))
      f->set("", "");
    else
      showHow(*f, kCharacterFlags, shownCharacter);
  }
  if (LocalizedFormat* f = format(hatLock)) {
    if (g->isAvaliableHat(shownHat))
      f->set("", "");
    else
      showHow(*f, kHatFlags, shownHat);
  }
  if (GameObject* o = wornHat.get()) {
    // Hat 0 is no hat: the picture keeps its last art and is hidden below.
    if (o->image() && shownHat > 0) o->image()->art = "hat_" + std::to_string(shownHat);
    o->setActive(shownHat > 0);
  }
}

void GalleryGuide::Choose() {
  CharacterPanel* g = gallery.get();
  LocalizedFormat* f = format(answer);
  if (!g || !f) return;
  // The reason, in the words of the lock under the item.
  auto why = [&](const FlagLayout& layout, int index) {
    const auto level = flag_strings::unlockLevel(layout, index);
    const std::string how = level ? texts::localized(scene(), "LevelNumber", *level)
                                  : scene().localization().text("UnlockShop");
    f->set("NotYours", how);
  };
  // The character is tested first, so when neither item is owned the answer gives the character's
  // reason alone.
  if (!g->isAvaliableCharacter(g->stateCharacter))
    why(kCharacterFlags, g->stateCharacter);
  else if (!g->isAvaliableHat(g->stateHat))
    why(kHatFlags, g->stateHat);
  else
    f->set("Chosen", "");
  // Stamped on every call, so choosing again while an answer is showing restarts its full time.
  answeredAt_ = scene().time().unscaledTime;
  // Green for a choice made, warm for a refusal.
  const bool chosen = f->key == "Chosen";
  if (chosen) playAudio(chosenSound.get());
  // Assigning the whole colour also puts alpha back to 1, which undoes the fade of an earlier
  // answer.
  if (GameObject* o = answer.get(); o && o->label())
    o->label()->color = chosen ? Color{0.75f, 1, 0.8f, 1} : Color{1, 0.72f, 0.5f, 1};
}

}  // namespace vortiga
