#include "platform/engine/components.h"

#include <algorithm>

namespace vortiga {

void Slider::setValue(float v) {
  const float held = std::clamp(v, minValue, maxValue);
  if (held == value_) return;
  value_ = held;
  auto calls = onValueChanged;
  for (auto& f : calls) f(value_);
}

void Slider::setValueWithoutNotify(float v) {
  value_ = std::clamp(v, minValue, maxValue);
}

void Animator::setBool(std::string_view name, bool v) {
  auto it = flags.find(name);
  if (it == flags.end())
    flags.emplace(std::string(name), v);
  else
    it->second = v;
}

bool Animator::getBool(std::string_view name) const {
  auto it = flags.find(name);
  return it != flags.end() && it->second;
}

void AudioSource::play(std::string_view clipName) {
  if (!clipName.empty()) clip = std::string(clipName);
  playing = true;
  ++plays;
}

}  // namespace vortiga
