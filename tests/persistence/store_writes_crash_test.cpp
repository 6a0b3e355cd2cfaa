// Writes that have returned survive the process being killed at any moment.
// A child process writes in a loop and reports each write on a pipe once it
// has returned; the parent kills it with SIGKILL at a random moment, then
// checks the files and that every reported write is there, and that nothing
// was set aside or logged. Four targets: the preferences store, the secure
// store, the backup record in it, and the device id's first creation.
//
// Half the kill moments are spread over the time the child takes to open its
// store and make its first writes; the other half wait for its first write to
// return and are spread over the time its next writes take. Both spans are
// measured once per target, so a slower build (the sanitizers) still kills amid
// writes, and a busy machine's slow opening cannot put nearly all kills before
// the first write. The normal build makes 1,050 kills in
// all; the sanitizer build a tenth of that. VORTIGA_CRASH_KILLS=N sets each
// target's count (for a long run).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <regex>
#include <string>

#include "persistence/icloud.h"
#include "persistence/safe.h"
#include "persistence/stored_keys.h"
#include "platform/services/device_id.h"
#include "platform/services/log.h"
#include "platform/services/memory_preferences.h"
#include "platform/services/random.h"
#include "platform/services/settings.h"
#include "platform/services/sqlite_preferences.h"
#include "platform/services/sqlite_secure_store.h"
#include "support/crash_kills.h"
#include "support/harness.h"
#include "support/reporting_child.h"

namespace vortiga {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The kills fall between the child's start and its sixth write.
constexpr std::size_t kTrialWrites = 6;

// One reported write: its number and what the child saw (the device id).
struct Report {
  int index;
  std::string payload;
};

// The reports of a run: lines "<index> [payload]".
std::vector<Report> reportsOf(const std::vector<std::string>& lines) {
  std::vector<Report> out;
  for (const std::string& line : lines) {
    const auto space = line.find(' ');
    out.push_back({std::stoi(line.substr(0, space)),
                   space == std::string::npos ? "" : line.substr(space + 1)});
  }
  return out;
}

bool report(int out, int i, const std::string& payload = {}) {
  return test::reportLine(out, std::to_string(i) + (payload.empty() ? "" : " " + payload));
}

// Opened read-write, as the game opens it, so that a -wal left by the child is recovered.
std::string integrity(const fs::path& path) {
  sqlite3* db = nullptr;
  std::string verdict;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &q, nullptr) == SQLITE_OK &&
        sqlite3_step(q) == SQLITE_ROW)
      verdict = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
    else
      verdict = sqlite3_errmsg(db);
    sqlite3_finalize(q);
  } else {
    verdict = "cannot open";
  }
  sqlite3_close(db);
  return verdict;
}

std::vector<std::string> setAside(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.path().filename().string().find(".damaged-") != std::string::npos)
      out.push_back(e.path().string());
  return out;
}

// A target: the child's loop, and the parent's check after each kill. The
// check gets the writes reported in this run and says what is wrong (empty
// when all is well).
struct Target {
  const char* name;
  int kills;
  std::function<void(const fs::path& dir, int run, int out)> writeForever;
  std::function<std::string(const fs::path& dir, int run, const std::vector<Report>& done)> check;
};

// --- the stores of entries by key ------------------------------------------------

// What each key must hold: the value of the last write that returned, or of the
// one write that was under way when the child died.
using Expected = std::map<std::string, std::pair<std::string, std::string>>;

struct KeyedStore {
  int keys;  // keys are reused, so a crash while replacing a value is covered too
  std::function<std::string(int run, int i)> value;
  std::function<void(const fs::path&, Log&, int out, int run, int keys,
                     const std::function<std::string(int, int)>& value)>
      loop;
  // Opens the store once and reads every key ("<missing>" for an absent one).
  std::function<std::map<std::string, std::string>(const fs::path&, Log&,
                                                   const std::vector<std::string>&)>
      readAll;
  // Whatever a key holds must also be this (a backup record that parses).
  std::function<bool(const std::string&)> wellFormed = [](const std::string&) { return true; };
};

std::string keyOf(int i, int keys) {
  return "k" + std::to_string(i % keys);
}

