#pragma once
// The localization service's text label component: the label on the same
// object shows the text of `key` in the current language, and again whenever
// the language changes. Where the table has no text for the key, the label
// keeps the text the scene gave it.
#include <optional>
#include <string>

#include "platform/engine/behaviour.h"

namespace vortiga {

class LocalizedText : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(LocalizedText)
  std::string key;  // editor-set

  void onStart() override;
  void onDestroy() override;

  // Sets the label's text from the current language.
  void refresh();

 private:
  int token_ = 0;
  std::optional<std::string> authored_;  // the label's text as the scene built it

  VORTIGA_FIELDS(LocalizedText, key)
};

}  // namespace vortiga
