/*
 * Converts between calendar fields, Unix time and tick counts, and moves values between UTC and
 * local time. Day numbers come from integer calendar arithmetic; the ticks within a day are added
 * on top, or split off again by civil(), which the text formatters build on. Parsing goes the
 * other way through fromCivil, which rejects bad fields, whereas tick arithmetic and zone shifts
 * clamp to the supported range instead of failing.
 */
#include "platform/services/date_time.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace vortiga {

namespace {
// Days from 0001-01-01 of a proleptic Gregorian date (the civil-from-days
// algorithms of H. Hinnant, shifted to year 1).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // The year is counted from March, so January and February belong to the year before and the leap
  // day falls at the year's end.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // March is month 0 and January month 10; the 153/5 slope yields the days before each month. For
  // 1970-01-01, y is 1969, doy 306 and doe 135080, and the result is 719162, the day count in
  // kUnixEpochTicks.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468 + 719162;  // 1970 -> 0001
}

void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z -= 719162;  // 0001 -> 1970
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out of the day of the era before dividing by 365, so the last day of a
  // leap year does not spill into the next year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t yy = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

bool leap(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// m must be 1 to 12, since it indexes the table; fromCivil checks the month before calling.
int daysInMonth(int y, int m) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap(y) ? 29 : days[m - 1];
}

std::int64_t held(std::int64_t ticks) {
  return ticks < 0 ? 0 : ticks > DateTime::kMaxTicks ? DateTime::kMaxTicks : ticks;
}

// The device's offset from UTC, in seconds, at the UTC instant `unixSeconds`.
long localOffset(std::int64_t unixSeconds) {
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  // When the time cannot be converted the offset is 0, so local time reads as UTC.
  if (!localtime_r(&t, &tm)) return 0;
  return tm.tm_gmtoff;
}

std::int64_t unixSecondsOf(const DateTime& t) {
  return (t.ticks - DateTime::kUnixEpochTicks) / DateTime::kTicksPerSecond;
}

// Reads exactly `n` digits at `s[pos]`.
bool digits(std::string_view s, std::size_t pos, std::size_t n, int& out) {
  // out is written only on success; signs and spaces fail because each character must be a digit.
  if (pos + n > s.size()) return false;
  int v = 0;
  for (std::size_t i = pos; i < pos + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  out = v;
  return true;
}
}  // namespace

std::optional<DateTime> DateTime::fromCivil(int year, int month, int day, int hour, int minute,
                                            int second, int millisecond, DateTimeKind kind) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > daysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
      second < 0 || second > 59 || millisecond < 0 || millisecond > 999)
    return std::nullopt;
  const std::int64_t days =
      daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  const std::int64_t secs = days * 86400 + hour * 3600 + minute * 60 + second;
  return DateTime{secs * kTicksPerSecond + millisecond * kTicksPerMillisecond, kind};
}

std::optional<DateTime> DateTime::fromUnixMilliseconds(std::int64_t ms) {
  constexpr std::int64_t lowest = -kUnixEpochTicks / kTicksPerMillisecond;
  constexpr std::int64_t highest = (kMaxTicks - kUnixEpochTicks) / kTicksPerMillisecond;
  // Checking first keeps the multiplication below from overflowing for extreme ms.
  if (ms < lowest || ms > highest) return std::nullopt;
  return DateTime{kUnixEpochTicks + ms * kTicksPerMillisecond, DateTimeKind::Utc};
}

DateTime DateTime::utcNow() {
  using namespace std::chrono;
  const auto us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
  return DateTime{held(kUnixEpochTicks + us * 10), DateTimeKind::Utc};
}

DateTime DateTime::now() {
  return utcNow().toLocal();
}

DateTime DateTime::plusTicks(std::int64_t t) const {
  // Compares before adding, so a huge t cannot overflow the sum; the result stops at the end of
  // the range.
  if (t > 0 && ticks > kMaxTicks - t) return {kMaxTicks, kind};
  if (t < 0 && ticks < -t) return {0, kind};
  return {held(ticks + t), kind};
}

