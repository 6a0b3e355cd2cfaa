#pragma once
// Date-times in 100-nanosecond ticks from 0001-01-01 00:00:00 (the minimum
// date-time) to the end of 9999, with a kind that says whether a value is UTC,
// local time or neither. Comparisons compare the ticks alone, whatever the kind.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vortiga {

enum class DateTimeKind { Unspecified, Utc, Local };

struct DateTime {
  static constexpr std::int64_t kTicksPerMillisecond = 10'000;
  static constexpr std::int64_t kTicksPerSecond = 10'000'000;
  static constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
  // 9999-12-31 23:59:59.9999999
  static constexpr std::int64_t kMaxTicks = 3'652'059 * kTicksPerDay - 1;
  // Ticks of 1970-01-01 00:00:00.
  static constexpr std::int64_t kUnixEpochTicks = 719'162 * kTicksPerDay;

  std::int64_t ticks = 0;
  DateTimeKind kind = DateTimeKind::Unspecified;

  static DateTime minValue() { return {}; }
  // The date-time of a civil date and time; nothing when the date does not
  // exist (30 February, month 13, hour 24, a year outside 1..9999).
  static std::optional<DateTime> fromCivil(int year, int month, int day, int hour = 0,
                                           int minute = 0, int second = 0, int millisecond = 0,
                                           DateTimeKind kind = DateTimeKind::Unspecified);
  // 1970-01-01 UTC plus `ms` milliseconds; nothing outside the range.
  static std::optional<DateTime> fromUnixMilliseconds(std::int64_t ms);
  // The device clock in local time, and in UTC.
  static DateTime now();
  static DateTime utcNow();

  // This value moved by `seconds`, held in the range; the kind stays.
  DateTime plusSeconds(double seconds) const;
  DateTime plusTicks(std::int64_t t) const;
  // The same value to the whole second (what the stored text keeps).
  DateTime wholeSecond() const { return {ticks - ticks % kTicksPerSecond, kind}; }
  // A UTC value in the device's local time, and the reverse; other kinds get
  // the new kind only.
  DateTime toLocal() const;
  DateTime toUtc() const;

  struct Civil {
    int year, month, day, hour, minute, second, millisecond;
  };
  Civil civil() const;

  friend bool operator==(const DateTime& a, const DateTime& b) { return a.ticks == b.ticks; }
  friend std::strong_ordering operator<=>(const DateTime& a, const DateTime& b) {
    return a.ticks <=> b.ticks;
  }
};

namespace date_time {
// The game's one culture for stored date-times: "MM/dd/yyyy HH:mm:ss".
std::string formatInvariant(const DateTime& t);
// Exactly that pattern and nothing else; nothing for a date that does not exist.
std::optional<DateTime> parseInvariant(std::string_view text,
                                       DateTimeKind kind = DateTimeKind::Unspecified);
// ISO 8601 with milliseconds: "2024-01-01T00:00:00.500Z" for UTC, no zone
// suffix for the other kinds.
std::string iso8601(const DateTime& t);
// "HH:mm", two digits each.
std::string hoursMinutes(const DateTime& t);
}  // namespace date_time

// The state dump shows a date-time in ISO 8601.
inline std::string dumpValue(const DateTime& t) {
  return date_time::iso8601(t);
}

}  // namespace vortiga
