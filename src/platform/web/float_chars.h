#pragma once
// Floating-point text the way <charconv> writes and reads it, for a standard
// library that has only the integer forms (libc++ 13). Built on snprintf and
// strtod of the C locale, which is the only locale there is in the browser.
//
// toChars writes the shortest text that reads back as the same value, fixed
// or scientific, whichever is shorter (fixed on a tie), as std::to_chars(first,
// last, value) does. fromChars reads what std::from_chars(first, last, value,
// chars_format::general) reads: an optional '-', digits with an optional point,
// an optional exponent, or inf / infinity / nan; no '+', no spaces, no hex.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

namespace vortiga::floatchars {

template <class F>
std::to_chars_result toChars(char* first, char* last, F value) {
  static_assert(std::is_same_v<F, float> || std::is_same_v<F, double>);
  std::string text;
  if (std::isnan(value)) {
    text = std::signbit(value) ? "-nan" : "nan";
  } else if (std::isinf(value)) {
    text = value < 0 ? "-inf" : "inf";
  } else if (value == 0) {
    text = std::signbit(value) ? "-0" : "0";
  } else {
    // The fewest significant digits that read back as the same value.
    constexpr int kMostDigits = std::is_same_v<F, float> ? 9 : 17;
    char sci[64];
    for (int digits = 1; digits <= kMostDigits; ++digits) {
      std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(value));
      const F back = std::is_same_v<F, float> ? static_cast<F>(std::strtof(sci, nullptr))
                                              : static_cast<F>(std::strtod(sci, nullptr));
      if (back == value) break;
    }
    // sci is [-]d[.ddd]e[+-]XX: split it into sign, digits and exponent.
    const char* p = sci;
    const bool negative = *p == '-';
    if (negative) ++p;
    std::string digits;
    for (; *p && *p != 'e'; ++p)
      if (*p != '.') digits += *p;
    const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int n = static_cast<int>(digits.size());

    std::string scientific = digits.substr(0, 1);
    if (n > 1) scientific += "." + digits.substr(1);
    char e[16];
    std::snprintf(e, sizeof e, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    scientific += e;

    std::string fixed;
    if (exponent >= 0) {
      if (n <= exponent + 1) {
        // A whole number is written with all its digits, exact (as printf's %.0f).
        char whole[400];
        std::snprintf(whole, sizeof whole, "%.0f", std::fabs(static_cast<double>(value)));
        fixed = whole;
      } else {
        fixed = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                digits.substr(static_cast<std::size_t>(exponent + 1));
      }
    } else {
      fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    text = (negative ? "-" : "") + (fixed.size() <= scientific.size() ? fixed : scientific);
  }
  if (static_cast<std::size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc()};
}

template <class F>
std::from_chars_result fromChars(const char* first, const char* last, F& value) {
  static_assert(std::is_same_v<F, float> || std::is_same_v<F, double>);
  const char* p = first;
  const auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); };
  const auto startsWith = [&](const char* at, const char* word) {
    const std::size_t len = std::strlen(word);
    if (static_cast<std::size_t>(last - at) < len) return false;
    for (std::size_t i = 0; i < len; ++i)
      if (lower(at[i]) != word[i]) return false;
    return true;
  };
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  if (p < last && *p == '-') ++p;
  const char* end = p;
  if (startsWith(p, "infinity")) {
    end = p + 8;
  } else if (startsWith(p, "inf")) {
    end = p + 3;
  } else if (startsWith(p, "nan")) {
    end = p + 3;
    // nan(chars) takes letters, digits and underscores between the brackets.
    if (end < last && *end == '(') {
      const char* q = end + 1;
      while (q < last && (isDigit(*q) || (lower(*q) >= 'a' && lower(*q) <= 'z') || *q == '_')) ++q;
      if (q < last && *q == ')') end = q + 1;
    }
  } else {
    const char* q = p;
    bool any = false;
    while (q < last && isDigit(*q)) ++q, any = true;
    if (q < last && *q == '.') {
      ++q;
      while (q < last && isDigit(*q)) ++q, any = true;
    }
    if (!any) return {first, std::errc::invalid_argument};
    end = q;
    if (q < last && (*q == 'e' || *q == 'E')) {
      const char* r = q + 1;
      if (r < last && (*r == '+' || *r == '-')) ++r;
      if (r < last && isDigit(*r)) {
        while (r < last && isDigit(*r)) ++r;
        end = r;
      }
    }
  }
  if (end == p) return {first, std::errc::invalid_argument};
  const std::string text(first, end);
  errno = 0;
  const F parsed = std::is_same_v<F, float> ? static_cast<F>(std::strtof(text.c_str(), nullptr))
                                            : static_cast<F>(std::strtod(text.c_str(), nullptr));
  if (errno == ERANGE && (std::isinf(parsed) || parsed == 0)) return {end, std::errc::result_out_of_range};
  value = parsed;
  return {end, std::errc()};
}

}  // namespace vortiga::floatchars
