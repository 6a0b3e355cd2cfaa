#include "platform/sdl/scene_view.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/sdl/pointer_input.h"
#include "platform/sdl/ui_layout.h"
#include "platform/services/ads.h"
#include "platform/services/localization.h"

namespace vortiga {

namespace {

// Output pixels to a world unit: the camera shows twice its size from top to bottom.
float pixelsPerUnit(const Camera& camera, const Screen& screen) {
  return static_cast<float>(screen.height) / (2 * camera.orthographicSize);
}

constexpr double kTau = 6.28318530717958647692;
constexpr double kHitShakeSeconds = 0.3;
constexpr double kBurstSeconds = 0.6;

std::uint64_t keyOf(const GameObject& o) {
  return static_cast<std::uint64_t>(o.id().index) << 32 | o.id().generation;
}

Color times(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Alpha in steps, so a fade bakes a bounded number of pictures.
float stepped(float a, float steps) {
  return std::round(clamp01(a) * steps) / steps;
}

// A game screen rectangle (y up) as a painter box (y down).
Box boxOf(const ScreenRect& r, const Screen& s) {
  return {r.x, static_cast<float>(s.height) - r.y - r.h, r.w, r.h};
}

// A picture on an object without an animation of its own (a character or a hat
// on the cloud) shows the animation of the nearest object above it that has one.
const GameObject& animatedOf(const GameObject& o) {
  for (const GameObject* up = &o; up; up = up->transform().parent())
    if (up->animator()) return *up;
  return o;
}

}  // namespace

void SceneView::observe(Engine& engine) {
  const Scene* scene = engine.scene();
  if (!scene) return;
  const double now = engine.time().unscaledTime;
  for (const GameObject* o : scene->objects()) {
    const Animator* a = o->animator();
    if (!a) continue;
    Anim& s = anims_[keyOf(*o)];
    auto follow = [&](const char* flag, double& since) {
      if (!a->getBool(flag))
        since = -1;
      else if (since < 0)
        since = now;
    };
    follow("isHit", s.hit);
    follow("isDie", s.die);
    follow("turn", s.turn);
    follow("move", s.move);
    follow("shake", s.shake);
    follow("shieldTurn", s.shield);
    follow("speedTurn", s.speed);
    follow("blink", s.blink);
    follow("tap", s.tap);
    follow("burst", s.burst);
    follow("flash", s.flash);
    s.shieldFading = a->flags.count("shieldTurn") && !a->getBool("shieldTurn");
    s.defeated = a->flags.count("active") && !a->getBool("active");
  }
}

Vec2 SceneView::shakeOffset(const Scene& scene, double now) const {
  if (reducedMotion_) return {};
  for (const GameObject* o : scene.objects()) {
    if (!o->animator() || !o->activeInHierarchy()) continue;
    auto it = anims_.find(keyOf(*o));
    if (it == anims_.end() || it->second.shake < 0) continue;
    // A few steps of a small tremble of the whole world (the UI stays still).
    const double t = std::floor((now - it->second.shake) * 30.0) / 30.0;
    return {0.06f * static_cast<float>(std::sin(t * 71.0)),
            0.06f * static_cast<float>(std::sin(t * 53.0 + 1.3))};
  }
  return {};
}

SceneView::Effect SceneView::effectOf(const GameObject& o, double now) const {
  Effect e;
  if (!o.animator()) return e;
  auto it = anims_.find(keyOf(o));
  if (it == anims_.end()) return e;
  const Anim& a = it->second;
  if (a.hit >= 0 && !reducedMotion_) {
    if (std::fmod(now - a.hit, 0.16) < 0.08) e.tint = {1, 0.35f, 0.35f, 1};
    // A short shake sideways as the blow lands, dying away.
    const double t = now - a.hit;
    if (t < kHitShakeSeconds)
      e.offset.x += 0.09f * static_cast<float>((1 - t / kHitShakeSeconds) * std::sin(t * 95.0));
  }
  if (a.die >= 0) {
    const float k = clamp01(static_cast<float>((now - a.die) / 0.9));
    e.tint.a *= stepped(1 - k, 32);
    e.offset.y -= 0.7f * k * k;
  }
  if (a.turn >= 0) {
    e.sparkle = now - a.turn;
    const float pulse = 0.5f + 0.5f * static_cast<float>(std::sin(e.sparkle * 5.0));
    const float lift = std::round(pulse * 4) / 4 * 0.15f;  // a few steps of a cold shine
    e.tint = {e.tint.r * (1 - lift) + lift, e.tint.g * (1 - lift) + lift, e.tint.b, e.tint.a};
  }
  if (a.move >= 0) e.offset.y += 0.07f * static_cast<float>(std::sin((now - a.move) * kTau * 1.4));
  // A shield shimmers while it holds and flickers as it fails.
  if (a.shield >= 0)
    e.tint.a *= stepped(0.8f + 0.2f * static_cast<float>(std::sin((now - a.shield) * 6.0)), 8);
  else if (a.shieldFading)
    e.tint.a *= std::fmod(now, 0.2) < 0.1 ? 0.35f : 0.9f;
  // Speed streaks stretch back and forth behind the cloud.
  if (a.speed >= 0)
    e.offset.x -= 0.12f * static_cast<float>(std::sin((now - a.speed) * kTau * 3.0));
  if (a.blink >= 0 && std::fmod(now - a.blink, 0.5) >= 0.3) e.tint.a *= 0.25f;
  if (a.tap >= 0 && !reducedMotion_) {
    // A beat a little under twice a second: pressed in quickly, let out slowly.
    const double beat = std::fmod(now - a.tap, 0.55) / 0.55;
    e.scale = 1 - 0.14f * static_cast<float>(beat < 0.25 ? beat / 0.25 : (1 - beat) / 0.75);
    e.scale = std::round(e.scale * 50) / 50;  // a few sizes, each baked once
  } else if (a.tap >= 0) {
    e.tint.a *= stepped(0.75f + 0.25f * static_cast<float>(std::sin((now - a.tap) * 7.0)), 4);
  }
  // A whole-screen picture: each step of its fade is a picture to bake, so a few only.
  if (a.flash >= 0)
    e.tint.a *= reducedMotion_ ? 0.0f : stepped(1 - static_cast<float>((now - a.flash) / 0.35), 6);
  if (a.burst >= 0) e.burst = now - a.burst;
  if (a.defeated) e.tint = {e.tint.r * 0.55f, e.tint.g * 0.55f, e.tint.b * 0.62f, e.tint.a * 0.85f};
  return e;
}

void SceneView::drawSparkles(const Box& box, double t) {
  static constexpr float kAt[][2] = {
      {0.3f, -0.28f}, {-0.34f, -0.05f}, {0.08f, 0.3f}, {-0.1f, -0.36f}};
  const float size = std::max(10.0f, std::min(box.w, box.h) * 0.32f);
  for (int i = 0; i < 4; ++i) {
    const float a = stepped(0.5f + 0.5f * static_cast<float>(std::sin(t * 6.0 + i * 2.1)), 8);
    const float cx = box.x + box.w * (0.5f + kAt[i][0]), cy = box.y + box.h * (0.5f + kAt[i][1]);
    ImageStyle st;
    st.color = {1, 1, 1, a};
    painter_.image("sparkle", {cx - size / 2, cy - size / 2, size, size}, st);
  }
}

void SceneView::drawBurst(const std::string& art, const Box& box, const ImageStyle& style,
                          double t) {
  if (t >= kBurstSeconds) return;
  const float k = static_cast<float>(t / kBurstSeconds);
  // Out fast, then slowing; with reduced motion the pieces stay on a ring and fade.
  const float reach = reducedMotion_ ? 0.6f : 0.25f + 1.1f * (1 - (1 - k) * (1 - k));
  ImageStyle st = style;
  st.color.a *= stepped(1 - k, 12);
  const float size =
      std::round(std::max(box.w, box.h) * (reducedMotion_ ? 0.3f : 0.36f - 0.16f * k));
  const float cx = box.x + box.w / 2, cy = box.y + box.h / 2;
  constexpr int kPieces = 10;
  for (int i = 0; i < kPieces; ++i) {
    const double angle = kTau * (i + 0.25 * (i % 2)) / kPieces;
    const float far = reach * (i % 2 ? 0.8f : 1.0f);
    const float x = cx + static_cast<float>(std::cos(angle)) * far * box.w * 0.75f;
    const float y = cy + static_cast<float>(std::sin(angle)) * far * box.h * 0.75f;
    painter_.image(art, {std::round(x - size / 2), std::round(y - size / 2), size, size}, st);
  }
}

void SceneView::drawSprite(Engine& engine, const GameObject& o, double now) {
  const Sprite& sp = *o.sprite();
  const Scene& scene = *engine.scene();
  const Screen& screen = engine.screen();
  const Effect fx = effectOf(animatedOf(o), now);
  Vec3 p = o.transform().position();
  p.x += fx.offset.x + shake_.x;
  p.y += fx.offset.y + shake_.y;
  const Vec2 c = scene.camera().worldToScreen(p, screen);
  const float ppu = pixelsPerUnit(scene.camera(), screen);
  const float w = sp.size.x * ppu * fx.scale, h = sp.size.y * ppu * fx.scale;
  const Box box{c.x - w / 2, static_cast<float>(screen.height) - c.y - h / 2, w, h};
  ImageStyle st;
  st.color = times(sp.color, fx.tint);
  // A picture as large as a quarter of the screen fades in steps: each step is
  // a new picture to bake, and a slow fade would otherwise bake one every few frames.
  if (w * h >= 0.25f * static_cast<float>(screen.width) * static_cast<float>(screen.height))
    st.color.a = stepped(st.color.a, 32);
  if (sp.material.isGradient()) {
    st.gradientTop = times(st.color, sp.material.getColor("_Color2"));
    st.color = times(st.color, sp.material.getColor("_Color"));
  } else if (sp.material.hasProperty("_Color")) {
    st.color = times(st.color, sp.material.getColor("_Color"));
  }
  // Most sprites are not turned: their angle is 0 without a trigonometric call.
  const Quat q = o.transform().rotation();
  st.angleDegrees = q.z == 0 && q.w > 0 ? 0.0f : q.angleZ() * 57.2957795f;
  st.flipX = sp.flipX;
  if (fx.burst >= 0) {
    drawBurst(sp.art, box, st, fx.burst);
    return;
  }
  painter_.image(sp.art, box, st);
  if (fx.sparkle >= 0) drawSparkles(box, fx.sparkle);
}

void SceneView::drawUi(Engine& engine, const GameObject& o, const PointerInput* pointer,
                       double now) {
  const Screen& screen = engine.screen();
  const ScreenRect r = uiScreenRect(*o.uiRect(), screen);
  const Effect fx = effectOf(o, now);
  const float ppu = static_cast<float>(screen.height) / 10.0f;
  Box box = boxOf(r, screen);
  box.x += fx.offset.x * ppu;
  box.y -= fx.offset.y * ppu;
  if (fx.scale != 1) {
    box = {box.x + box.w * (1 - fx.scale) / 2, box.y + box.h * (1 - fx.scale) / 2, box.w * fx.scale,
           box.h * fx.scale};
  }

  // Buttons show whether they are held, hovered or off.
  Color state{1, 1, 1, 1};
  if (const Button* b = o.button()) {
    const bool held = pointer && pointer->isHeld(o);
    const bool hovered = pointer && pointer->hover && r.contains(*pointer->hover);
    if (!b->interactable)
      state = {0.8f, 0.8f, 0.8f, 0.55f};
    else if (held && hovered)
      state = {0.78f, 0.8f, 0.86f, 1};
    else if (!hovered)
      // With a mouse over the window, the control under it shows at full
      // brightness; with touch (no hover) every control stays nearly so.
      state =
          pointer && pointer->hover ? Color{0.85f, 0.86f, 0.88f, 1} : Color{0.94f, 0.94f, 0.95f, 1};
    if (held && hovered) box.y += 2;
  }
  const Color tint = times(fx.tint, state);

  if (const UiImage* img = o.image(); img && !o.slider()) {
    ImageStyle st;
    st.color = times(img->color, tint);
    if (img->filled) st.fill = img->fillAmount();
    if (fx.burst >= 0)
      drawBurst(img->art, box, st, fx.burst);
    else
      painter_.image(img->art, box, st);
  }
  if (const Slider* s = o.slider()) {
    const float lo = std::min(s->minValue, s->maxValue),
                range = std::abs(s->maxValue - s->minValue);
    const float t = range > 0 ? clamp01((s->value() - lo) / range) : 0;
    ImageStyle track;
    track.color = times({0.1f, 0.14f, 0.26f, 0.55f}, tint);
    painter_.image("bar", box, track);
    ImageStyle fill;
    fill.color = times(o.image() ? o.image()->color : Color{1, 0.42f, 0.35f, 1}, tint);
    fill.fill = t;
    const float inset = std::min(3.0f, box.h * 0.15f);
    painter_.image("bar", {box.x + inset, box.y + inset, box.w - 2 * inset, box.h - 2 * inset},
                   fill);
    const float k = box.h * 1.5f;
    ImageStyle knob;
    knob.color = tint;
    painter_.image("slider_knob", {box.x + t * box.w - k / 2, box.y + box.h / 2 - k / 2, k, k},
                   knob);
  }
  // A label made see-through (one standing in for another's text) sets nothing.
  if (const TextLabel* l = o.label(); l && l->color.a > 0) {
    const float size = l->fontSize * uiScale(screen);
    const TextSet set =
        painter_.text(keyOf(o), l->text, size, times(l->color, tint), l->align, box);
    if (labelTexts_ && set.shown) {
      const Box& d = set.drawn;
      labelTexts_->push_back(
          {&o, {d.x, static_cast<float>(screen.height) - d.y - d.h, d.w, d.h}, size, set.fontSize});
    }
  }
  if (fx.sparkle >= 0) drawSparkles(box, fx.sparkle);
  if (&o == focused_) {
    const float m = std::max(6.0f, box.h * 0.12f);
    ImageStyle ring;
    painter_.image("focus_ring", {box.x - m, box.y - m, box.w + 2 * m, box.h + 2 * m}, ring);
  }
}

namespace {
// The nearest UI element above a world object: a panel's world pieces are
// drawn with it, at its place in the UI's order, not under the whole UI.
const GameObject* uiHost(const GameObject& o) {
  for (const GameObject* p = o.transform().parent(); p; p = p->transform().parent())
    if (p->uiRect()) return p;
  return nullptr;
}
}  // namespace

// The pictures of what is hidden now (the closed panels, and the world pieces
// they draw, as the wheel) are made ahead, so a panel opens without a long
// frame. Once all are made, until the next scene.
void SceneView::prewarm(Engine& engine, const Scene& scene) {
  const Screen& screen = engine.screen();
  const float ppu = pixelsPerUnit(scene.camera(), screen);
  std::vector<std::pair<const std::string*, Box>> hidden;
  for (const GameObject* o : scene.objects()) {
    if (o->activeInHierarchy()) continue;
    if (const UiImage* img = o->image(); img && !o->slider() && o->uiRect())
      hidden.emplace_back(&img->art, boxOf(uiScreenRect(*o->uiRect(), screen), screen));
    else if (const Sprite* sp = o->sprite(); sp && uiHost(*o))
      hidden.emplace_back(&sp->art, Box{0, 0, sp->size.x * ppu, sp->size.y * ppu});
  }
  // The largest first: they cost the most to make when they show.
  std::stable_sort(hidden.begin(), hidden.end(), [](const auto& a, const auto& b) {
    return a.second.w * a.second.h > b.second.w * b.second.h;
  });
  bool pending = false;
  for (const auto& [art, box] : hidden) pending = painter_.prewarm(*art, box) || pending;
  prewarmed_ = !pending;
}

void SceneView::drawAdCard(Engine& engine, const AdCard& card) {
  const Screen& screen = engine.screen();
  const float k = uiScale(screen);
  const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
  ImageStyle back;
  back.color = {0.06f, 0.08f, 0.16f, 1};
  painter_.image("card", {0, 0, w, h}, back);
  const Localization* words = engine.services().localization;
  const std::string title = words ? words->text("Advertisement") : "Advertisement";
  // Fixed keys: the card's labels are no scene's.
  constexpr std::uint64_t kTitleKey = 0xAD00000000000001ULL, kCountKey = 0xAD00000000000002ULL,
                          kCloseKey = 0xAD00000000000003ULL;
  painter_.text(kTitleKey, title, 64 * k, {1, 1, 1, 1}, TextAlign::Center,
                {0, h * 0.3f, w, 90 * k});
  const int left = static_cast<int>(std::ceil(card.secondsLeft));
  painter_.text(kCountKey, std::to_string(left), 96 * k, {1, 0.86f, 0.3f, 1}, TextAlign::Center,
                {0, h * 0.5f, w, 130 * k});
  const Box close = boxOf(uiScreenRect(adCardCloseRect(), screen), screen);
  ImageStyle button;
  painter_.image("button_small", close, button);
  painter_.text(kCloseKey, "X", 36 * k, {0.1f, 0.15f, 0.3f, 1}, TextAlign::Center, close);
}

void SceneView::drawWorldObject(Engine& engine, const GameObject& o, double now) {
  const Scene& scene = *engine.scene();
  const Screen& screen = engine.screen();
  if (o.sprite()) drawSprite(engine, o, now);
  if (const TextLabel* l = o.label()) {
    // A label in the world: centred on its object.
    const Vec2 c = scene.camera().worldToScreen(o.transform().position(), screen);
    const float h = l->fontSize * 1.6f, w = 800;
    painter_.text(keyOf(o), l->text, l->fontSize, l->color, l->align,
                  {c.x - w / 2, static_cast<float>(screen.height) - c.y - h / 2, w, h});
  }
}

namespace {
int spriteOrder(const GameObject* o) {
  return o->sprite() ? o->sprite()->order : 0;
}

void sortBySpriteOrder(std::vector<const GameObject*>& v) {
  std::stable_sort(v.begin(), v.end(), [](const GameObject* a, const GameObject* b) {
    return spriteOrder(a) < spriteOrder(b);
  });
}
}  // namespace

// The objects drawn in the world (not hosted by a control), and those each
// control hosts, in sprite order.
void SceneView::gather(const Scene& scene) {
  std::vector<const GameObject*>& world = world_;
  world.clear();
  auto& hosted = hosted_;
  for (auto& [host, pieces] : hosted) pieces.clear();
  for (const GameObject* o : scene.objects()) {
    if (!o->activeInHierarchy() || o->uiRect() || !(o->sprite() || o->label())) continue;
    if (const GameObject* host = uiHost(*o))
      hosted[host].push_back(o);
    else
      world.push_back(o);
  }
  std::erase_if(hosted, [](const auto& e) { return e.second.empty(); });
  for (auto& [host, pieces] : hosted) sortBySpriteOrder(pieces);
}

void SceneView::sortWorld() {
  std::vector<const GameObject*>& world = world_;
  // In sprite order, and in the scene's order among equals (a stable sort that
  // keeps its buffers from frame to frame): counted out, as the orders are a
  // few small numbers, or sorted where they spread wide.
  sorting_.clear();
  int lowest = 0, highest = 0;
  for (std::size_t i = 0; i < world.size(); ++i) {
    const int order = spriteOrder(world[i]);
    lowest = i == 0 ? order : std::min(lowest, order);
    highest = i == 0 ? order : std::max(highest, order);
    sorting_.push_back({order, static_cast<std::uint32_t>(i), world[i]});
  }
  constexpr long long kCountedOrders = 1024;
  if (static_cast<long long>(highest) - lowest < kCountedOrders) {
    orderStarts_.assign(static_cast<std::size_t>(highest - lowest) + 2, 0);
    for (const Sorted& e : sorting_) ++orderStarts_[static_cast<std::size_t>(e.order - lowest) + 1];
    for (std::size_t k = 1; k < orderStarts_.size(); ++k) orderStarts_[k] += orderStarts_[k - 1];
    for (const Sorted& e : sorting_)
      world[orderStarts_[static_cast<std::size_t>(e.order - lowest)]++] = e.object;
  } else {
    std::sort(sorting_.begin(), sorting_.end(), [](const Sorted& a, const Sorted& b) {
      return a.order != b.order ? a.order < b.order : a.seq < b.seq;
    });
    for (std::size_t i = 0; i < world.size(); ++i) world[i] = sorting_[i].object;
  }
}

void SceneView::findBackdrop(const Scene& scene, UiOrder::const_iterator from,
                             UiOrder::const_iterator to) {
  // The lowest picture that covers the whole screen is the sky: it fills the
  // bars of a window that is not 16:9 as well.
  bool backdrop = false;
  for (auto it = from; it != to && !backdrop; ++it)
    if (const UiImage* img = (*it)->image();
        img && (*it)->uiRect()->size.x >= 1280 && (*it)->uiRect()->size.y >= 720) {
      painter_.backdrop(img->art, img->color);
      backdrop = true;
    }
  // Or a sky drawn in the world with a gradient: the bars carry on its gradient.
  for (const GameObject* o : world_) {
    if (backdrop) break;
    const Sprite* sp = o->sprite();
    if (!sp || !sp->material.isGradient() || sp->size.y < 2 * scene.camera().orthographicSize)
      continue;
    const Color b = times(sp->color, sp->material.getColor("_Color")),
                t = times(sp->color, sp->material.getColor("_Color2"));
    const Screen& screen = scene.screen();
    const float ppu = pixelsPerUnit(scene.camera(), screen);
    auto rowOf = [&](const GameObject& g) {
      return static_cast<float>(screen.height) -
             scene.camera().worldToScreen(g.transform().position(), screen).y;
    };
    const float middle = rowOf(*o), half = sp->size.y * ppu / 2;
    // Under it, its bottom colour; then the sky itself carried on.
    painter_.backdrop("plain", b);  // no such art: a plain rectangle of the colour
    painter_.backdropLayer(sp->art, b, middle - half, middle + half, t);
    backdrop = true;
    // The layers over the sky that span the screen from side to side (the
    // hills, the shade) carry on into the bars too.
    const float wide = 2 * scene.camera().halfWidth(screen);
    for (const GameObject* layer : world_) {  // in sprite order: the layers come first
      const Sprite* ls = layer->sprite();
      if (ls && ls->order >= 0) break;
      if (layer == o || !ls || ls->size.x < wide || ls->material.isGradient()) continue;
      const float y = rowOf(*layer), h = ls->size.y * ppu / 2;
      Color c = ls->color;
      if (ls->material.hasProperty("_Color")) c = times(c, ls->material.getColor("_Color"));
      painter_.backdropLayer(ls->art, c, y - h, y + h);
    }
  }
}

void SceneView::findBarsCover(const UiOrder& ui) {
  // The top-most cover of the whole screen over the world lies over the bars too.
  for (auto it = ui.rbegin(); it != ui.rend(); ++it) {
    const GameObject& o = **it;
    const UiImage* img = o.image();
    if (o.uiRect()->order < 0) break;
    if (img && img->color.a > 0 && o.uiRect()->size.x >= 1280 && o.uiRect()->size.y >= 720) {
      painter_.backdropCover(img->art, img->color);
      break;
    }
  }
}

void SceneView::drawOverlay(Engine& engine) {
  // The immediate-mode labels, over the scene: the text hangs from the top of its box.
  const float toGame = 720.0f / static_cast<float>(std::max(1, engine.screen().height));
  std::uint64_t overlayKey = ~0ull;
  for (const Engine::OverlayLabel& l : engine.overlayLabels()) {
    const float size = l.fontSize * toGame;
    painter_.text(overlayKey--, l.text, size, l.color, l.align,
                  {l.x * toGame, l.y * toGame, l.w * toGame, size * 1.3f});
  }
}

void SceneView::draw(Engine& engine, const PointerInput* pointer, const GameObject* focused) {
  reducedMotion_ = engine.reducedMotion;
  focused_ = focused;
  if (labelTexts_) labelTexts_->clear();
  painter_.begin();
  const Scene* scene = engine.scene();
  if (scene) {
    const double now = engine.time().unscaledTime;
    gather(*scene);
    std::vector<const GameObject*>& world = world_;
    auto& hosted = hosted_;
    sortWorld();
    auto drawUiWithPieces = [&](const GameObject& o) {
      drawUi(engine, o, pointer, now);
      if (auto it = hosted.find(&o); it != hosted.end())
        for (const GameObject* piece : it->second) drawWorldObject(engine, *piece, now);
    };

    const auto ui = uiDrawOrder(*scene);
    auto firstOver = std::find_if(ui.begin(), ui.end(),
                                  [](const GameObject* o) { return o->uiRect()->order >= 0; });
    findBackdrop(*scene, ui.begin(), firstOver);
    findBarsCover(ui);
    shake_ = shakeOffset(*scene, now);
    for (auto it = ui.begin(); it != firstOver; ++it) drawUiWithPieces(**it);
    for (const GameObject* o : world) drawWorldObject(engine, *o, now);
    for (auto it = firstOver; it != ui.end(); ++it) drawUiWithPieces(**it);
  }
  drawOverlay(engine);
  if (const Ads* ads = engine.services().ads)
    if (const auto card = ads->card()) drawAdCard(engine, *card);
  painter_.end();
  if (scene && !prewarmed_) prewarm(engine, *scene);
}

}  // namespace vortiga
