// The command line, run as a player or a script would run it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>

#include "persistence/stored_keys.h"
#include "platform/services/data_lock.h"
#include "support/files.h"
#include "support/harness.h"

namespace vortiga {
namespace {

struct Result {
  int status;
  std::string err;
};

Result run(const std::string& args, const std::filesystem::path& dir) {
  const auto errFile = dir / "stderr.txt";
  const std::string cmd =
      std::string(VORTIGA_BINARY) + " " + args + " 2> '" + errFile.string() + "' > /dev/null";
  const int raw = std::system(cmd.c_str());
  std::string said = test::fileText(errFile);
  std::filesystem::remove(errFile);
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, std::move(said)};
}

// A stored integer, read as another process would (nothing when there is none).
std::optional<int> storedInt(const std::filesystem::path& data, std::string_view key) {
  sqlite3* db = nullptr;
  std::optional<int> out;
  if (sqlite3_open_v2((data / "prefs.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
      SQLITE_OK) {
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?", -1, &q, nullptr) ==
        SQLITE_OK) {
      sqlite3_bind_text(q, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      if (sqlite3_step(q) == SQLITE_ROW) out = sqlite3_column_int(q, 0);
    }
    sqlite3_finalize(q);
  }
  sqlite3_close(db);
  return out;
}

// A launch kept running in the background on a data folder: the headless game
// for ever (until it is ended), started through the shell as a player would.
struct Running {
  pid_t pid = -1;
  Running(const std::filesystem::path& data, const std::filesystem::path& err) {
    pid = ::fork();
    if (pid == 0) {
      const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd >= 0) ::dup2(fd, 2);
      ::execl(VORTIGA_BINARY, VORTIGA_BINARY, "--headless", "--frames", "1000000000000",
              "--data-dir", data.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  // Waits until the game has opened the play field (its first launch writes
  // "is_first_run" = 0 there): by then it holds the folder.
  bool playing(const std::filesystem::path& data) {
    for (int i = 0; i < 3000; ++i) {
      if (storedInt(data, stored_keys::isFirstRun) == 0) return true;
      ::usleep(10000);
    }
    return false;
  }
  // Sends `signal` and gives the status it ended with.
  int end(int signal) {
    ::kill(pid, signal);
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = -1;
    return status;
  }
  ~Running() {
    if (pid > 0) end(SIGKILL);
  }
};

// One game per data folder: a second launch on it is refused before it writes
// anything, and the lock goes with its holder, however that ends.
TEST(CommandLine, ASecondLaunchOnOneDataFolderIsRefusedUntilTheFirstHasEnded) {
  test::TempDir tmp;
  const auto data = tmp.path() / "data";
  const std::string dd = " --data-dir '" + data.string() + "'";
  {
    // Held by another process (this one): the launch writes nothing at all.
    DataLock held(data);
    ASSERT_EQ(held.state(), DataLock::State::held);
    const Result r =
        run("--headless --seconds 1 --dump-state '" + (tmp.path() / "d.json").string() + "'" + dd,
            tmp.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("already running on the data folder"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(tmp.path() / "d.json"));
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(data))
      files.push_back(e.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"lock"});
  }
  Running first(data, tmp.path() / "first.txt");
  ASSERT_TRUE(first.playing(data)) << test::fileText(tmp.path() / "first.txt");
  const Result second = run("--headless --seconds 1" + dd, tmp.path());
  EXPECT_EQ(second.status, 1);
  EXPECT_NE(second.err.find("already running"), std::string::npos) << second.err;
  // Killed, it leaves the lock to the system, which lets it go.
  EXPECT_TRUE(WIFSIGNALED(first.end(SIGKILL)));
  const Result next = run("--headless --seconds 1" + dd, tmp.path());
  EXPECT_EQ(next.status, 0) << next.err;
  EXPECT_EQ(next.err, "");
}

// A closed terminal, a stop and an interrupt each end the game as quitting
// does: the play field closes and stores the run's progress.
TEST(CommandLine, HangUpTermAndInterruptCloseTheGameWithItsSaves) {
  for (int signal : {SIGHUP, SIGTERM, SIGINT}) {
    test::TempDir tmp;
    const auto data = tmp.path() / "data";
    Running game(data, tmp.path() / "err.txt");
    ASSERT_TRUE(game.playing(data)) << test::fileText(tmp.path() / "err.txt");
    EXPECT_FALSE(storedInt(data, stored_keys::lvl).has_value());
    const int status = game.end(signal);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "signal " << signal;
    EXPECT_EQ(storedInt(data, stored_keys::lvl), 1)
        << "signal " << signal;  // stored as the field closed
  }
}

// Pairs each bad command line with a text its error must contain. The refusal has to come before
// the first write, so the data folder must still be missing after every run.
TEST(CommandLine, BadInputEndsWithStatusTwoAndWritesNothing) {
  test::TempDir tmp;
  // Only named here, never created: if it exists after a run, the game made it.
  const auto data = tmp.path() / "data";
  { std::ofstream(tmp.path() / "bad.txt") << "frame 1 touch began 1 2\nframe 2 fly away\n"; }
  const std::string dd = " --data-dir '" + data.string() + "'";
  struct Case {
    std::string args, mention;
  } cases[] = {
      {"--headless --bogus" + dd, "--bogus"},
      {"--headless --seconds abc" + dd, "--seconds"},
      {"--headless --frames" + dd, "--frames"},
      {"--headless --script '" + (tmp.path() / "bad.txt").string() + "'" + dd, "line 2"},
      {"--headless --script /nonexistent/script.txt" + dd, "script"},
      {"--headless --data-dir '" + (tmp.path() / "bad.txt").string() + "'", "not a directory"},
      {"--screenshot x.png --seconds 3" + dd, "--after"},
      {"--screenshot x.png --dump-state d.json" + dd, "--dump-state"},
  };
  for (auto& c : cases) {
    const Result r = run(c.args, tmp.path());
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_NE(r.err.find(c.mention), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(data)) << c.args;
  }
  EXPECT_EQ(run("--help", tmp.path()).status, 0);
}

// Hostile or mistaken command lines and scripts: each is refused with status 2
// before the data directory is touched, with a message naming the trouble.
TEST(CommandLine, ValuesThatCannotBeRunAreRefusedBeforeTheRun) {
  test::TempDir tmp;
  const auto data = tmp.path() / "data";
  const std::string dd = " --data-dir '" + data.string() + "'";
  auto script = [&](const std::string& name, const std::string& text) {
    std::ofstream(tmp.path() / name, std::ios::binary) << text;
    return " --script '" + (tmp.path() / name).string() + "'";
  };
  const auto fifo = tmp.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string control = std::string("frame 1 press \x01\"") + std::string(200, 'A') + "\n";
  struct Case {
    std::string args, mention;
  } cases[] = {
      // Frame numbers that do not fit.
      {"--headless --seconds 2e17" + dd, "--seconds"},
      {"--headless --seconds 1e300" + dd, "--seconds"},
      {"--headless --frames 99999999999999999999" + dd, "--frames"},
      {"--screenshot x.png --after 1e300" + dd, "--after"},
      {"--headless" + script("t.txt", "time 1e300 quit\n") + dd, "line 1"},
      {"--headless" + script("f.txt", "frame 9223372036854775808 quit\n") + dd, "line 1"},
      // Numbers finite as doubles but not as the floats the game keeps.
      {"--headless" + script("y.txt", "frame 1 touch began 300 1e39\n") + dd, "line 1"},
      {"--headless" + script("z.txt", "frame 1 tilt 0 -1e39\n") + dd, "line 1"},
      // Scripts that are not regular files of a bounded size and line length.
      {"--headless --script '" + tmp.path().string() + "'" + dd, "regular file"},
      {"--headless --script /dev/zero" + dd, "regular file"},
      {"--headless --script '" + fifo.string() + "'" + dd, "regular file"},
      {"--headless" + script("long.txt", "frame 1 press " + std::string(5000, 'x') + "\n") + dd,
       "at most 4096"},
      // Outputs that cannot be written, and empty paths.
      {"--headless --dump-state '" + tmp.path().string() + "'" + dd, "folder"},
      {"--headless --dump-state /nonexistent/d.json" + dd, "does not exist"},
      {"--headless --data-dir ''", "--data-dir"},
      {"--headless --dump-state ''" + dd, "--dump-state"},
  };
  for (auto& c : cases) {
    const Result r = run(c.args, tmp.path());
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_NE(r.err.find(c.mention), std::string::npos) << c.args << ": " << r.err;
    EXPECT_FALSE(std::filesystem::exists(data)) << c.args;
  }

  // A bad line is quoted short and escaped: no control byte reaches the terminal.
  const Result bad = run("--headless" + script("c.txt", "frame x" + control) + dd, tmp.path());
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("\\x01\\x22AAA"), std::string::npos) << bad.err;
  EXPECT_EQ(bad.err.find('\x01'), std::string::npos);
  EXPECT_LT(bad.err.size(), 300u) << bad.err;
}

TEST(CommandLine, AStoreHoldingValuesTheGameNeverWritesStillRunsAndDumps) {
  test::TempDir tmp;
  const auto data = tmp.path() / "data";
  std::filesystem::create_directories(data);
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data / "prefs.sqlite").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(db,
                     "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL"
                     " CHECK(kind IN (0, 1, 2)), value);"
                     "INSERT INTO prefs VALUES ('is_first_run', 0, 4294967297),"
                     " ('settingsId', 0, 99999999999999), ('language', 2, CAST(X'FFFE41' AS TEXT))",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
  }
  const auto dump = tmp.path() / "d.json";
  const Result r = run("--headless --seconds 1 --data-dir '" + data.string() + "' --dump-state '" +
                           dump.string() + "'",
                       tmp.path());
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string text = test::fileText(dump);
  EXPECT_NE(text.find("\"scene\": 1"), std::string::npos);  // launched before: the menu
  EXPECT_NE(text.find("\"isFirstRun\": false"), std::string::npos);
}

TEST(CommandLine, AnOutputThatFailsToWriteIsAnError) {
  test::TempDir tmp;
  const std::string dd = " --data-dir '" + (tmp.path() / "data").string() + "'";
  const Result dump = run("--headless --frames 2 --dump-state /dev/full" + dd, tmp.path());
  EXPECT_EQ(dump.status, 1);
  EXPECT_NE(dump.err.find("/dev/full"), std::string::npos) << dump.err;
  const int help =
      std::system((std::string(VORTIGA_BINARY) + " --help > /dev/full 2>/dev/null").c_str());
  EXPECT_TRUE(WIFEXITED(help) && WEXITSTATUS(help) == 1);
}

TEST(CommandLine, TheFirstLaunchPlaysTheTutorialAndTheSecondShowsTheMenu) {
  test::TempDir tmp;
  const std::string base =
      "--headless --seconds 1 --data-dir '" + tmp.path().string() + "' --dump-state ";
  ASSERT_EQ(run(base + "'" + (tmp.path() / "one.json").string() + "'", tmp.path()).status, 0);
  ASSERT_EQ(run(base + "'" + (tmp.path() / "two.json").string() + "'", tmp.path()).status, 0);
  const std::string one = test::fileText(tmp.path() / "one.json"),
                    two = test::fileText(tmp.path() / "two.json");
  EXPECT_NE(one.find("\"scene\": 2"), std::string::npos);
  EXPECT_NE(one.find("\"isFirstRun\": true"), std::string::npos);
  EXPECT_NE(two.find("\"scene\": 1"), std::string::npos);
}

// A window run ends without closing its sound device (the process's end
// takes it): the stores keep what the run saved, and the exit is clean (the
// sanitizer build checks it for leaks too).
TEST(CommandLine, AWindowRunThatQuitsKeepsWhatItSaved) {
  test::TempDir tmp;
  const std::string dd = " --data-dir '" + tmp.path().string() + "'";
  std::ofstream(tmp.path() / "play.txt") << "time 1 touch began 300 360\n"
                                            "time 1.5 touch moved 300 600\n"
                                            "time 2 quit\n";
  const Result window =
      run("--script '" + (tmp.path() / "play.txt").string() + "'" + dd + " --seed 5", tmp.path());
  if (window.status != 0 && window.err.find("cannot open a window") != std::string::npos)
    GTEST_SKIP() << "no video driver here: " << window.err;
  ASSERT_EQ(window.status, 0) << window.err;
  const auto dump = tmp.path() / "after.json";
  ASSERT_EQ(
      run("--headless --frames 0 --dump-state '" + dump.string() + "'" + dd, tmp.path()).status, 0);
  const std::string after = test::fileText(dump);
  EXPECT_NE(after.find("\"isFirstRun\": false"), std::string::npos)
      << after;                                                    // the tutorial is done
  EXPECT_NE(after.find("\"score\""), std::string::npos) << after;  // and its score kept
}

TEST(CommandLine, TheSameSeedAndScriptGiveTheSameDump) {
  test::TempDir tmp;
  {
    std::ofstream(tmp.path() / "play.txt") << "frame 5 touch began 300 360\n"
                                              "frame 6 touch moved 300 600\n"
                                              "time 1 touch ended 300 600\n"
                                              "time 3 press Debug\n"
                                              "time 4 press Again\n";
  }
  std::string dumps[2];
  for (int i = 0; i < 2; ++i) {
    const auto dir = tmp.path() / ("run" + std::to_string(i));
    const auto dump = tmp.path() / ("d" + std::to_string(i) + ".json");
    ASSERT_EQ(
        run("--headless --debug --seed 7 --seconds 8 --data-dir '" + dir.string() + "' --script '" +
                (tmp.path() / "play.txt").string() + "' --dump-state '" + dump.string() + "'",
            tmp.path())
            .status,
        0);
    dumps[i] = test::fileText(dump);
  }
  EXPECT_FALSE(dumps[0].empty());
  EXPECT_EQ(dumps[0], dumps[1]);
}

}  // namespace
}  // namespace vortiga
