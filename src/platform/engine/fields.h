#pragma once
// A behaviour's fields as the state dump shows them, declared once in the
// class, after its members:
//
//   VORTIGA_FIELDS(Coins, coins, maxValue, Text)
//
// Each entry is a member, or a const member function taking nothing, shown
// under its own name. A value shown under a name that is not its source's
// (a worked-out value, a part of a member) is a pair (shown name, source):
//
//   VORTIGA_FIELDS(roulette, isRoll, speed, (c, colorRgb), (cAlpha, colorAlpha))
//
// so no name is written twice. The list becomes one table per class in static
// storage: the dump walks it, the frame never reads it, and no object carries
// anything for it. How a value is shown follows from its type (writeValue
// below); a type of the game says how it is shown by a `dumpValue(v)` beside
// it, found by argument lookup (SafeInt shows its value).
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/components.h"
#include "platform/engine/math.h"
#include "platform/engine/pool.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

namespace vortiga {

class Behaviour;
class GameObject;

// Receives a behaviour's fields by name, for the state dump and for tests.
class FieldSink {
 public:
  virtual ~FieldSink() = default;
  virtual void field(std::string_view name, bool v) = 0;
  virtual void field(std::string_view name, int v) = 0;
  virtual void field(std::string_view name, float v) = 0;
  virtual void field(std::string_view name, double v) = 0;
  virtual void field(std::string_view name, std::string_view v) = 0;
  virtual void field(std::string_view name, Vec3 v) = 0;
  virtual void field(std::string_view name, Quat v) = 0;
  // A reference to an object: its name, or null when unset or gone.
  virtual void field(std::string_view name, const GameObject* v) = 0;
  virtual void field(std::string_view name, const std::vector<const GameObject*>& v) = 0;
  virtual void field(std::string_view name, Color v) = 0;
  void field(std::string_view name, const char* v) { field(name, std::string_view(v)); }
  // References to objects: the name of each, or null for one unset or gone.
  void field(std::string_view name, const std::vector<ObjectRef>& refs) {
    field(name, objectsOf(refs));
  }
  void field(std::string_view name, const std::string& v) { field(name, std::string_view(v)); }
};

// One entry of a behaviour's table: the name it is shown under and how to
// write it.
struct Field {
  std::string_view name;
  void (*write)(const Behaviour& owner, FieldSink& sink, std::string_view name);
};

namespace detail {
template <class T>
inline constexpr bool isRef = false;
template <class T>
inline constexpr bool isRef<Ref<T>> = true;
template <class T>
inline constexpr bool isOptional = false;
template <class T>
inline constexpr bool isOptional<std::optional<T>> = true;

// Writes `v`, a field of `self`, as the dump shows a value of its type.
template <class C, class T>
void writeValue(const C& self, FieldSink& sink, std::string_view name, const T& v) {
  if constexpr (isOptional<T>) {
    if (v) writeValue(self, sink, name, *v);  // an empty one is left out
  } else if constexpr (std::is_enum_v<T>) {
    sink.field(name, static_cast<int>(v));
  } else if constexpr (std::is_same_v<T, ObjectRef>) {
    sink.field(name, v.get());
  } else if constexpr (isRef<T>) {
    sink.field(name, v.object());
  } else if constexpr (std::is_same_v<T, RoutineHandle>) {
    sink.field(name, self.isRunning(v));  // whether it still runs
  } else if constexpr (std::is_same_v<T, const Prefab*>) {
    sink.field(name, v ? std::string_view(v->name) : std::string_view());
  } else if constexpr (std::is_convertible_v<const T&, std::span<const Prefab* const>>) {
    sink.field(name, prefabNames(v));
  } else if constexpr (std::is_same_v<T, TextLabel*>) {
    sink.field(name, v ? std::string_view(v->text) : std::string_view());
  } else if constexpr (requires { dumpValue(v); }) {
    writeValue(self, sink, name, dumpValue(v));
  } else {
    sink.field(name, v);
  }
}

template <class C, auto Source>
void writeField(const Behaviour& owner, FieldSink& sink, std::string_view name) {
  const C& self = static_cast<const C&>(owner);
  if constexpr (std::is_member_function_pointer_v<decltype(Source)>)
    writeValue(self, sink, name, (self.*Source)());
  else
    writeValue(self, sink, name, self.*Source);
}
}  // namespace detail

// The table of the fields of `Class` (see the top of this file). Write it in
// the class body, after the members it names.
#define VORTIGA_FIELDS(Class, ...)                                   \
  std::span<const ::vortiga::Field> fieldTable() const override {    \
    using VortigaFieldsOf = Class;                                   \
    static constexpr ::vortiga::Field table[] = {                    \
        VORTIGA_DETAIL_FOR_EACH(VORTIGA_DETAIL_FIELD, __VA_ARGS__)}; \
    return table;                                                    \
  }

// The machinery: an entry is a name or a (name, source) pair.
#define VORTIGA_DETAIL_FIELD(entry) \
  VORTIGA_DETAIL_CAT(VORTIGA_DETAIL_FIELD_, VORTIGA_DETAIL_IS_PAIR(entry))(entry)
#define VORTIGA_DETAIL_FIELD_0(member) VORTIGA_DETAIL_ENTRY(member, member)
#define VORTIGA_DETAIL_FIELD_1(pair) VORTIGA_DETAIL_ENTRY pair
#define VORTIGA_DETAIL_ENTRY(name, source)                                             \
  ::vortiga::Field {                                                                   \
#name, &::vortiga::detail::writeField < VortigaFieldsOf, &VortigaFieldsOf::source> \
  }
#define VORTIGA_DETAIL_CAT(a, b) VORTIGA_DETAIL_CAT_(a, b)
#define VORTIGA_DETAIL_CAT_(a, b) a##b
#define VORTIGA_DETAIL_IS_PAIR(entry) VORTIGA_DETAIL_SECOND(VORTIGA_DETAIL_PROBE entry, 0, ~)
#define VORTIGA_DETAIL_PROBE(...) ~, 1
#define VORTIGA_DETAIL_SECOND(...) VORTIGA_DETAIL_SECOND_(__VA_ARGS__)
#define VORTIGA_DETAIL_SECOND_(a, b, ...) b
#define VORTIGA_DETAIL_FOR_EACH(macro, ...) \
  __VA_OPT__(VORTIGA_DETAIL_EXPAND(VORTIGA_DETAIL_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define VORTIGA_DETAIL_FOR_EACH_STEP(macro, first, ...) \
  macro(first) __VA_OPT__(, VORTIGA_DETAIL_FOR_EACH_AGAIN VORTIGA_DETAIL_PARENS(macro, __VA_ARGS__))
#define VORTIGA_DETAIL_FOR_EACH_AGAIN() VORTIGA_DETAIL_FOR_EACH_STEP
#define VORTIGA_DETAIL_PARENS ()
#define VORTIGA_DETAIL_EXPAND(...) \
  VORTIGA_DETAIL_EXPAND3(VORTIGA_DETAIL_EXPAND3(VORTIGA_DETAIL_EXPAND3(__VA_ARGS__)))
#define VORTIGA_DETAIL_EXPAND3(...) \
  VORTIGA_DETAIL_EXPAND2(VORTIGA_DETAIL_EXPAND2(VORTIGA_DETAIL_EXPAND2(__VA_ARGS__)))
#define VORTIGA_DETAIL_EXPAND2(...) \
  VORTIGA_DETAIL_EXPAND1(VORTIGA_DETAIL_EXPAND1(VORTIGA_DETAIL_EXPAND1(__VA_ARGS__)))
#define VORTIGA_DETAIL_EXPAND1(...) __VA_ARGS__

}  // namespace vortiga