Target keyedTarget(const char* name, int kills, KeyedStore s) {
  auto expected = std::make_shared<Expected>();
  const auto path = [](const fs::path& dir) { return dir / "store.sqlite"; };
  return {name, kills,
          [s, path](const fs::path& dir, int run, int out) {
            Log log;
            log.setQuiet(true);
            s.loop(path(dir), log, out, run, s.keys, s.value);
          },
          [s, path, expected](const fs::path& dir, int run, const std::vector<Report>& done) {
            const int next = done.empty() ? 0 : done.back().index + 1;
            for (const Report& r : done) {
              const std::string v = s.value(run, r.index);
              (*expected)[keyOf(r.index, s.keys)] = {v, v};
            }
            const std::string under = s.value(run, next);
            if (auto it = expected->find(keyOf(next, s.keys)); it != expected->end())
              it->second.second = under;
            else
              (*expected)[keyOf(next, s.keys)] = {"<missing>", under};
            // A child killed before it made the file has written nothing.
            if (!fs::exists(path(dir)))
              return done.empty() ? std::string() : std::string("the file is gone");
            if (const std::string v = integrity(path(dir)); v != "ok") return "integrity: " + v;
            Log log;
            std::vector<std::string> lines;
            log.setSink([&](std::string_view l) { lines.emplace_back(l); });
            std::vector<std::string> keys;
            for (auto& entry : *expected) keys.push_back(entry.first);
            const auto held = s.readAll(path(dir), log, keys);
            for (auto& [key, allowed] : *expected) {
              const std::string& got = held.at(key);
              if (got != allowed.first && got != allowed.second)
                return key + " holds " + got.substr(0, 40);
              if (got != "<missing>" && !s.wellFormed(got)) return key + " is not well formed";
              allowed = {got, got};  // whatever it holds now is what later runs must keep
            }
            if (!lines.empty()) return "logged: " + lines.front();
            return std::string();
          }};
}

template <class Store, class Set>
void writeLoop(const fs::path& path, Log& log, int out, int run, int keys,
               const std::function<std::string(int, int)>& value, Set set) {
  Store store(path, log);
  for (int i = 0; i < 1000000; ++i) {
    set(store, keyOf(i, keys), value(run, i));
    if (!report(out, i)) break;
  }
}

// Values of varying length so that rows move between pages.
std::string plainValue(int run, int i) {
  return "run" + std::to_string(run) + "-write" + std::to_string(i) +
         std::string(i * 37 % 500, 'x');
}

std::map<std::string, std::string> readSecure(const fs::path& p, Log& log,
                                              const std::vector<std::string>& keys) {
  SqliteSecureStore store(p, log);
  std::map<std::string, std::string> out;
  for (const auto& k : keys) {
    const std::string v = store.get(k);
    out[k] = v.empty() ? "<missing>" : v;
  }
  return out;
}

void secureLoop(const fs::path& p, Log& log, int out, int run, int keys,
                const std::function<std::string(int, int)>& value) {
  writeLoop<SqliteSecureStore>(
      p, log, out, run, keys, value,
      [](SqliteSecureStore& s, const std::string& k, const std::string& v) { s.set(k, v); });
}

// --- the device id's first creation --------------------------------------------------

// Each write is the first launch in a fresh data directory, with no machine id:
// a new random id is chosen and kept. After a kill, every reported id is the
// one kept, and the launch under way left either its id or nothing (its
// temporary file is gone at the next start, and a next launch keeps one id).
Target deviceIdTarget(int kills) {
  const auto dataOf = [](const fs::path& dir, int run, int i) {
    return dir / ("run" + std::to_string(run)) / ("d" + std::to_string(i));
  };
  return {"deviceId", kills,
          [dataOf](const fs::path& dir, int run, int out) {
            Log log;
            log.setQuiet(true);
            for (int i = 0; i < 1000000; ++i)
              if (!report(out, i, deviceId(dataOf(dir, run, i), log, dir / "no-machine-id"))) break;
          },
          [dataOf](const fs::path& dir, int run, const std::vector<Report>& done) {
            Log log;
            std::vector<std::string> lines;
            log.setSink([&](std::string_view l) { lines.emplace_back(l); });
            const std::regex form("[0-9a-f]{32}");
            for (const Report& r : done)
              if (deviceId(dataOf(dir, run, r.index), log, dir / "no-machine-id") != r.payload)
                return "the id of launch " + std::to_string(r.index) + " changed";
            const auto under = dataOf(dir, run, done.empty() ? 0 : done.back().index + 1);
            if (fs::exists(under)) {
              const std::string id = deviceId(under, log, dir / "no-machine-id");
              if (!std::regex_match(id, form)) return "a malformed id: " + id;
              if (deviceId(under, log, dir / "no-machine-id") != id)
                return std::string("the id is not kept");
              for (const auto& e : fs::directory_iterator(under))
                if (e.path().filename() != "device-id")
                  return "left behind: " + e.path().filename().string();
            }
            if (!lines.empty()) return "logged: " + lines.front();
            fs::remove_all(dir / ("run" + std::to_string(run)));
            return std::string();
          }};
}

