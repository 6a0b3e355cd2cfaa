#pragma once
// Network time in a page. A browser has no UDP or TCP sockets: the page
// fetches the HTTP time page (the setting network.timePage, over the page's own
// scheme), or, where the time server does not allow the page's origin (CORS)
// or does not answer, reads the Date header of the page's own server; the
// game's synchronous reads answer from the latest reading, moved on by the
// time since it came. A
// read starts a new fetch for the next one; with no reading of the last
// minute it fails at once, as a network failure does, and never waits.
#include "platform/services/network_time.h"

namespace vortiga {

class Settings;

class BrowserNetworkTime : public NetworkTime {
 public:
  // A reading older than this is no reading.
  static constexpr double kFreshSeconds = 60;
  explicit BrowserNetworkTime(const Settings& settings);
  std::optional<DateTime> sntp() override { return reading(); }
  std::optional<DateTime> daytime() override { return reading(); }
  std::optional<DateTime> page() override { return reading(); }

 private:
  std::optional<DateTime> reading();
  std::string url_;
};

}  // namespace vortiga
