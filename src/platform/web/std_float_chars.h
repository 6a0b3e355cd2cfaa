#pragma once
// Included before every file of the browser build when its standard library
// has no floating-point <charconv>: the overloads the game uses, on
// floatchars. Never included where the library has its own.
#include "platform/web/float_chars.h"

namespace std {

inline to_chars_result to_chars(char* first, char* last, float value) {
  return vortiga::floatchars::toChars(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
  return vortiga::floatchars::toChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
  return vortiga::floatchars::fromChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
  return vortiga::floatchars::fromChars(first, last, value);
}
}  // namespace std
