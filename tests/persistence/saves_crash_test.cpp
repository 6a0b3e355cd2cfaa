// The saves that go together survive a kill together: a death's saves (Again:
// the best score, the experience, the level and the coins) and the settings
// panel's Save (control, language, music volume, reduced motion). A child
// process saves in a loop, a new value set at each save, and reports each save
// once it has returned; the parent kills it and then checks that the store
// holds one save whole (all old or all new) and none older than the last
// reported.
//
// Two kinds of kill for each: spread in time over the saves, and placed at
// each write and sync call that SQLite makes in a reference run (a VFS over the
// system's one counts the calls and kills the child at the call chosen, before
// it is made).
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "core/exp.h"
#include "core/level.h"
#include "core/score.h"
#include "economy/coins.h"
#include "persistence/safe.h"
#include "persistence/stored_keys.h"
#include "platform/engine/components.h"
#include "presentation/settings_panel.h"
#include "support/crash_kills.h"
#include "support/harness.h"
#include "support/reporting_child.h"
#include "support/wrapping_vfs.h"

namespace vortiga {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// --- the kill at a chosen write or sync call ---------------------------------------

// Every write and sync SQLite makes is counted, and the call numbered `killAt`
// (from 1) kills the process before it is made. With killAt 0 it only counts.
long long callsMade = 0;

// The hooks of the counting VFS (installed in the child alone).
test::WrappingVfs::Hooks killingAt(long long killAt) {
  test::WrappingVfs::Hooks hooks;
  hooks.writing = [killAt] {
    if (++callsMade == killAt) ::raise(SIGKILL);
  };
  return hooks;
}

// --- the two kinds of save -----------------------------------------------------------

// One kind of save: the child's loop, from what is stored to ever newer saves,
// and what the store holds, as the number of the save it holds whole (nothing
// when the values are not of one save).
struct Saves {
  const char* name;
  // Stores save 0, as a first launch would find it.
  std::function<void(test::Harness&)> seed;
  // Opens the scene, then saves 1 + the stored number, and on, forever; each
  // save is reported once it has returned.
  std::function<void(test::Harness&, const std::function<void(long long)>& saved)> loop;
  std::function<std::optional<long long>(test::Harness&, std::string& why)> held;
};

// Save n of a death: every value tells n apart from its neighbours.
int scoreOf(long long n) {
  return static_cast<int>(1000 + n);
}
int levelOf(long long n) {
  return static_cast<int>(1 + n % 99);
}
float barOf(long long n) {
  return static_cast<float>(n % 89) / 100.0f;
}
int coinsOf(long long n) {
  return static_cast<int>(500 + n);
}

Saves deathSaves() {
  return {"death",
          [](test::Harness& h) {
            Preferences::Transaction t(*h.prefs);
            h.prefs->setInt(stored_keys::isFirstRun, 0);
            h.prefs->setInt(stored_keys::score, scoreOf(0));
            h.prefs->setInt(stored_keys::lvl, levelOf(0));
            h.prefs->setFloat(stored_keys::expCount, barOf(0));
            SPlayerPrefs::SetInt(stored_keys::coins, coinsOf(0));
            ASSERT_TRUE(t.commit());
          },
          [](test::Harness& h, const std::function<void(long long)>& saved) {
            h.start(2);
            h.step();
            auto* points = h.behaviour<score>();
            auto* bar = h.behaviour<vortiga::exp>();
            auto* lvl = h.behaviour<level>();
            auto* coins = h.behaviour<Coins>();
            const Button* again = h.find("Again")->button();
            for (long long n = SPlayerPrefs::GetInt(stored_keys::coins) - coinsOf(0) + 1;; ++n) {
              points->count = scoreOf(n);
              lvl->lvl = levelOf(n);
              bar->expCount = barOf(n);
              coins->coins = SafeInt(coinsOf(n));
              again->press();  // as the player presses Again on the death screen
              saved(n);
            }
          },
          [](test::Harness& h, std::string& why) -> std::optional<long long> {
            const long long n = SPlayerPrefs::GetInt(stored_keys::coins) - coinsOf(0);
            const int best = h.prefs->getInt(stored_keys::score),
                      lvl = h.prefs->getInt(stored_keys::lvl);
            const float bar = h.prefs->getFloat(stored_keys::expCount);
            if (n >= 0 && best == scoreOf(n) && lvl == levelOf(n) && bar == barOf(n)) return n;
            why = "coins of save " + std::to_string(n) + " with score " + std::to_string(best) +
                  ", level " + std::to_string(lvl) + ", bar " + std::to_string(bar);
            return std::nullopt;
          }};
}

// Save n of the settings (n counts round from 999 to 0): the music volume
// tells n, the rest follows from it.
float volumeOf(long long n) {
  return static_cast<float>(n % 1000) / 1000.0f;
}
int controlOf(long long n) {
  return static_cast<int>(n % 2);
}
int languageOf(long long n) {
  return static_cast<int>(n % 3);
}
bool reducedOf(long long n) {
  return (n / 2) % 2 == 1;
}

Saves settingsSaves() {
  return {"settings",
          [](test::Harness& h) {
            Preferences::Transaction t(*h.prefs);
            h.prefs->setInt(stored_keys::isFirstRun, 0);
            h.prefs->setInt(stored_keys::settingsId, controlOf(0));
            h.prefs->setString(stored_keys::language, SettingsPanel::languageName(languageOf(0)));
            h.prefs->setFloat(stored_keys::musicVolume, volumeOf(0));
            h.prefs->setInt(stored_keys::reducedMotion, reducedOf(0) ? 1 : 0);
            ASSERT_TRUE(t.commit());
          },
          [](test::Harness& h, const std::function<void(long long)>& saved) {
            h.start(1);
            h.step();
            auto* panel = h.behaviour<SettingsPanel>();
            Slider* music = panel->sliderMusic.get()->slider();
            const long long stored =
                std::lround(h.prefs->getFloat(stored_keys::musicVolume) * 1000);
            for (long long n = (stored + 1) % 1000;; n = (n + 1) % 1000) {
              panel->stateSettingsControl = controlOf(n);
              panel->stateLanguage = languageOf(n);
              panel->reducedMotion = reducedOf(n);
              music->setValueWithoutNotify(volumeOf(n));
              panel->Save();
              saved(n);
            }
          },
          [](test::Harness& h, std::string& why) -> std::optional<long long> {
            const float volume = h.prefs->getFloat(stored_keys::musicVolume);
            const long long n = std::lround(volume * 1000);
            const int control = h.prefs->getInt(stored_keys::settingsId);
            const std::string language = h.prefs->getString(stored_keys::language);
            const bool reduced = h.prefs->getInt(stored_keys::reducedMotion) == 1;
            if (volume == volumeOf(n) && control == controlOf(n) &&
                language == SettingsPanel::languageName(languageOf(n)) && reduced == reducedOf(n))
              return n;
            why = "the volume of save " + std::to_string(n) + " with control " +
                  std::to_string(control) + ", language " + language + ", reduced motion " +
                  std::to_string(reduced);
            return std::nullopt;
          }};
}

// --- the child and the parent -----------------------------------------------------------

// The child: saves for ever (or `stopAfter` saves, then reports the calls made
// and ends), reporting each save on `out` as a line "<n> <calls so far>".
[[noreturn]] void saveForever(const Saves& saves, const fs::path& dir, int out, long long killAt,
                              long long stopAfter) {
  std::optional<test::WrappingVfs> killing;
  if (killAt >= 0) killing.emplace(killingAt(killAt));
  test::Harness h(1, dir);
  h.log.setSink([](std::string_view) {});
  long long made = 0;
  saves.loop(h, [&](long long n) {
    if (!test::reportLine(out, std::to_string(n) + " " + std::to_string(callsMade))) ::_exit(1);
    if (++made == stopAfter) ::_exit(0);
  });
  ::_exit(0);
}

// A child saving for ever (see saveForever), and what it reported.
struct Child {
  test::ReportingChild process;
  Child(const Saves& saves, const fs::path& dir, long long killAt, long long stopAfter)
      : process([&](int out) { saveForever(saves, dir, out, killAt, stopAfter); }) {}
  // Reads reports until `deadline`, the end of the pipe, or `enough` reports.
  void read(Clock::time_point deadline, std::size_t enough = SIZE_MAX) {
    process.read(deadline, enough);
  }
  // Kills the child (if it still runs) and reads what it reported; whether the kill ended it.
  bool end() { return process.end(); }
  // Save number and calls made by then, each save reported.
  std::vector<std::pair<long long, long long>> saved() const {
    std::vector<std::pair<long long, long long>> out;
    for (const std::string& line : process.lines()) {
      const auto space = line.find(' ');
      out.emplace_back(std::stoll(line.substr(0, space)), std::stoll(line.substr(space + 1)));
    }
    return out;
  }
};

class SavesCrash : public ::testing::TestWithParam<int> {
 protected:
  const Saves saves = GetParam() == 0 ? deathSaves() : settingsSaves();
  test::TempDir dir;
  long long next(long long n) const { return GetParam() == 0 ? n + 1 : (n + 1) % 1000; }

