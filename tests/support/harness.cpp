#include "support/harness.h"

#include <random>

#include "platform/services/settings_keys.h"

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

Harness::Harness(std::uint64_t seed, std::filesystem::path d)
    : OfflineServices(seed), dir(std::move(d)), registry(gameScenes()), seed_(seed) {
  if (dir.empty()) {
    temp = std::make_unique<TempDir>();
    dir = temp->path();
  }
  // Tests press the diagnostic death as a script run with --debug does.
  settings.set(settings_keys::debugControls, "1");
  log.setSink([this](std::string_view l) { logLines.emplace_back(l); });
  open();
}

Harness::~Harness() {
  close();
}

void Harness::close() {
  engine = nullptr;
  boot.reset();
}

void Harness::open() {
  prefs = std::make_unique<SqlitePreferences>(dir / "prefs.sqlite", log);
  // Protected entries of the tests are bound to one fixed device.
  boot = std::make_unique<Boot>(wire(*prefs), "vortiga-test-device", registry);
  engine = &boot->engine();
  touches.clear();
}

void Harness::relaunch() {
  // A new process: the class-wide values start over with the new boot.
  close();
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
