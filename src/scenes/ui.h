#pragma once
// Small builders for the scenes' UI: labels, images, buttons and panels. A
// control's bindings are given with ui::bind and ui::call (platform/engine/binding.h).
#include <string>

#include "platform/engine/binding.h"
#include "platform/engine/localized_text.h"
#include "platform/engine/scene.h"

namespace vortiga::ui {

inline UiRect rect(float ax, float ay, float ox, float oy, float w, float h, int order = 0) {
  return UiRect{{ax, ay}, {ox, oy}, {w, h}, order};
}

// `r` with its own hit area: `w` x `h` reference pixels about the drawing's
// centre moved by (`dx`, `dy`), where controls stand too close for each to be
// grown to a fingertip's size about its own centre.
inline UiRect withHit(UiRect r, float w, float h, float dx = 0, float dy = 0) {
  r.hit = {w, h};
  r.hitOffset = {dx, dy};
  return r;
}

// The diagnostic controls (--debug) stand in a column closer than a
// fingertip: each is reached on its drawing only.
inline UiRect diagnosticRect(UiRect r) {
  return withHit(r, r.size.x, r.size.y);
}

inline GameObject& label(Scene& s, std::string name, UiRect r, std::string text, float size = 28,
                         Color color = {1, 1, 1, 1}) {
  GameObject& o = s.createObject(std::move(name));
  o.setUiRect(r);
  TextLabel l;
  l.text = std::move(text);
  l.fontSize = size;
  l.color = color;
  o.addLabel(std::move(l));
  return o;
}

inline GameObject& image(Scene& s, std::string name, UiRect r, std::string art, Color color = {}) {
  GameObject& o = s.createObject(std::move(name));
  o.setUiRect(r);
  UiImage i;
  i.art = std::move(art);
  i.color = color;
  o.addImage(std::move(i));
  return o;
}

// A button with a caption and nothing bound yet.
inline GameObject& button(Scene& s, std::string name, UiRect r, std::string caption,
                          std::string art = "button") {
  GameObject& o = image(s, std::move(name), r, std::move(art));
  TextLabel l;
  l.text = std::move(caption);
  l.fontSize = r.size.y * 0.45f;
  l.color = {0.1f, 0.15f, 0.3f, 1};
  o.addLabel(std::move(l));
  o.addButton();
  return o;
}

// The dark backing of a panel; its pieces are made its children.
inline GameObject& panel(Scene& s, std::string name, UiRect r) {
  return image(s, std::move(name), r, "panel", {0.1f, 0.15f, 0.3f, 0.85f});
}

// Makes `child` a child of `parent`, keeping its own rect.
inline GameObject& under(GameObject& parent, GameObject& child) {
  child.transform().setParent(&parent, false);
  return child;
}

// Shows the text of `key` in the player's language on the object's label,
// and again whenever the language changes.
inline GameObject& localized(GameObject& o, std::string key) {
  o.addBehaviour<LocalizedText>().key = std::move(key);
  return o;
}

}  // namespace vortiga::ui
