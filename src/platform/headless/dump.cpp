/*
 * Gathers the engine's scene, clock, objects, behaviours and preferences into one JSON tree and
 * returns it as indented text. Behaviours and the caller's extra values describe themselves
 * through the FieldSink interface, and the sink here files each value under its name in whichever
 * JSON object it was given. The library's default object type sorts its keys, so the text does not
 * depend on the order in which fields are written.
 */
#include <nlohmann/json.hpp>

#include "platform/engine/behaviour.h"
#include "platform/headless/headless.h"
#include "platform/services/preferences.h"

namespace vortiga {

namespace {
nlohmann::json vec(Vec3 v) {
  return nlohmann::json::array({v.x, v.y, v.z});
}

// Writes straight into the JSON object it was given, which must outlive the sink. A name written
// twice keeps the later value.
class JsonSink : public FieldSink {
 public:
  explicit JsonSink(nlohmann::json& j) : j_(j) {}
  void field(std::string_view n, bool v) override { j_[std::string(n)] = v; }
  void field(std::string_view n, int v) override { j_[std::string(n)] = v; }
  // JSON numbers are held as doubles, so a float shows its widened value: 0.1f comes out as
  // 0.10000000149011612. NaN and infinity come out as null.
  void field(std::string_view n, float v) override { j_[std::string(n)] = v; }
  void field(std::string_view n, double v) override { j_[std::string(n)] = v; }
  void field(std::string_view n, std::string_view v) override {
    j_[std::string(n)] = std::string(v);
  }
  void field(std::string_view n, Vec3 v) override { j_[std::string(n)] = vec(v); }
  void field(std::string_view n, Quat q) override {
    j_[std::string(n)] = nlohmann::json::array({q.x, q.y, q.z, q.w});
  }
  void field(std::string_view n, Color c) override {
    j_[std::string(n)] = nlohmann::json::array({c.r, c.g, c.b, c.a});
  }
  void field(std::string_view n, const GameObject* o) override {
    // An object is named rather than expanded, so objects that refer to each other cannot recurse.
    // No object gives null, which stays distinct from an empty name.
    j_[std::string(n)] = o ? nlohmann::json(o->name()) : nlohmann::json(nullptr);
  }
  void field(std::string_view n, const std::vector<const GameObject*>& v) override {
    auto a = nlohmann::json::array();
    for (auto* o : v) a.push_back(o ? nlohmann::json(o->name()) : nlohmann::json(nullptr));
    j_[std::string(n)] = a;
  }

 private:
  nlohmann::json& j_;
};
}  // namespace

std::string dumpState(Engine& engine, const std::function<void(FieldSink&)>& extra) {
  nlohmann::json j;
  Scene* s = engine.scene();
  j["scene"] = s ? s->buildIndex() : -1;
  j["sceneName"] = s ? s->name() : "";
  j["frame"] = engine.time().frameCount + 1;
  j["time"] = engine.time().time;
  j["timeScale"] = engine.time().timeScale;
  // Runs before the objects and preferences are stored, so an extra field called "objects" or
  // "prefs" is replaced below, while one called "scene" or "time" replaces the value above.
  if (extra) {
    JsonSink top(j);
    extra(top);
  }
  // Made as an array up front, so with no scene the result holds [] and not null.
  auto objects = nlohmann::json::array();
  if (s) {
    for (GameObject* o : s->objects()) {
      nlohmann::json jo;
      jo["name"] = o->name();
      jo["tag"] = o->tag();
      jo["active"] = o->activeInHierarchy();
      jo["position"] = vec(o->transform().position());
      auto behaviours = nlohmann::json::object();
      for (auto& b : o->behaviours()) {
        nlohmann::json fields = nlohmann::json::object();
        JsonSink sink(fields);
        b->fields(sink);
        behaviours[b->typeName()] = fields;
      }
      jo["behaviours"] = behaviours;
      if (auto* l = o->label()) jo["text"] = l->text;
      objects.push_back(std::move(jo));
    }
  }
  j["objects"] = objects;
  auto prefs = nlohmann::json::object();
  if (auto* p = engine.services().prefs) {
    for (auto& e : p->entries()) {
      switch (e.kind) {
        case Preferences::Kind::Int:
          // A stored number that does not fit keeps its type but has a null value, so a reader can
          // tell it from a missing entry.
          prefs[e.key] = {{"type", "int"},
                          {"value", e.fits ? nlohmann::json(e.intValue) : nlohmann::json()}};
          break;
        case Preferences::Kind::Float:
          prefs[e.key] = {{"type", "float"},
                          {"value", e.fits ? nlohmann::json(e.floatValue) : nlohmann::json()}};
          break;
        case Preferences::Kind::String:
          prefs[e.key] = {{"type", "string"}, {"value", e.stringValue}};
          break;
      }
    }
  }
  j["prefs"] = prefs;
  // Texts read from the store may be any bytes: ones that are not UTF-8 are replaced, not thrown
  // on.
  return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace vortiga
