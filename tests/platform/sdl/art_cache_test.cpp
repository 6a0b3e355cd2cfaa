// Rasterised art and set texts kept between runs: the same pictures from the
// cache as from the rasteriser and the font, and entries that are damaged or
// made from other art are ignored and made again.
#include "platform/sdl/art_cache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/sdl/offscreen.h"
#include "support/harness.h"

namespace vortiga {
namespace {

struct Drawn {
  std::uint64_t hash = 0;
  std::size_t rasters = 0;
  std::size_t texts = 0;  // texts and glyphs set with the font
};

// The play field's first half second, drawn with the art cache in `dir`.
// Nothing hidden is made ahead, so the cache holds only what was drawn.
Drawn drawPlayField(const std::filesystem::path& dir) {
  test::Harness h;
  h.prefs->setInt("is_first_run", 0);
  OffscreenView view(640, 360, false, dir);
  EXPECT_TRUE(view.ok());
  view.makeNothingAhead();
  h.engine->onSceneLoaded = [&view](Scene&) { view.sceneLoaded(); };
  h.start(2);
  for (int i = 0; i < 30; ++i) {
    h.step();
    view.observe(*h.engine);
    view.draw(*h.engine);
  }
  Drawn d;
  for (int y = 0; y < 360; y += 2)
    for (int x = 0; x < 640; x += 2) d.hash = d.hash * 1099511628211ULL ^ view.pixel(x, y);
  d.rasters = view.artRasters();
  d.texts = view.textRenders();
  h.engine->onSceneLoaded = nullptr;
  return d;
}

// The entries of the cache whose name ends in `kind` (".argb": art, ".named": texts).
std::vector<std::filesystem::path> entriesOf(const std::filesystem::path& dir, const char* kind) {
  std::vector<std::filesystem::path> out;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().extension() == kind) out.push_back(e.path());
  return out;
}

TEST(ArtCache, ThePicturesAndTextsFromTheCacheAreTheSameAndDamagedEntriesAreMadeAgain) {
  test::TempDir tmp;
  const auto dir = tmp.path() / "art";
  const Drawn fresh = drawPlayField({});
  ASSERT_GT(fresh.rasters, 0u);
  ASSERT_GT(fresh.texts, 0u);

  const Drawn filling = drawPlayField(dir);
  EXPECT_EQ(filling.hash, fresh.hash);
  EXPECT_EQ(filling.rasters, fresh.rasters);
  EXPECT_EQ(filling.texts, fresh.texts);
  const Drawn cached = drawPlayField(dir);
  EXPECT_EQ(cached.hash, fresh.hash);
  EXPECT_EQ(cached.rasters, 0u);
  EXPECT_EQ(cached.texts, 0u);

  // Cut one entry short, change a pixel of another, and write nonsense in a
  // third; change a pixel of a text and cut another text short.
  const std::vector<std::filesystem::path> entries = entriesOf(dir, ".argb");
  const std::vector<std::filesystem::path> texts = entriesOf(dir, ".named");
  ASSERT_GE(entries.size(), 3u);
  ASSERT_GE(texts.size(), 2u);
  std::filesystem::resize_file(texts[0], std::filesystem::file_size(texts[0]) - 1);
  {
    std::fstream f(texts[1], std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(std::filesystem::file_size(texts[1]) - 2));
    f.put('\x33');
  }
  std::filesystem::resize_file(entries[0], std::filesystem::file_size(entries[0]) / 2);
  {
    std::fstream f(entries[1], std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(std::filesystem::file_size(entries[1]) - 3));
    f.put('\x5a');
  }
  std::ofstream(entries[2], std::ios::binary | std::ios::trunc) << "not a picture";
  const Drawn repaired = drawPlayField(dir);
  EXPECT_EQ(repaired.hash, fresh.hash);
  EXPECT_EQ(repaired.rasters, 3u);
  EXPECT_EQ(repaired.texts, 2u);
  const Drawn again = drawPlayField(dir);  // written anew
  EXPECT_EQ(again.rasters, 0u);
  EXPECT_EQ(again.texts, 0u);
}

TEST(ArtCache, AnEntryBelongsToItsArtsTextAndSize) {
  test::TempDir tmp;
  const ArtCache cache(tmp.path());
  std::vector<std::uint32_t> pic(15), back(15);
  for (std::size_t i = 0; i < pic.size(); ++i) pic[i] = 0x80000000u | static_cast<std::uint32_t>(i);
  cache.store("<svg a/>", 5, 3, pic.data(), 20);
  ASSERT_TRUE(cache.load("<svg a/>", 5, 3, back.data(), 20));
  EXPECT_EQ(back, pic);
  EXPECT_FALSE(cache.load("<svg b/>", 5, 3, back.data(), 20));  // the art changed
  EXPECT_FALSE(cache.load("<svg a/>", 3, 5, back.data(), 12));  // another size
  // The same name with other text in it.
  std::filesystem::copy_file(cache.entry("<svg a/>", 5, 3), cache.entry("<svg c/>", 5, 3));
  EXPECT_FALSE(cache.load("<svg c/>", 5, 3, back.data(), 20));
  // Seen in the file rather than read: the same pixels, and whether all are opaque.
  {
    const auto mapped = cache.map("<svg a/>", 5, 3);
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(std::vector<std::uint32_t>(mapped->pixels(), mapped->pixels() + 15), pic);
    EXPECT_FALSE(mapped->opaque());
    EXPECT_EQ(cache.map("<svg b/>", 5, 3), nullptr);
    EXPECT_EQ(cache.map("<svg a/>", 3, 5), nullptr);
    EXPECT_EQ(cache.map("<svg c/>", 5, 3), nullptr);
    std::vector<std::uint32_t> solid(15, 0xff102030u);
    cache.store("<svg solid/>", 5, 3, solid.data(), 20);
    const auto opaque = cache.map("<svg solid/>", 5, 3);
    ASSERT_NE(opaque, nullptr);
    EXPECT_TRUE(opaque->opaque());
    bool loadedOpaque = false;
    ASSERT_TRUE(cache.load("<svg solid/>", 5, 3, back.data(), 20, &loadedOpaque));
    EXPECT_TRUE(loadedOpaque);
  }
  // No folder: nothing is kept.
  const ArtCache none;
  EXPECT_FALSE(none.enabled());
  none.store("<svg a/>", 5, 3, pic.data(), 20);
  EXPECT_FALSE(none.load("<svg a/>", 5, 3, back.data(), 20));
  EXPECT_EQ(none.map("<svg a/>", 5, 3), nullptr);
}

// The checksum takes pixels two at a time in several lanes, and a row's odd
// last pixel alone: a change to any one pixel, wherever it falls, is seen, and
// so is a see-through pixel in a row's odd end.
TEST(ArtCache, AChangeToAnyOnePixelIsSeenWhereverItFalls) {
  test::TempDir tmp;
  const ArtCache cache(tmp.path());
  constexpr int kW = 37, kH = 3, kPitch = 40 * 4;  // rows apart by more than their pixels
  std::vector<std::uint32_t> pic(40 * kH, 0xdeadbeefu);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      pic[y * 40 + x] = 0xff000000u | static_cast<std::uint32_t>(y * kW + x);
  cache.store("<svg/>", kW, kH, pic.data(), kPitch);
  std::vector<std::uint32_t> back(40 * kH);
  bool opaque = false;
  ASSERT_TRUE(cache.load("<svg/>", kW, kH, back.data(), kPitch, &opaque));
  EXPECT_TRUE(opaque);
  const auto file = cache.entry("<svg/>", kW, kH);
  const auto pixelsAt = std::filesystem::file_size(file) - 4u * kW * kH;
  // The first pixel, one in the middle of the lanes, a row's odd last, the last.
  for (const int at : {0, 19, kW - 1, kW * kH - 1}) {
    const std::filesystem::path copy = tmp.path() / "kept";
    std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
    {
      std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(static_cast<std::streamoff>(pixelsAt + 4u * at + 1));
      f.put('\x7f');
    }
    EXPECT_FALSE(cache.load("<svg/>", kW, kH, back.data(), kPitch)) << at;
    EXPECT_EQ(cache.map("<svg/>", kW, kH), nullptr) << at;
    std::filesystem::copy_file(copy, file, std::filesystem::copy_options::overwrite_existing);
  }
  ASSERT_NE(cache.map("<svg/>", kW, kH), nullptr);
  pic[kW - 1] = 0x80ffffffu;  // the first row's odd end
  cache.store("<svg/>", kW, kH, pic.data(), kPitch);
  const auto mapped = cache.map("<svg/>", kW, kH);
  ASSERT_NE(mapped, nullptr);
  EXPECT_FALSE(mapped->opaque());
  EXPECT_EQ(mapped->pixels()[kW - 1], 0x80ffffffu);
}

long entries(const std::filesystem::path& dir) {
  std::error_code ec;
  if (!std::filesystem::exists(dir, ec)) return 0;
  return std::distance(std::filesystem::directory_iterator(dir),
                       std::filesystem::directory_iterator());
}

// A closed panel's pictures are made ahead into the cache, not kept in
// memory: its window, a small control on it and a picture in the world it
// draws (as the wheel). When the panel opens they are read back, the same
// pictures the rasteriser makes.
TEST(ArtCache, APictureMadeAheadForAClosedPanelIsReadBackWhenItOpens) {
  test::TempDir tmp;
  const auto dir = tmp.path() / "art";
  auto draw = [&](const std::filesystem::path& cache, bool open) {
    test::Harness h;
    GameObject* window = nullptr;
    h.registry.add(42, "Panel", [&](Scene& s) {
      window = &s.createObject("Window");
      window->setUiRect(UiRect{{0.5f, 0.5f}, {0, 0}, {900, 560}, 0});
      UiImage i;
      i.art = "panel";
      i.color = {1, 1, 1, 1};
      window->addImage(i);
      GameObject& close = s.createObject("Close", window);
      close.setUiRect(UiRect{{0.5f, 0.5f}, {400, 240}, {40, 40}, 1});
      UiImage c;
      c.art = "button_small";
      c.color = {1, 1, 1, 1};
      close.addImage(c);
      GameObject& wheel = s.createObject("Wheel", window);
      wheel.addSprite(Sprite{"wheel", {1, 1, 1, 1}, {3, 3}, 0});
      window->setActive(false);
    });
    Drawn d;
    {
      OffscreenView view(1280, 720, false, cache);
      EXPECT_TRUE(view.ok());
      h.engine->onSceneLoaded = [&view](Scene&) { view.sceneLoaded(); };
      h.start(42);
      for (int i = 0; i < 3; ++i) {
        h.step();
        view.observe(*h.engine);
        view.draw(*h.engine);
      }
      if (open) {
        window->setActive(true);
        h.step();
        view.observe(*h.engine);
        view.draw(*h.engine);
      } else {
        // The worker makes them one after another while the panel stays closed.
        for (int i = 0; i < 2000 && entries(cache) < 3; ++i) {
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
          h.step();
          view.observe(*h.engine);
          view.draw(*h.engine);
        }
      }
      for (int y = 0; y < 720; y += 3)
        for (int x = 0; x < 1280; x += 3) d.hash = d.hash * 1099511628211ULL ^ view.pixel(x, y);
      d.rasters = view.artRasters();
      h.engine->onSceneLoaded = nullptr;
    }  // the view waits for a picture still being made
    return d;
  };
  const Drawn fresh = draw({}, true);
  ASSERT_EQ(fresh.rasters, 3u);
  draw(dir, false);  // closed all along: made ahead only
  EXPECT_EQ(entries(dir), 3);
  const Drawn opened = draw(dir, true);
  EXPECT_EQ(opened.hash, fresh.hash);
  EXPECT_EQ(opened.rasters, 0u);
}

}  // namespace
}  // namespace vortiga
