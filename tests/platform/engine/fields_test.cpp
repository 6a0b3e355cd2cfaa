// A behaviour's field table (VORTIGA_FIELDS): what each kind of entry writes.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/harness.h"

namespace vortiga {
namespace {

// Writes each field as "name=value" in the order of the table.
class TextSink : public FieldSink {
 public:
  std::vector<std::string> lines;
  void field(std::string_view n, bool v) override { put(n, v ? "true" : "false"); }
  void field(std::string_view n, int v) override { put(n, std::to_string(v)); }
  // std::to_string prints six decimals, so an alpha of 0.5 comes out as "0.500000".
  void field(std::string_view n, float v) override { put(n, std::to_string(v)); }
  void field(std::string_view n, double v) override { put(n, std::to_string(v)); }
  void field(std::string_view n, std::string_view v) override {
    // The quotes tell text from an object's name: a prefab gives 'Rain', a game object plain A.
    put(n, "'" + std::string(v) + "'");
  }
  void field(std::string_view n, Vec3 v) override { put(n, std::to_string(v.x) + ","); }
  void field(std::string_view n, Quat v) override { put(n, std::to_string(v.w) + ","); }
  void field(std::string_view n, const GameObject* v) override { put(n, v ? v->name() : "null"); }
  void field(std::string_view n, const std::vector<const GameObject*>& v) override {
    std::string s;
    // Each element ends in a semicolon and an empty one still writes null, so {A, empty} gives
    // "A;null;" and places are kept.
    for (const GameObject* o : v) s += (o ? o->name() : "null") + ";";
    put(n, s);
  }
  void field(std::string_view n, Color v) override { put(n, std::to_string(v.a) + ","); }

 private:
  void put(std::string_view n, const std::string& v) { lines.push_back(std::string(n) + "=" + v); }
};

enum class Mood { Calm, Cross };

class Sample : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(Sample)
  int count = 3;
  // Cross is the second enumerator, so the table writes it as the number 1.
  Mood mood = Mood::Cross;
  ObjectRef target;
  std::vector<ObjectRef> targets;
  const Prefab* bolt = nullptr;
  std::vector<const Prefab*> bolts;
  RoutineHandle routine;
  std::optional<int> maybe;
  Color c{0, 0, 0, 0.5f};

 private:
  bool busy() const { return count > 2; }
  float alpha() const { return c.a; }

  // The order here is the order of the lines, which the test compares by index. busy and alpha are
  // functions, so their results are written; the pair in parentheses writes alpha() under the name
  // cAlpha.
  VORTIGA_FIELDS(Sample, count, mood, target, targets, bolt, bolts, routine, maybe, busy,
                 (cAlpha, alpha))
};

TEST(FieldTable, EachEntryWritesItsSourceUnderItsName) {
  test::Harness h;
  h.start(1);
  Scene& s = h.scene();
  GameObject& a = s.createObject("A");
  Sample& sample = s.createObject("Holder").addBehaviour<Sample>();
  s.finishBuild();
  const Prefab first{"Rain", {}}, second{"Snow", {}};
  sample.target = a;
  sample.targets = {ObjectRef(a), ObjectRef()};
  sample.bolt = &first;
  // The null in the middle leaves an empty name between two commas: 'Rain,,Snow'.
  sample.bolts = {&first, nullptr, &second};

  TextSink sink;
  sample.fields(sink);
  // Ten entries give nine lines, as maybe holds nothing yet; busy therefore sits at index 7.
  EXPECT_EQ(sink.lines, (std::vector<std::string>{
                            "count=3", "mood=1", "target=A", "targets=A;null;", "bolt='Rain'",
                            "bolts='Rain,,Snow'", "routine=false", "busy=true", "cAlpha=0.500000"}))
      << "an empty optional is left out";

  sample.maybe = 7;
  s.destroy(a);
  h.step();
  // The sink only appends: without this, indices 2 and 7 would still read the first pass.
  sink.lines.clear();
  sample.fields(sink);
  EXPECT_EQ(sink.lines[2], "target=null") << "a reference to a destroyed object";
  // Now that it has a value, maybe takes index 7 and moves busy to 8.
  EXPECT_EQ(sink.lines[7], "maybe=7");
}

}  // namespace
}  // namespace vortiga
