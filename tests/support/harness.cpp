#include "support/harness.h"

#include <random>

#include "core/event_manager.h"
#include "persistence/safe.h"
#include "platform/services/synth.h"
#include "scenes/scenes.h"

namespace vortiga::test {

TempDir::TempDir() {
  std::random_device rd;
  for (;;) {
    path_ = std::filesystem::temp_directory_path() /
            ("vortiga-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::error_code ec;
    if (std::filesystem::create_directory(path_, ec)) break;
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void resetGlobals() {
  for (int i = 0; i < EventManager::eventCount; ++i)
    const_cast<Event*>(EventManager::allEvents()[i])->clear();
  EventManager::speedEnemy = static_cast<float>(EventManager::defaultSpeed);
  EventManager::isFirstRun = false;
}

Harness::Harness(std::uint64_t seed, std::filesystem::path d)
    : OfflineServices(seed), dir(std::move(d)), seed_(seed) {
  if (dir.empty()) {
    temp = std::make_unique<TempDir>();
    dir = temp->path();
  }
  registerScenes(registry);
  // Tests press the diagnostic death as a script run with --debug does.
  settings.set("debug.controls", "1");
  log.setSink([this](std::string_view l) { logLines.emplace_back(l); });
  resetGlobals();
  open();
}

Harness::~Harness() {
  engine.reset();
  SPlayerPrefs::reset();
  resetGlobals();
}

void Harness::open() {
  engine.reset();
  prefs = std::make_unique<SqlitePreferences>(dir / "prefs.sqlite", log);
  engine = std::make_unique<Engine>(wire(*prefs), registry);
  registerClipLengths(*engine);  // music changes tracks as in the game
  // Protected entries of the tests are bound to one fixed device.
  SPlayerPrefs::configure(*prefs, random, settings, "vortiga-test-device", log);
  touches.clear();
}

void Harness::relaunch() {
  engine.reset();
  // A new process: the class-wide values start over.
  EventManager::speedEnemy = static_cast<float>(EventManager::defaultSpeed);
  EventManager::isFirstRun = false;
  random.setSeed(seed_);
  open();
}

void Harness::start(int buildIndex) {
  engine->start(buildIndex);
}

void Harness::step(int frames) {
  for (int i = 0; i < frames; ++i) {
    touches.snapshot(engine->input().touches);
    engine->frame(HeadlessBackend::kFrameTime);
  }
}

void Harness::stepSeconds(double realSeconds) {
  step(static_cast<int>(realSeconds * 60.0 + 0.5));
}

}  // namespace vortiga::test
