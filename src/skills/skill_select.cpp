/*
 * Resolves the character in play on creation, then leaves active only the objects at that index in
 * both lists. Out-of-range indices are dropped at both stages, so chosen stays within 0 to 3.
 */
#include "skills/skill_select.h"

#include <charconv>

#include "persistence/flag_strings.h"
#include "platform/engine/scene.h"
#include "platform/services/settings.h"

namespace vortiga {

namespace {
bool inRange(int i) {
  return i >= 0 && i < SkillSelect::characterCount;
}
}  // namespace

int SkillSelect::chosenCharacter(const Scene& scene) {
  if (auto text = scene.settings().find("play.character")) {
    int i = -1;
    const char* end = text->data() + text->size();
    // The whole text must be one number in range: "2" is taken, while "2x" stops before the end
    // and "7" is no character, so both fall through to the stored flags.
    if (auto [p, ec] = std::from_chars(text->data(), end, i);
        ec == std::errc() && p == end && inRange(i))
      return i;
  }
  const auto stored = flag_strings::chosen(kCharacterFlags, flag_strings::read(kCharacterFlags));
  return stored && inRange(*stored) ? *stored : 0;
}

void SkillSelect::onCreate() {
  Select(chosenCharacter(scene()));
}

void SkillSelect::Select(int index) {
  if (!inRange(index)) return;
  chosen = index;
  for (const auto* list : {&characters, &buttonSkills})
    for (std::size_t i = 0; i < list->size(); ++i)
      if (GameObject* o = (*list)[i].get()) o->setActive(static_cast<int>(i) == index);
}

void SkillSelect::fields(FieldSink& sink) const {
  std::vector<const GameObject*> objects, buttons;
  for (const ObjectRef& c : characters) objects.push_back(c.get());
  for (const ObjectRef& b : buttonSkills) buttons.push_back(b.get());
  sink.field("characters", objects);
  sink.field("buttonSkills", buttons);
  sink.field("chosen", chosen);
}

}  // namespace vortiga
