// Writes that have returned survive the process being killed at any moment.
// A child process writes entries in a loop and reports each key on a pipe once
// its set has returned; the parent kills it with SIGKILL at a random moment,
// then checks the file and that every reported write is there.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <random>
#include <string>

#include "platform/services/log.h"
#include "platform/services/sqlite_preferences.h"
#include "platform/services/sqlite_secure_store.h"
#include "support/harness.h"

namespace vortiga {
namespace {

namespace fs = std::filesystem;

// Keys are reused, so a crash in the middle of replacing a value is covered too.
constexpr int kKeys = 40;

std::string keyOf(int i) {
  return "k" + std::to_string(i % kKeys);
}
std::string valueOf(int run, int i) {
  // Values of varying length so that rows move between pages.
  return "run" + std::to_string(run) + "-write" + std::to_string(i) +
         std::string(i * 37 % 500, 'x');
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

struct Target {
  const char* name;
  int kills;
  // Opens the store at the path and returns a setter (the child's loop).
  std::function<void(const fs::path&, int run, int out)> writeForever;
  // Opens the store once and reads every key ("<missing>" for an absent one).
  std::function<std::map<std::string, std::string>(const fs::path&, Log&,
                                                   const std::vector<std::string>&)>
      readAll;
};

template <class Store, class Set>
void writeLoop(const fs::path& path, int run, int out, Set set) {
  Log log;
  log.setQuiet(true);
  Store store(path, log);
  for (int i = 0; i < 1000000; ++i) {
    set(store, keyOf(i), valueOf(run, i));
    const std::string line = std::to_string(i) + "\n";
    // One short write to a pipe is atomic: the parent never sees half a line.
    if (::write(out, line.data(), line.size()) != static_cast<ssize_t>(line.size())) break;
  }
}

const Target kTargets[] = {
    {"preferences", 200,
     [](const fs::path& p, int run, int out) {
       writeLoop<SqlitePreferences>(
           p, run, out, [](SqlitePreferences& s, const std::string& k, const std::string& v) {
             s.setString(k, v);
           });
     },
     [](const fs::path& p, Log& log, const std::vector<std::string>& keys) {
       SqlitePreferences store(p, log);
       std::map<std::string, std::string> out;
       for (const auto& k : keys) out[k] = store.getString(k, "<missing>");
       return out;
     }},
    {"secure", 100,
     [](const fs::path& p, int run, int out) {
       writeLoop<SqliteSecureStore>(
           p, run, out,
           [](SqliteSecureStore& s, const std::string& k, const std::string& v) { s.set(k, v); });
     },
     [](const fs::path& p, Log& log, const std::vector<std::string>& keys) {
       SqliteSecureStore store(p, log);
       std::map<std::string, std::string> out;
       for (const auto& k : keys) {
         const std::string v = store.get(k);
         out[k] = v.empty() ? "<missing>" : v;
       }
       return out;
     }},
};

// Reads whole lines from the pipe until `deadline` (or end of file), appending
// each reported write number.
void readLines(int fd, std::string& pending, std::vector<int>& done,
               std::chrono::steady_clock::time_point deadline, bool untilEof) {
  char buffer[4096];
  for (;;) {
    int waitMs = -1;
    if (!untilEof) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return;
      waitMs = static_cast<int>(left.count());
    }
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, waitMs) <= 0) return;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return;
    pending.append(buffer, static_cast<std::size_t>(n));
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
      done.push_back(std::stoi(pending.substr(0, end)));
      pending.erase(0, end + 1);
    }
  }
}

class Crash : public ::testing::TestWithParam<Target> {};

TEST_P(Crash, EveryReturnedWriteSurvivesSigkill) {
  const Target& target = GetParam();
  test::TempDir dir;
  const fs::path path = dir.path() / "store.sqlite";
  std::mt19937 rng(20240601);
  // What each key must hold: the value of the last write that returned, or of
  // the one write that was under way when the child died.
  std::map<std::string, std::pair<std::string, std::string>> expected;
  int kills = 0, writes = 0;
  for (int run = 0; run < target.kills; ++run) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      target.writeForever(path, run, fds[1]);
      ::_exit(0);
    }
    ::close(fds[1]);
    // Kill moments spread over opening the file (early) and over the writes.
    const auto delay = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 12000)(rng));
    std::string pending;
    std::vector<int> done;
    readLines(fds[0], pending, done, std::chrono::steady_clock::now() + delay, false);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    readLines(fds[0], pending, done, {}, true);
    ::close(fds[0]);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) ++kills;
    writes += static_cast<int>(done.size());

    const int next = done.empty() ? 0 : done.back() + 1;
    for (int i : done) expected[keyOf(i)] = {valueOf(run, i), valueOf(run, i)};
    if (auto it = expected.find(keyOf(next)); it != expected.end())
      it->second.second = valueOf(run, next);
    else
      expected[keyOf(next)] = {"<missing>", valueOf(run, next)};

    // A child killed before it made the file has written nothing.
    if (fs::exists(path))
      ASSERT_EQ(integrity(path), "ok") << "after kill " << run;
    else
      ASSERT_TRUE(done.empty());
    Log log;
    std::vector<std::string> lines;
    log.setSink([&](std::string_view l) { lines.emplace_back(l); });
    std::vector<std::string> keys;
    for (auto& entry : expected) keys.push_back(entry.first);
    const auto held = target.readAll(path, log, keys);
    for (auto& [key, allowed] : expected) {
      const std::string& got = held.at(key);
      ASSERT_TRUE(got == allowed.first || got == allowed.second)
          << "after kill " << run << ", " << key << " holds " << got.substr(0, 20);
      allowed = {got, got};  // whatever it holds now is what later runs must keep
    }
    ASSERT_TRUE(lines.empty()) << lines.front();
  }
  EXPECT_EQ(kills, target.kills);
  EXPECT_GT(writes, target.kills);  // the kills did land among the writes
  std::printf("[ crash    ] %s: %d kills, %d writes that had returned, all present\n", target.name,
              kills, writes);
}

INSTANTIATE_TEST_SUITE_P(Persistence, Crash, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vortiga
