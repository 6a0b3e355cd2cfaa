/*
 * Fires timed volleys of lightning through two routines that share `isAvaliable`: an endless loop
 * begun in onStart tests it before each volley, while a button press sets it and Stop clears it
 * after 6 s.
 */
#include "skills/beard_skill.h"

#include "platform/engine/scene.h"
#include "platform/services/random.h"
#include "presentation/progress_bar.h"

namespace vortiga {

void BeardSkill::onStart() {
  startRoutine(SpawnLighting());
}

void BeardSkill::StartBeardSkill() {
  if (!progress || !progress->isReady) return;
  progress->isLock = true;
  progress->Reset();
  isAvaliable = true;
  for (const ObjectRef& u : usuals)
    if (GameObject* o = u.get()) o->setActive(true);
  startRoutine(Stop());
}

Routine BeardSkill::Stop() {
  co_await waitSeconds(6.0f);
  isAvaliable = false;
  for (const ObjectRef& u : usuals)
    if (GameObject* o = u.get()) o->setActive(false);
  if (progress) progress->isLock = false;
}

Routine BeardSkill::SpawnLighting() {
  for (;;) {
    for (int i = 0; i < amountOfEnemiesToSpawn; ++i) {
      // The flag is tested after the wait, so a press takes effect when the current wait ends.
      // Waits of 0.45 to 0.75 s fit about 8 to 13 volleys into the 6 s.
      co_await waitSeconds(scene().random().range(yieldTimeMin, yieldTimeMax));
      if (isAvaliable) volley();
    }
    // With a batch of 0 the inner loop never suspends; this wait keeps the endless loop from
    // freezing the game.
    co_await nextFrame();
  }
}

void BeardSkill::volley() {
  if (!lighting) return;
  // The first bolt rides on its point; the other two fly free from theirs.
  if (GameObject* p = spawnPoints.size() > 0 ? spawnPoints[0].get() : nullptr)
    scene().spawn(lighting, {0, 0, 0}, Quat::identity(), p);
  for (std::size_t i = 1; i < 3 && i < spawnPoints.size(); ++i)
    if (GameObject* p = spawnPoints[i].get())
      scene().spawn(lighting, p->transform().position(), Quat::identity());
}

}  // namespace vortiga
