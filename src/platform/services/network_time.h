#pragma once
// Network time: SNTP over UDP, the daytime protocol over TCP and an HTTP time
// page. Every reply is read as hostile: the parsers below check what they read
// and answer nothing rather than a wrong time.
#include <array>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/date_time.h"

namespace vortiga {

class NetworkTime {
 public:
  virtual ~NetworkTime() = default;
  // UTC time from the first NTP server, or nothing on any failure. Bounded:
  // resolution and exchange share one deadline of 3.5 s.
  virtual std::optional<DateTime> sntp() = 0;
  // UTC time from the daytime server (RFC 867), or nothing; at most 5 s.
  virtual std::optional<DateTime> daytime() = 0;
  // UTC time from the HTTP time page, or nothing; at most 5 s.
  virtual std::optional<DateTime> page() = 0;
  // The device clock, local time (tests give their own).
  virtual DateTime deviceNow() { return DateTime::now(); }

  // The answer of an exchange asked without waiting: the time, or nothing.
  using Answer = std::function<void(std::optional<DateTime>)>;
  // Asks the SNTP time as sntp() does without keeping the caller waiting;
  // `answer` gets it from a later deliver(). This default asks at once.
  virtual void askSntp(Answer answer);
  // Hands the answers of the exchanges that have ended to their askers, in the
  // order they were asked, on the calling (main) thread. With `wait` it first
  // waits for every exchange still under way (each ends by its own deadline),
  // so a run on a fixed frame gets each answer in the same frame whatever the
  // server's latency.
  void deliver(bool wait);
  // An exchange asked whose answer has not been delivered yet.
  bool asking() const { return !exchanges_.empty(); }

 protected:
  // One exchange: asked on the main thread, ended on any thread.
  class Exchange {
   public:
    void end(std::optional<DateTime> time, std::vector<std::string> notes = {});

   private:
    friend class NetworkTime;
    std::mutex m_;
    std::condition_variable ended_;
    bool done_ = false;
    std::optional<DateTime> time_;
    std::vector<std::string> notes_;
    Answer answer_;  // the main thread's alone
  };
  // A new exchange for `answer`, to be ended by whoever runs it.
  std::shared_ptr<Exchange> track(Answer answer);
  // A line the exchange left for the log, on the main thread.
  virtual void note(const std::string&) {}

 private:
  std::vector<std::shared_ptr<Exchange>> exchanges_;
};

// A network with nothing on it: every read fails at once.
class NoNetworkTime : public NetworkTime {
 public:
  std::optional<DateTime> sntp() override { return std::nullopt; }
  std::optional<DateTime> daytime() override { return std::nullopt; }
  std::optional<DateTime> page() override { return std::nullopt; }
};

namespace net_time {

inline constexpr std::size_t kSntpPacket = 48;
// At most this much of a daytime reply or a page body is read.
inline constexpr std::size_t kMaxReply = 64 * 1024;
// The public hosts the settings default to.
inline constexpr const char* kDefaultNtpServers =
    "pool.ntp.org,time.google.com,time.cloudflare.com";
inline constexpr const char* kDefaultDaytimeServer = "time.nist.gov";
inline constexpr const char* kDefaultTimePage = "nist.time.gov";
inline constexpr std::string_view kPagePath = "/actualtime.cgi?wict=yjor8g";

// No true network time is earlier than the day this version of the game was
// made: a server that says so is wrong (move it on with each release).
inline DateTime buildDate() {
  return *DateTime::fromCivil(2027, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc);
}

// A client request (leap 0, version 3, mode 3) carrying `transmit` as its
// transmit timestamp; the server echoes it as the originate timestamp.
std::array<std::uint8_t, kSntpPacket> sntpRequest(std::uint64_t transmit);
// The transmit time of an SNTP reply, or nothing when the reply is shorter than
// 48 bytes, not in server mode, not version 3 or 4, of stratum 0 or above 15,
// has the alarm leap indicator, a zero transmit timestamp, an originate
// timestamp other than `sentTransmit`, or a time before `notBefore`. Seconds
// count in the era of `notBefore` (from 1900-01-01 before 2036-02-07 06:28:16
// UTC, from then on after it), so a server sending seconds near zero is not
// read as 2036.
std::optional<DateTime> parseSntpReply(std::span<const std::uint8_t> reply,
                                       std::uint64_t sentTransmit,
                                       DateTime notBefore = buildDate());
// UTC from a daytime reply: the 17 characters from position 7 read exactly as
// "yy-MM-dd HH:mm:ss" of the 2000s; nothing for a short reply or a date that
// does not exist.
std::optional<DateTime> parseDaytimeReply(std::string_view reply);
// UTC from a time page body: the first `time="..."` attribute, read as signed
// microseconds since 1970; nothing when missing, not a number or out of range.
std::optional<DateTime> parseTimePage(std::string_view body);

// "host", "host:port", "[v6]" or "[v6]:port"; nothing for an empty host or a
// port outside 1..65535.
struct HostPort {
  std::string host;
  std::uint16_t port = 0;
};
std::optional<HostPort> parseHostPort(std::string_view text, std::uint16_t defaultPort);
// The first of a comma-separated list.
std::string_view firstOfList(std::string_view list);

}  // namespace net_time
}  // namespace vortiga
