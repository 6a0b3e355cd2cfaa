/*
 * Keeps a first-in, first-out queue of time queries and turns the raw replies of three time
 * protocols into UTC times. track() queues an exchange, end() completes it from whichever thread
 * ran it, and deliver() passes completed answers on. The queue itself has no lock, so asking and
 * delivering must stay on one thread; only an exchange's own result is guarded. The parsing
 * functions below do no input or output: a caller sends the bytes of sntpRequest() and must hand
 * the same transmit value to parseSntpReply().
 */
#include "platform/services/network_time.h"

#include <charconv>

namespace vortiga {

// The result is stored before done_ under one lock, so a deliver() that sees done_ also sees it
// whole. deliver() reads the result after releasing that lock, so an exchange must not be ended
// twice.
void NetworkTime::Exchange::end(std::optional<DateTime> time, std::vector<std::string> notes) {
  std::lock_guard lock(m_);
  time_ = time;
  notes_ = std::move(notes);
  done_ = true;
  ended_.notify_all();
}

// The queue and the caller share ownership, so a thread that ends the exchange after this object
// is gone still writes to live memory.
std::shared_ptr<NetworkTime::Exchange> NetworkTime::track(Answer answer) {
  auto x = std::make_shared<Exchange>();
  x->answer_ = std::move(answer);
  exchanges_.push_back(x);
  return x;
}

void NetworkTime::askSntp(Answer answer) {
  // sntp() runs to its end on the calling thread here, yet the answer still waits in the queue for
  // deliver().
  track(std::move(answer))->end(sntp());
}

void NetworkTime::deliver(bool wait) {
  if (exchanges_.empty()) return;  // most frames
  // An answer may ask again: what it asks waits for the next delivery.
  std::size_t ready = 0;
  // Counting stops at the first unfinished exchange to keep the order of asking: with done,
  // pending, done, ready ends at 1 and the third waits behind the second.
  for (; ready < exchanges_.size(); ++ready) {
    Exchange& x = *exchanges_[ready];
    std::unique_lock lock(x.m_);
    if (wait) x.ended_.wait(lock, [&] { return x.done_; });
    if (!x.done_) break;
  }
  // The batch leaves the queue before an answer runs, because an answer that asks again appends to
  // exchanges_ and would invalidate iterators into it.
  std::vector<std::shared_ptr<Exchange>> ended(exchanges_.begin(),
                                               exchanges_.begin() + static_cast<long>(ready));
  exchanges_.erase(exchanges_.begin(), exchanges_.begin() + static_cast<long>(ready));
  for (const auto& x : ended) {
    for (const std::string& line : x->notes_) note(line);
    if (x->answer_) x->answer_(x->time_);
  }
}

}  // namespace vortiga

namespace vortiga::net_time {

namespace {
// Big-endian: the first byte ends up highest, so six zero bytes, 01 and 02 give 0x102. The caller
// must make sure that eight bytes exist from `at`.
std::uint64_t read64(std::span<const std::uint8_t> b, std::size_t at) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < 8; ++i) v = v << 8 | b[at + i];
  return v;
}

bool isWordChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool twoDigits(std::string_view s, std::size_t at, int& out) {
  // The length is tested first so that the indexing stays in bounds. On failure `out` is left
  // untouched.
  if (at + 2 > s.size() || s[at] < '0' || s[at] > '9' || s[at + 1] < '0' || s[at + 1] > '9')
    return false;
  out = (s[at] - '0') * 10 + (s[at + 1] - '0');
  return true;
}
}  // namespace

std::array<std::uint8_t, kSntpPacket> sntpRequest(std::uint64_t transmit) {
  std::array<std::uint8_t, kSntpPacket> p{};
  p[0] = 0x1B;
  // Highest byte first, the order read64() expects: i = 0 shifts by 56, i = 7 by 0.
  for (int i = 0; i < 8; ++i) p[40 + i] = static_cast<std::uint8_t>(transmit >> (56 - 8 * i));
  return p;
}

std::optional<DateTime> parseSntpReply(std::span<const std::uint8_t> reply,
                                       std::uint64_t sentTransmit, DateTime notBefore) {
  if (reply.size() < kSntpPacket) return std::nullopt;
  const int leap = reply[0] >> 6;
  const int version = (reply[0] >> 3) & 7;
  const int mode = reply[0] & 7;
  const int stratum = reply[1];
  if (leap == 3 || (version != 3 && version != 4) || mode != 4 || stratum == 0 || stratum > 15)
    return std::nullopt;
  const std::uint64_t transmit = read64(reply, 40);
  // The echoed value ties the reply to this request, so a late answer to an earlier one is
  // refused.
  if (transmit == 0 || read64(reply, 24) != sentTransmit) return std::nullopt;
  const std::uint64_t seconds = transmit >> 32;
  const std::uint64_t fraction = transmit & 0xFFFFFFFFu;
  // The fraction counts 1/2^32 seconds: 0x80000000 gives 500 ms, the rest being cut off. Both
  // products stay below 2^42, so 64 bits suffice.
  const std::uint64_t ms = seconds * 1000 + (fraction * 1000) / 0x100000000ULL;
  // Era 0 from 1900-01-01, era 1 from 2036-02-07 06:28:16: that of notBefore.
  static const DateTime era0 = *DateTime::fromCivil(1900, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc);
  static const DateTime era1 = *DateTime::fromCivil(2036, 2, 7, 6, 28, 16, 0, DateTimeKind::Utc);
  const DateTime base = notBefore < era1 ? era0 : era1;
  const DateTime t = base.plusTicks(static_cast<std::int64_t>(ms) * DateTime::kTicksPerMillisecond);
  if (t < notBefore) return std::nullopt;
  return t;
}

