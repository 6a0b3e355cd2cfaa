// The layering guard: the tree as it stands passes, and each kind of include
// against the layering, or a game's name written in the platform, fails it
// with a line naming the file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>

#include "support/files.h"
#include "support/harness.h"

namespace vortiga {
namespace {

namespace fs = std::filesystem;

// Runs the layering script through the shell over a source tree and judges it by its exit status
// and what it writes to its error stream. One test hands it the real tree; the other two build a
// small tree in a temporary directory for each case, with one offending line in it. check ties
// them together, turning a tree into a Result, and a failing case must give status 1 and name the
// offending file by its path from src.
struct Result {
  int status;
  std::string err;
};

// Only the error stream is kept, in err.txt under scratch, and it is read once the command has
// ended. The single quotes keep a path with spaces in one piece. A command that did not exit
// normally gives -1, which matches neither the 0 nor the 1 the tests expect.
Result check(const fs::path& root, const fs::path& scratch) {
  const fs::path err = scratch / "err.txt";
  const std::string cmd = "bash '" + std::string(VORTIGA_SOURCE_DIR) +
                          "/scripts/check_layers.sh' '" + root.string() + "' 2> '" + err.string() +
                          "'";
  const int raw = std::system(cmd.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, test::fileText(err)};
}

TEST(Layering, TheTreePasses) {
  test::TempDir scratch;
  // A scratch directory apart from the root keeps err.txt out of the real source tree.
  const Result r = check(VORTIGA_SOURCE_DIR, scratch.path());
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST(Layering, EachIncludeAgainstItFailsNamingTheFile) {
  // The file is relative to src, and the include is written as it stands on the file's second
  // line. The row with spaces around the hash holds the script to that spelling too.
  struct Case {
    const char* file;
    const char* include;
  } cases[] = {
      {"hazards/enemy.cpp", "#include <box2d/b2_world.h>"},
      {"core/score.cpp", "#include <sqlite3.h>"},
      {"scenes/boot.cpp", "  #  include <SDL.h>"},
      {"persistence/safe.cpp", "#include <nettle/md5.h>"},
      {"platform/engine/scene.cpp", "#include \"core/score.h\""},
      {"platform/headless/dump.cpp", "#include \"scenes/scenes.h\""},
      {"platform/services/synth.cpp", "#include \"platform/engine/engine.h\""},
      {"core/event_manager.cpp", "#include \"presentation/language.h\""},
      {"player/player.h", "#include \"hazards/enemy.h\""},
      {"player/controller_character.cpp", "#include \"skills/key.h\""},
      {"hazards/enemy.cpp", "#include \"scenes/boot.h\""},
      {"scenes/boot.cpp", "#include \"app/options.h\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // A new tree for each case, so an offending file from an earlier row cannot make a later one
    // fail.
    test::TempDir tree;
    fs::create_directories(tree.path() / "src" / fs::path(c.file).parent_path());
    // A sound neighbour, so only the one include is against the layering.
    {
      std::ofstream(tree.path() / "src/core/fine.cpp") << "#include \"platform/engine/scene.h\"\n";
    }
    { std::ofstream(tree.path() / "src" / c.file) << "#include <vector>\n" << c.include << "\n"; }
    const Result r = check(tree.path(), tree.path());
    // Exactly 1, not just any failure: bash gives 127 when it cannot find the script, and that
    // must not pass for a finding.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(std::string("src/") + c.file), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("fine.cpp"), std::string::npos) << r.err;
  }
}

TEST(Layering, ThePlatformWritesNoControlTagOrSceneOfTheGame) {
  struct Case {
    const char* file;
    const char* line;
  } cases[] = {
      {"platform/sdl/focus.cpp", "bool p(Engine& e) { return e.pressControl(\"Resume\"); }"},
      {"platform/sdl/pointer_input.cpp", "bool f(const Scene& s) { return s.buildIndex() == 2; }"},
      {"platform/sdl/sdl_app.cpp", "bool g(const Scene& s) { return 2 != s.buildIndex(); }"},
      {"platform/engine/engine.cpp", "void h(Engine& e) { e.loadScene(1); }"},
      // A tag the game sets, and a name it gives a control, as text anywhere.
      {"platform/sdl/sdl_app.cpp", "const char* kCloud = \"Player\";"},
      {"platform/headless/script.cpp", "auto* o = scene.find(\"Again\");"},
  };
  for (const Case& c : cases) {
    // Traced by its line, as platform/sdl/sdl_app.cpp stands in two rows.
    SCOPED_TRACE(c.line);
    test::TempDir tree;
    fs::create_directories(tree.path() / "src/scenes");
    fs::create_directories(tree.path() / "src" / fs::path(c.file).parent_path());
    {
      // Gives the last two rows their names: "Player" as a tag and "Again" as a button. "Resume"
      // is not in it, so the first row has to fail for the pressControl call itself.
      std::ofstream(tree.path() / "src/scenes/field.cpp")
          << "void build(Scene& s) {\n  s.createObject(\"Cloud\").setTag(\"Player\");\n"
             "  ui::button(s, \"Again\", rect);\n}\n";
    }
    // Sound neighbours: a comment may name them, and other text is no name.
    {
      std::ofstream(tree.path() / "src/platform/sdl/fine.cpp")
          << "// Up and Down steer the \"Player\".\nauto at = svg.find(\"<svg\");\n";
    }
    { std::ofstream(tree.path() / "src" / c.file, std::ios::app) << c.line << "\n"; }
    const Result r = check(tree.path(), tree.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(std::string("src/") + c.file), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("fine.cpp"), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace vortiga
