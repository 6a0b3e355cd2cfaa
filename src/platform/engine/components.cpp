/*
 * Updates slider, material and audio state in place; only Slider::setValue calls out, to its
 * listeners, after storing the value.
 */
#include "platform/engine/components.h"

#include <algorithm>
#include <cmath>

namespace vortiga {

float Slider::held(float v) const {
  return std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
}

void Slider::setValue(float v) {
  if (std::isnan(v)) return;
  const float next = held(v);
  if (next == value()) return;
  value_ = next;
  // A copy, so a listener may change the list; after a nested setValue the remaining ones get the
  // newer value_.
  auto calls = onValueChanged;
  for (auto& f : calls) f(value_);
}

void Slider::setValueWithoutNotify(float v) {
  if (!std::isnan(v)) value_ = held(v);
}

void Material::setColor(std::string_view name, Color c) {
  colors_.insert_or_assign(std::string(name), c);
}

Color Material::getColor(std::string_view name) const {
  auto it = colors_.find(name);
  return it == colors_.end() ? Color{} : it->second;
}

void AudioSource::play(std::string_view clipName) {
  // An empty name replays the current clip.
  if (!clipName.empty()) clip = std::string(clipName);
  playing = true;
  ++plays;
  ++playsAnywhere;
}

}  // namespace vortiga
