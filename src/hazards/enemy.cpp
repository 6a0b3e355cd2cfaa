#include "hazards/enemy.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "core/event_manager.h"
#include "platform/engine/scene.h"
#include "platform/services/random.h"

namespace vortiga {

void Enemy::RageModeSetRandom() {
  y = cachedPosition().position().y;
  isMoveY = scene().random().range(0, 3) > 1;
}

namespace {
// The weave's height at the scaled clock: the same for every weaving object in
// a frame, so it is worked out once a frame.
float weave(double time) {
  static double at = NAN;  // constant: no guard to test on each call
  static float height = 0;
  if (time != at) {
    at = time;
    height = static_cast<float>(std::sin(2.0 * time));
  }
  return height;
}
// One of two floats, chosen by their bits rather than by a jump: one drifter
// in three weaves, at random, so in a large crowd a jump would be guessed
// wrong every few objects.
float pick(bool first, float a, float b) {
  const std::uint32_t mask = 0u - static_cast<std::uint32_t>(first);
  return std::bit_cast<float>((std::bit_cast<std::uint32_t>(a) & mask) |
                              (std::bit_cast<std::uint32_t>(b) & ~mask));
}
}  // namespace

void Enemy::Move() {
  Transform& t = cachedPosition();
  const Vec3 p = t.position();
  const Time& time = scene().time();
  const float s = speed;
  // The step uses the speed set at the end of the previous frame.
  const float x = p.x + ((time.deltaTime * -0.5f) * s) * 2.0f;
  // Every weaving object reads the same clock, so they rise and fall together.
  // Read for all (it is worked out once a frame), so the choice below need not branch.
  const float w = weave(time.time);
  const float height = pick(isMoveY, y + w, p.y);
  t.setPosition({x, height, 0});
  // Once an instance has reached 10 it keeps 10, even after the bus goes back to 6.
  speed = speed < maxSpeed ? EventManager::speedEnemy : static_cast<float>(maxSpeed);
}

void Enemy::Respawn() {
  scene().recycle(gameObject());
}

void Enemy::fields(FieldSink& sink) const {
  sink.field("speed", speed);
  sink.field("y", y);
  sink.field("isMoveY", isMoveY);
}

}  // namespace vortiga