std::vector<Target> targets() {
  std::vector<Target> out;
  out.push_back(keyedTarget("preferences", test::crashKills(400),
                            {40, plainValue,
                             [](const fs::path& p, Log& log, int o, int run, int keys,
                                const std::function<std::string(int, int)>& value) {
                               writeLoop<SqlitePreferences>(
                                   p, log, o, run, keys, value,
                                   [](SqlitePreferences& s, const std::string& k,
                                      const std::string& v) { s.setString(k, v); });
                             },
                             [](const fs::path& p, Log& log, const std::vector<std::string>& keys) {
                               SqlitePreferences store(p, log);
                               std::map<std::string, std::string> out;
                               for (const auto& k : keys) out[k] = store.getString(k, "<missing>");
                               return out;
                             }}));
  out.push_back(
      keyedTarget("secure", test::crashKills(250), {40, plainValue, secureLoop, readSecure}));
  // The backup record as iCloud.Save writes it: one JSON record under its key.
  KeyedStore backup{
      1,
      [](int run, int i) {
        UserData d;
        d.score = std::to_string(run * 100000 + i);
        d.keyscount = std::to_string(i % 7);
        return d.toJson();
      },
      [](const fs::path& p, Log& log, int o, int run, int,
         const std::function<std::string(int, int)>& value) {
        SqliteSecureStore store(p, log);
        for (int i = 0; i < 1000000; ++i) {
          store.set(stored_keys::backupRecord, value(run, i));
          if (!report(o, i)) break;
        }
      },
      [](const fs::path& p, Log& log, const std::vector<std::string>&) {
        const std::string v = SqliteSecureStore(p, log).get(stored_keys::backupRecord);
        return std::map<std::string, std::string>{{keyOf(0, 1), v.empty() ? "<missing>" : v}};
      },
      [](const std::string& v) {
        // A record that a restore would take (its flag strings must be storable).
        MemoryPreferences prefs;
        Random random(1);
        Settings settings;
        settings.setUseEnvironment(false);
        Log log;
        SPlayerPrefs::Scope scope(prefs, random, settings, "crash-test", log);
        return UserData::fromJson(v).has_value();
      }};
  out.push_back(keyedTarget("backup", test::crashKills(200), backup));
  out.push_back(deviceIdTarget(test::crashKills(200)));
  return out;
}

// The child: the target's writes for ever, reported on the pipe.
std::function<void(int)> writer(const Target& target, const fs::path& dir, int run) {
  return [&target, dir, run](int out) { target.writeForever(dir, run, out); };
}

class Crash : public ::testing::TestWithParam<int> {};

TEST_P(Crash, EveryReturnedWriteSurvivesSigkill) {
  const Target target = targets()[static_cast<std::size_t>(GetParam())];
  test::TempDir dir;

  // How long the child takes to open its store and make its first writes: the kills
  // fall in that span. The longest of a few trials (the first makes the store, the
  // others open it again, as most runs below do), so that one quick moment of a
  // busy machine does not put most kills before the first write.
  // And how long the writes after the first take.
  Clock::duration span{}, after{};
  {
    test::TempDir trial;
    for (int t = 0; t < 3; ++t) {
      const auto begun = Clock::now();
      test::ReportingChild child(writer(target, trial.path(), t));
      ASSERT_TRUE(child.started());
      child.read(begun + std::chrono::seconds(20), 1);
      const auto first = Clock::now();
      child.read(begun + std::chrono::seconds(20), kTrialWrites);
      span = std::max(span, Clock::now() - begun);
      after = std::max(after, Clock::now() - first);
      ASSERT_GE(child.lines().size(), kTrialWrites) << "the child made too few writes to measure";
    }
  }
  auto us = [](Clock::duration d) {
    return static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(d).count());
  };
  const long long spanUs = us(span), afterUs = us(after);
  std::printf(
      "[ crash    ] %s: opening and %zu writes take %lld us, the writes after the first %lld us\n",
      target.name, kTrialWrites, spanUs, afterUs);

  std::mt19937 rng(20240601);
  int kills = 0, writes = 0, amid = 0;  // amid: kills after a write had returned
  for (int run = 0; run < target.kills; ++run) {
    test::ReportingChild child(writer(target, dir.path(), run));
    ASSERT_TRUE(child.started());
    // Even runs: from the start; odd runs: once the first write has returned.
    const bool amidWrites = run % 2 == 1;
    const auto delay = std::chrono::microseconds(
        std::uniform_int_distribution<long long>(0, amidWrites ? afterUs : spanUs)(rng));
    if (amidWrites) child.read(Clock::now() + std::chrono::seconds(20), 1);
    child.read(Clock::now() + delay);
    if (child.end()) ++kills;
    const std::vector<Report> done = reportsOf(child.lines());
    writes += static_cast<int>(done.size());
    if (!done.empty()) ++amid;
    const std::string wrong = target.check(dir.path(), run, done);
    ASSERT_EQ(wrong, "") << "after kill " << run;
  }
  EXPECT_EQ(setAside(dir.path()), std::vector<std::string>{});
  EXPECT_EQ(kills, target.kills);
  EXPECT_GE(amid, target.kills / 2);  // the kills did land among the writes
  std::printf(
      "[ crash    ] %s: %d kills (%d after a write had returned), %d writes that had returned, all "
      "present, none set aside\n",
      target.name, kills, amid, writes);
}

INSTANTIATE_TEST_SUITE_P(Persistence, Crash, ::testing::Range(0, 4), [](const auto& info) {
  return std::string(targets()[static_cast<std::size_t>(info.param)].name);
});

}  // namespace
}  // namespace vortiga
