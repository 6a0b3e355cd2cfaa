#include "hazards/enemy.h"

#include <cmath>

#include "core/event_manager.h"
#include "platform/engine/scene.h"
#include "platform/services/random.h"

namespace vortiga {

void Enemy::RageModeSetRandom() {
  y = cachedPosition().position().y;
  isMoveY = scene().random().range(0, 3) > 1;
}

// The weave's height at the scaled clock: the same for every weaving object of
// the scene in a frame, so it is worked out once a frame.
struct Enemy::WeaveHeight {
  double at = NAN;
  float height = 0;
  float of(double time) {
    if (time != at) {
      at = time;
      height = static_cast<float>(std::sin(2.0 * time));
    }
    return height;
  }
};

inline void Enemy::drift(float deltaTime, float weaveHeight, float busSpeed) {
  Transform& t = cachedPosition();
  const Vec3 p = t.position();
  const float s = speed;
  // The step uses the speed set at the end of the previous frame.
  const float x = p.x + ((deltaTime * -0.5f) * s) * 2.0f;
  // One drop in three weaves, at random: no jump to guess along a crowd.
  t.setPosition({x, pick(isMoveY, y + weaveHeight, p.y), 0});
  // Once an instance has reached 10 it keeps 10, even after the bus goes back to 6.
  speed = speed < maxSpeed ? busSpeed : static_cast<float>(maxSpeed);
}

void Enemy::Move() {
  const Time& time = scene().time();
  // Every weaving object reads the same clock, so they rise and fall together.
  if (!weave_) weave_ = &scene().local<WeaveHeight>();
  drift(time.deltaTime, isMoveY ? weave_->of(time.time) : 0.0f, EventManager::speedEnemy);
}

void Enemy::updateTogether(Together<Enemy> crowd) {
  const Time& time = crowd.time();
  const float deltaTime = time.deltaTime;
  const float weave = crowd.scene().local<WeaveHeight>().of(time.time);
  const float bus = EventManager::speedEnemy;
  for (Enemy& e : crowd) e.drift(deltaTime, weave, bus);
}

void Enemy::Respawn() {
  scene().recycle(gameObject());
}

}  // namespace vortiga