  long long stored(std::string& wrong) {
    test::Harness h(1, dir.path());
    std::string why;
    const auto n = saves.held(h, why);
    if (!n) wrong = "the store holds parts of two saves: " + why;
    if (!h.logLines.empty() && wrong.empty()) wrong = "logged: " + h.logLines.front();
    return n.value_or(-1);
  }
  // After a kill: the store holds the last save reported, or the one after it
  // (under way when the child died), whole.
  std::string check(long long before, const Child& c) {
    std::string wrong;
    const auto saved = c.saved();
    const long long last = saved.empty() ? before : saved.back().first;
    const long long held = stored(wrong);
    if (!wrong.empty()) return wrong;
    if (held != last && held != next(last))
      return "holds save " + std::to_string(held) + " after save " + std::to_string(last) +
             " had returned";
    return "";
  }
};

TEST_P(SavesCrash, KilledAtAnyMomentTheStoreHoldsOneSaveWhole) {
  {
    test::Harness h(1, dir.path());
    saves.seed(h);
  }
  std::string wrong;
  long long before = stored(wrong);
  ASSERT_EQ(wrong, "");

  // How long the opening and the first saves take, and the saves after the first.
  Clock::duration span{}, after{};
  for (int t = 0; t < 2; ++t) {
    const auto begun = Clock::now();
    Child c(saves, dir.path(), -1, 0);
    c.read(begun + std::chrono::seconds(20), 1);
    const auto first = Clock::now();
    c.read(begun + std::chrono::seconds(20), 6);
    span = std::max(span, Clock::now() - begun);
    after = std::max(after, Clock::now() - first);
    c.end();
    ASSERT_GE(c.saved().size(), 6u) << "the child made too few saves to measure";
    ASSERT_EQ(check(before, c), "");
    before = stored(wrong);
  }
  const auto us = [](Clock::duration d) {
    return std::chrono::duration_cast<std::chrono::microseconds>(d).count();
  };

  // Kills spread in time: half from the start, half once the first save has returned.
  std::mt19937 rng(20270103);
  const int spread = test::crashKills(200);
  int kills = 0, amid = 0;
  for (int run = 0; run < spread; ++run) {
    const bool amidSaves = run % 2 == 1;
    Child c(saves, dir.path(), -1, 0);
    ASSERT_TRUE(c.process.started());
    if (amidSaves) c.read(Clock::now() + std::chrono::seconds(20), 1);
    const auto delay = std::chrono::microseconds(
        std::uniform_int_distribution<long long>(0, us(amidSaves ? after : span))(rng));
    c.read(Clock::now() + delay);
    kills += c.end();
    amid += !c.saved().empty();
    ASSERT_EQ(check(before, c), "") << "after kill " << run;
    before = stored(wrong);
  }
  EXPECT_EQ(kills, spread);
  EXPECT_GE(amid, spread / 2);

  // Kills at each write and sync call: a reference run counts the calls of its
  // opening and of enough saves to give 220 of them, then each call in turn
  // is where a child dies.
  long long calls = 0;
  {
    Child c(saves, dir.path(), 0, 1000);
    c.read(Clock::now() + std::chrono::seconds(60), 1000);
    c.end();
    for (const auto& [n, made] : c.saved())
      if ((calls = made) >= 220) break;
    before = stored(wrong);
    ASSERT_EQ(wrong, "");
  }
  ASSERT_GE(calls, 220) << "the saves made too few write and sync calls";
  const long long step = test::kCrashDivisor;
  int placed = 0, placedKills = 0;
  for (long long at = 1; at <= calls; at += step) {
    Child c(saves, dir.path(), at, 1000);
    ASSERT_TRUE(c.process.started());
    c.read(Clock::now() + std::chrono::seconds(60), 1000);
    placedKills += c.end();
    ++placed;
    ASSERT_EQ(check(before, c), "") << "after the kill at call " << at;
    before = stored(wrong);
  }
  EXPECT_EQ(placedKills, placed);  // every call chosen was reached
  std::printf(
      "[ crash    ] %s saves: %d kills spread in time (%d after a save had returned), "
      "%d at write and sync calls (%lld calls in the reference run), each left one "
      "save whole\n",
      saves.name, kills, amid, placedKills, calls);
}

INSTANTIATE_TEST_SUITE_P(Saves, SavesCrash, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "Death" : "Settings"; });

}  // namespace
}  // namespace vortiga
