#pragma once
// A label that shows a fixed text, a space and a localized text ("5 coins"),
// rebuilt whenever the language changes.
#include <string>

#include "platform/engine/behaviour.h"

namespace vortiga {

class LocalizedTextWithParam : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(LocalizedTextWithParam)
  std::string localizedKey = "INSERT_KEY_HERE";  // editor-set
  std::string textParam;                         // editor-set
  TextLabel* textObject = nullptr;               // the label on the same object

  void onStart() override;
  void onDestroy() override;

  void OnChangeLanguage();

 private:
  int token_ = 0;

  VORTIGA_FIELDS(LocalizedTextWithParam, localizedKey, textParam)
};

}  // namespace vortiga
