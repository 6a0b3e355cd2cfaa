// The gallery: browse the characters and the hats (closed ones under a
// padlock) and choose the ones to play with.
#include <string>

#include "economy/character_panel.h"
#include "player/character_select_in_game.h"
#include "presentation/gallery_guide.h"
#include "presentation/localized_format.h"
#include "scenes/menu/menu.h"
#include "scenes/menu/panels.h"
#include "scenes/presentation.h"
#include "scenes/ui.h"

namespace vortiga {

namespace {
constexpr int kHats = 18;  // hat 0 is no hat
constexpr float kCharacterX = -250, kHatX = 250, kShowY = 20;

// The two arrows that leaf through one of the browsers.
void arrows(Scene& s, const ui::Panel& p, const std::string& name, float x, ui::Binding left,
            ui::Binding right) {
  // Each arrow is 80 wide and centred 190 from the browser's middle, so it just touches the
  // 300-wide stage: for x = -250 the left one spans -480 to -400, where the stage begins.
  GameObject& l =
      ui::button(s, name + "Left", ui::rect(0.5f, 0.5f, x - 190, kShowY, 80, 80, ui::kPanelControl),
                 "<", "button_small");
  ui::bind(p.adopt(l), std::move(left));
  GameObject& r = ui::button(s, name + "Right",
                             ui::rect(0.5f, 0.5f, x + 190, kShowY, 80, 80, ui::kPanelControl), ">",
                             "button_small");
  ui::bind(p.adopt(r), std::move(right));
}
}  // namespace

// Two behaviours on the panel's root share the work: CharacterPanel holds the picture lists and
// takes the arrows' calls, and GalleryGuide, which refers to it, gets the worn hat, the unlock
// lines, the answer and the sound. The root is already inactive when ui::panel returns, so the
// pieces are put together while hidden.
void buildGalleryPanel(Menu& menu) {
  Scene& s = menu.scene;
  const ui::Panel p = ui::panel(s, "Gallery", "Gallery");
  auto& gallery = p.root.addBehaviour<CharacterPanel>();

  for (auto [key, x] : {std::pair{"Character", kCharacterX}, std::pair{"Hat", kHatX}}) {
    p.adopt(ui::image(s, std::string(key) + "Stage",
                      ui::rect(0.5f, 0.5f, x, kShowY, 300, 260, ui::kPanelContent), "panel",
                      {0.82f, 0.88f, 1, 0.25f}));
    p.adopt(
        ui::localized(ui::label(s, std::string(key) + "Caption",
                                ui::rect(0.5f, 0.5f, x, 190, 300, 50, ui::kPanelContent), key, 32),
                      key));
  }

  // The character stands a little low on its stage, to wear the hat on show
  // where the play field puts it.
  constexpr float kCloudW = 220;
  const Vec2 size = CharacterSelectInGame::characterSize;
  // The height must follow the character's proportions, because hatOn takes one scale from the
  // width, 220 / size.x, and uses it for both axes.
  const UiRect cloud = ui::rect(0.5f, 0.5f, kCharacterX, kShowY - 25, kCloudW,
                                kCloudW * size.y / size.x, ui::kPanelContent);
  int n = 0;
  // The pictures pile up in one rect and keep the order of characterArt, so a picture's index in
  // the list matches its art: the first is CharacterImage0.
  for (const char* art : CharacterSelectInGame::characterArt)
    gallery.characterImages.emplace_back(
        p.adopt(ui::image(s, "CharacterImage" + std::to_string(n++), cloud, art)));
  auto& guide = p.root.addBehaviour<GalleryGuide>();
  guide.gallery = gallery;
  guide.wornHat =
      p.adopt(ui::image(s, "CharacterWornHat", hatOn(cloud, ui::kPanelContent), "no_hat"));
  // How a locked item comes, under each browser.
  for (auto [key, x] : {std::pair{"Character", kCharacterX}, std::pair{"Hat", kHatX}}) {
    GameObject& lock = p.adopt(ui::label(s, std::string(key) + "Unlock",
                                         ui::rect(0.5f, 0.5f, x, -128, 300, 32, ui::kPanelContent),
                                         "", 22, {1, 0.9f, 0.55f, 1}));
    // The field below is picked by comparing key as a std::string: key is a const char*, and a
    // plain == would compare addresses, not letters.
    lock.addBehaviour<LocalizedFormat>();
    (std::string(key) == "Character" ? guide.characterLock : guide.hatLock) = lock;
  }
  // The index in hatImages is the hat's number, so the loop starts at 0 with no_hat and ends with
  // hat_17.
  for (int k = 0; k < kHats; ++k)
    gallery.hatImages.emplace_back(
        p.adopt(ui::image(s, "HatImage" + std::to_string(k),
                          ui::rect(0.5f, 0.5f, kHatX, kShowY, 230, 161, ui::kPanelContent),
                          k == 0 ? std::string("no_hat") : "hat_" + std::to_string(k))));
  // The padlocks over an item not owned, drawn over the item.
  gallery.closedTextCharacter = p.adopt(ui::image(
      s, "ClosedCharacter",
      ui::rect(0.5f, 0.5f, kCharacterX + 95, kShowY - 75, 70, 80, ui::kPanelControl), "closed"));
  gallery.closedText = p.adopt(ui::image(
      s, "ClosedHat", ui::rect(0.5f, 0.5f, kHatX + 95, kShowY - 75, 70, 80, ui::kPanelControl),
      "closed"));

  arrows(s, p, "Character", kCharacterX, ui::call<&CharacterPanel::Left>(gallery),
         ui::call<&CharacterPanel::Right>(gallery));
  arrows(s, p, "Hat", kHatX, ui::call<&CharacterPanel::LeftHat>(gallery),
         ui::call<&CharacterPanel::RightHat>(gallery));
  GameObject& choose =
      ui::button(s, "Choose", ui::rect(0.5f, 0.5f, 0, -200, 300, 84, ui::kPanelControl), "Choose");
  ui::bind(p.adopt(ui::localized(choose, "Choose")), ui::call<&GalleryGuide::Choose>(guide),
           ui::call<&CharacterPanel::Save>(gallery));
  // The answer fits between the button and the window's edge: it spans 165 to 515, while Choose
  // ends at 150 and the 1060-wide window at 530.
  GameObject& answer = p.adopt(
      ui::label(s, "ChooseAnswer", ui::rect(0.5f, 0.5f, 340, -200, 350, 44, ui::kPanelContent), "",
                22, {0.75f, 1, 0.8f, 1}));
  answer.addBehaviour<LocalizedFormat>();
  guide.answer = answer;
  guide.chosenSound = audioPlayer(s, p.root, "GalleryChosenSound", "take_item");

  // Slot 1 centres this control at (1 - 2.5) * 202 = -303. It is not adopted by the panel, so it
  // stays on the menu while the panel is inactive.
  ui::openControl(s, "Gallery", ui::menuSlot(1), "Gallery", p);
}

}  // namespace vortiga
