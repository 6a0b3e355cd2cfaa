#pragma once
// Localized texts with a value in them ("Level {0}", "{0} points"): the
// pattern of a key in the player's language with its "{0}" filled, and a label
// behaviour that keeps one so, again whenever the language changes.
#include <string>
#include <string_view>

#include "platform/engine/behaviour.h"

namespace vortiga {

class Scene;

namespace texts {
// `pattern` with its first "{0}" replaced by `value` (appended after a space
// when the pattern has none and there is a value).
std::string format(std::string_view pattern, std::string_view value);
// A whole number with its thousands grouped as `language` writes them:
// "10,000" in English and Chinese, "10 000" in Russian.
std::string grouped(long long n, std::string_view language);
// The text of `key` in the scene's language with `value` in it.
std::string localized(const Scene& s, std::string_view key, std::string_view value);
// The same with a number, grouped for the language.
std::string localized(const Scene& s, std::string_view key, long long n);
}  // namespace texts

class LocalizedFormat : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(LocalizedFormat)
  std::string key;         // a pattern with "{0}"; empty: the label shows nothing
  std::string value;       // put in the pattern, unless a number is given
  long long number = 0;
  bool isNumber = false;   // `number`, grouped, is put in the pattern

  void onStart() override;
  void onDestroy() override;

  // Shows `key` with `value` (or the number) from now on.
  void set(std::string_view k, std::string_view v);
  void set(std::string_view k, long long n);
  void OnChangeLanguage();

 private:
  int token_ = 0;

  // What is put in the pattern: the number, or the value.
  std::string valueShown() const { return isNumber ? std::to_string(number) : value; }

  VORTIGA_FIELDS(LocalizedFormat, key, (value, valueShown))
};

}  // namespace vortiga
