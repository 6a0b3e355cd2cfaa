#pragma once
// Life keys: the key button spends one and lets a halted run go on.
#include "platform/engine/behaviour.h"
#include "platform/engine/ref.h"

namespace vortiga {

class Key : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(Key)
  int countOfItems = 0;
  ObjectRef btn;   // the key button on the play field; may be absent
  ObjectRef text;  // the object whose label shows the count

  void onCreate() override;
  void onActivate() override;

  void add(int count);
  void Save();
  // Bound to the key button.
  void KeyStart();

 private:
  void show();

  VORTIGA_FIELDS(Key, countOfItems, btn)
};

}  // namespace vortiga