DateTime DateTime::plusSeconds(double seconds) const {
  if (!std::isfinite(seconds)) return *this;
  const double t = seconds * static_cast<double>(kTicksPerSecond);
  // Converting a double beyond the 64-bit range to an integer is undefined, so large values are
  // settled here; smaller ones lose any fraction of a tick.
  if (t >= static_cast<double>(kMaxTicks)) return {kMaxTicks, kind};
  if (t <= -static_cast<double>(kMaxTicks)) return {0, kind};
  return plusTicks(static_cast<std::int64_t>(t));
}

DateTime DateTime::toLocal() const {
  if (kind != DateTimeKind::Utc) return {ticks, DateTimeKind::Local};
  return DateTime{held(ticks + localOffset(unixSecondsOf(*this)) * kTicksPerSecond),
                  DateTimeKind::Local};
}

DateTime DateTime::toUtc() const {
  if (kind != DateTimeKind::Local) return {ticks, DateTimeKind::Utc};
  // The offset at the instant the local reading names, found in two steps.
  const std::int64_t local = unixSecondsOf(*this);
  // The local reading is first treated as if it were UTC. In a zone two hours ahead, 12:00 gives a
  // guess of 7200, and the offset is then looked up at 10:00 UTC, which matters near a clock
  // change.
  const long guess = localOffset(local);
  const long offset = localOffset(local - guess);
  return DateTime{held(ticks - offset * kTicksPerSecond), DateTimeKind::Utc};
}

DateTime::Civil DateTime::civil() const {
  Civil c{};
  const std::int64_t days = ticks / kTicksPerDay;
  civilFromDays(days, c.year, c.month, c.day);
  // The remainder is peeled from hours down to milliseconds; ticks below a millisecond are
  // dropped.
  std::int64_t rest = ticks % kTicksPerDay;
  c.hour = static_cast<int>(rest / (3600 * kTicksPerSecond));
  rest %= 3600 * kTicksPerSecond;
  c.minute = static_cast<int>(rest / (60 * kTicksPerSecond));
  rest %= 60 * kTicksPerSecond;
  c.second = static_cast<int>(rest / kTicksPerSecond);
  c.millisecond = static_cast<int>((rest % kTicksPerSecond) / kTicksPerMillisecond);
  return c;
}

namespace date_time {

std::string formatInvariant(const DateTime& t) {
  const auto c = t.civil();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", c.month, c.day, c.year, c.hour,
                c.minute, c.second);
  return buf;
}

std::optional<DateTime> parseInvariant(std::string_view s, DateTimeKind kind) {
  // MM/dd/yyyy HH:mm:ss
  if (s.size() != 19 || s[2] != '/' || s[5] != '/' || s[10] != ' ' || s[13] != ':' || s[16] != ':')
    return std::nullopt;
  int mo, d, y, h, mi, sec;
  if (!digits(s, 0, 2, mo) || !digits(s, 3, 2, d) || !digits(s, 6, 4, y) || !digits(s, 11, 2, h) ||
      !digits(s, 14, 2, mi) || !digits(s, 17, 2, sec))
    return std::nullopt;
  // The digit checks alone let 13/45/2024 through; fromCivil turns it away.
  return DateTime::fromCivil(y, mo, d, h, mi, sec, 0, kind);
}

std::string iso8601(const DateTime& t) {
  const auto c = t.civil();
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%s", c.year, c.month, c.day,
                c.hour, c.minute, c.second, c.millisecond, t.kind == DateTimeKind::Utc ? "Z" : "");
  return buf;
}

std::string hoursMinutes(const DateTime& t) {
  const auto c = t.civil();
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d:%02d", c.hour, c.minute);
  return buf;
}

}  // namespace date_time
}  // namespace vortiga
