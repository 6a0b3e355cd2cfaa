/*
 * Builds localized texts around a value and keeps a label showing one. The number form of
 * localized groups the digits, then hands the result to the text form, which fills the pattern
 * through format. A LocalizedFormat subscribes on start, and both set calls and a language change
 * end in OnChangeLanguage, which rebuilds the label from the stored key and value.
 */
#include "presentation/localized_format.h"

#include "platform/engine/scene.h"
#include "platform/services/localization.h"

namespace vortiga {

namespace texts {

std::string format(std::string_view pattern, std::string_view value) {
  std::string out(pattern);
  const auto at = out.find("{0}");
  if (at == std::string::npos) return value.empty() ? out : out + " " + std::string(value);
  return out.replace(at, 3, value);
}

std::string grouped(long long n, std::string_view language) {
  const std::string digits = std::to_string(n < 0 ? -n : n);
  const std::string_view separator = language == "ru" ? " " : ",";
  std::string out = n < 0 ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A separator goes in where the digits left, this one included, are a multiple of three: 10000
    // gets it at i = 2, with three left. The test on i keeps 100 from starting with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
    out += digits[i];
  }
  return out;
}

std::string localized(const Scene& s, std::string_view key, std::string_view value) {
  return format(s.localization().text(key), value);
}

std::string localized(const Scene& s, std::string_view key, long long n) {
  return localized(s, key, grouped(n, s.localization().language()));
}

}  // namespace texts

void LocalizedFormat::onStart() {
  token_ = scene().localization().subscribe([this] { OnChangeLanguage(); });
  OnChangeLanguage();
}

void LocalizedFormat::onDestroy() {
  // The callback holds this object, so it must not outlive it; zero means there is no
  // subscription.
  if (token_) scene().localization().unsubscribe(token_);
  token_ = 0;
}

void LocalizedFormat::set(std::string_view k, std::string_view v) {
  key = k;
  value = v;
  isNumber = false;
  OnChangeLanguage();
}

void LocalizedFormat::set(std::string_view k, long long n) {
  key = k;
  number = n;
  isNumber = true;
  OnChangeLanguage();
}

void LocalizedFormat::OnChangeLanguage() {
  TextLabel* l = gameObject().label();
  if (!l) return;
  if (key.empty()) {
    l->setText("");
    return;
  }
  l->setText(isNumber ? texts::localized(scene(), key, number) : texts::localized(scene(), key, value));
}

}  // namespace vortiga
