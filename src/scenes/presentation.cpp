/*
 * Builds the scenery, the music player objects and the optional frame-time overlay out of plain
 * scene objects. The background builder puts two behaviours on one holder, gives each the objects
 * it works on, and returns references to both. Sprite orders -100, -90 and -80 stack sky, pictures
 * and shadow from back to front.
 */
#include "scenes/presentation.h"

#include "platform/services/settings.h"
#include "platform/services/settings_keys.h"
#include "presentation/audio_manager.h"
#include "presentation/background_change.h"
#include "presentation/change_background.h"
#include "presentation/fps.h"

namespace vortiga {

namespace {
// The world is 10 units high and 17.8 wide; the backgrounds reach a little
// past its edges, so a trembling camera never shows what lies beyond them.
constexpr float kWide = 18.6f;
}  // namespace

Backgrounds buildBackgrounds(Scene& s) {
  GameObject& sky = s.createObject("Sky");
  sky.addSprite(Sprite{"sky", {1, 1, 1, 1}, {kWide, 10.6f}, -100});
  GameObject& holder = s.createObject("Backgrounds");
  auto& colours = holder.addBehaviour<ChangeBackground>();
  colours.bottom_azure = {0.5f, 0.74f, 0.98f, 1};
  colours.top_azure = {0.22f, 0.48f, 0.9f, 1};
  colours.bottom_red = {0.96f, 0.6f, 0.46f, 1};
  colours.top_red = {0.42f, 0.27f, 0.58f, 1};
  colours.bottom_blue = {0.32f, 0.44f, 0.86f, 1};
  colours.top_blue = {0.08f, 0.13f, 0.42f, 1};
  colours.sRender = sky;
  // Authored as the azure pair.
  sky.sprite()->material.setColor("_Color", colours.bottom_azure);
  sky.sprite()->material.setColor("_Color2", colours.top_azure);

  auto& pictures = holder.addBehaviour<BackgroundChange>();
  const char* arts[] = {"backdrop_hills", "backdrop_peaks", "backdrop_towers"};
  for (int i = 0; i < 3; ++i) {
    GameObject& o = s.createObject(std::string("Background") + std::to_string(i));
    // 260 of the screen's 720 pixels, along its bottom edge.
    o.addSprite(Sprite{arts[i], {1, 1, 1, 1}, {kWide, 3.7f}, -90});
    // The centre sits at -5 + 1.85 - 0.15 = -3.3, so the picture spans -5.15 to -1.45 and its foot
    // hangs 0.15 below the world's edge at -5.
    o.transform().setPosition({0, -5.0f + 3.7f / 2 - 0.15f, 0});
    o.setActive(i == 0);
    pictures.backgrounds.emplace_back(o);
  }
  GameObject& shadow = s.createObject("Shadow");
  shadow.addSprite(Sprite{"shade", {1, 1, 1, 0.5f}, {kWide, 5.2f}, -80});
  // At 5.2 high and centred here, the shadow covers -0.1 to 5.1: the upper half of the world.
  shadow.transform().setPosition({0, 2.5f, 0});
  pictures.imageShadow = shadow;
  pictures.isChange = true;
  return {pictures, colours};
}

const std::vector<std::string>& musicTracks() {
  // Built once, on the first call, so the returned reference stays good for later callers.
  static const std::vector<std::string> tracks{"music_breeze", "music_storm", "music_drift"};
  return tracks;
}

GameObject& audioPlayer(Scene& s, GameObject& parent, std::string name, std::string clip) {
  GameObject& o = s.createObject(std::move(name), &parent);
  AudioSource a;
  a.clip = std::move(clip);
  o.addAudio(std::move(a));
  return o;
}

void buildFrameTimeOverlay(Scene& s) {
  // The match is exact: any text other than "1" creates no object.
  if (s.settings().get(settings_keys::debugFps) != "1") return;
  s.createObject("FrameTime").addBehaviour<fps>();
}

}  // namespace vortiga