std::optional<DateTime> parseDaytimeReply(std::string_view reply) {
  // The first seven characters are skipped unchecked; the text after the 24th is ignored.
  if (reply.size() < 7 + 17) return std::nullopt;
  const std::string_view s = reply.substr(7, 17);
  // yy-MM-dd HH:mm:ss
  int yy, mo, d, h, mi, sec;
  // The chain stops at the first mismatch, so the uninitialised numbers are read only once all six
  // are set. Only digits and separators are checked here; a month of 13 is left to fromCivil().
  if (!twoDigits(s, 0, yy) || s[2] != '-' || !twoDigits(s, 3, mo) || s[5] != '-' ||
      !twoDigits(s, 6, d) || s[8] != ' ' || !twoDigits(s, 9, h) || s[11] != ':' ||
      !twoDigits(s, 12, mi) || s[14] != ':' || !twoDigits(s, 15, sec))
    return std::nullopt;
  return DateTime::fromCivil(2000 + yy, mo, d, h, mi, sec, 0, DateTimeKind::Utc);
}

std::optional<DateTime> parseTimePage(std::string_view body) {
  static constexpr std::string_view attr = "time=\"";
  std::size_t at = 0;
  for (;;) {
    at = body.find(attr, at);
    if (at == std::string_view::npos) return std::nullopt;
    // `datetime="` is passed over because a word character precedes the match, while `data-time="`
    // is accepted.
    if (at == 0 || !isWordChar(body[at - 1])) break;  // a word starts at `time`
    ++at;
  }
  std::string_view value = body.substr(at + attr.size());
  // Without a closing quote the value runs to the end of the body, and the number check below
  // decides.
  value = value.substr(0, value.find('"'));
  // A signed 64-bit decimal number, surrounding blanks allowed.
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  // from_chars() does not take a leading plus sign.
  if (!value.empty() && value.front() == '+') value.remove_prefix(1);
  std::int64_t us = 0;
  auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), us);
  // The end check refuses trailing text such as "12x"; ec catches a number beyond 64 bits.
  if (value.empty() || ec != std::errc() || end != value.data() + value.size()) return std::nullopt;
  // To the nearest millisecond, halves away from zero, in whole numbers so a
  // huge value cannot overflow.
  const std::int64_t ms = us / 1000 + (us % 1000 >= 500 ? 1 : us % 1000 <= -500 ? -1 : 0);
  return DateTime::fromUnixMilliseconds(ms);
}

std::optional<HostPort> parseHostPort(std::string_view text, std::uint16_t defaultPort) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  HostPort hp;
  hp.port = defaultPort;
  std::string_view port;
  if (!text.empty() && text.front() == '[') {
    const auto close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    // The brackets are dropped, so callers get the bare address and must add them again for a URL.
    hp.host = std::string(text.substr(1, close - 1));
    std::string_view rest = text.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return std::nullopt;
      port = rest.substr(1);
      if (port.empty()) return std::nullopt;
    }
  } else {
    const auto colon = text.find(':');
    // Two or more colons mean an address without a port: "::1" keeps the default port, whereas
    // "host:99" is split.
    if (colon != std::string_view::npos && text.find(':', colon + 1) != std::string_view::npos) {
      hp.host = std::string(text);  // a bare IPv6 address
    } else if (colon != std::string_view::npos) {
      hp.host = std::string(text.substr(0, colon));
      port = text.substr(colon + 1);
      if (port.empty()) return std::nullopt;
    } else {
      hp.host = std::string(text);
    }
  }
  if (hp.host.empty()) return std::nullopt;
  // The host is later pasted into a URL, where these characters would change its meaning. The cast
  // keeps bytes from 0x80 up from counting as negative, and so as control characters, where char
  // is signed.
  for (char c : hp.host)
    if (c == ' ' || c == '/' || c == '?' || c == '#' || c == '@' ||
        static_cast<unsigned char>(c) < 0x21)
      return std::nullopt;
  if (!port.empty()) {
    unsigned v = 0;
    auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), v);
    // The range is checked while the value is still wide: 65537 would otherwise narrow to port 1.
    if (ec != std::errc() || end != port.data() + port.size() || v < 1 || v > 65535)
      return std::nullopt;
    hp.port = static_cast<std::uint16_t>(v);
  }
  return hp;
}

std::string_view firstOfList(std::string_view list) {
  // Without a comma find() gives npos and the whole list is returned. Blanks stay; parseHostPort()
  // trims spaces.
  return list.substr(0, list.find(','));
}

}  // namespace vortiga::net_time
