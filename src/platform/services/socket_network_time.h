#pragma once
// Network time over POSIX sockets (SNTP over UDP, daytime over TCP) and
// libcurl (the HTTP time page, opened at the first fetch), with the hosts from the settings:
//   network.ntpServers    three host[:port] separated by commas; the first is asked
//   network.daytimeServer host[:port], port 13 by default
//   network.timePage      host[:port], port 80 by default
// Name resolution runs on a helper thread so that the one deadline of an
// exchange bounds it too: the system resolver may otherwise wait well over ten
// seconds with the network down.
#include <sys/socket.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/services/network_time.h"

namespace vortiga {

class Settings;
class Log;

struct SocketAddress {
  sockaddr_storage storage{};
  socklen_t length = 0;
};

class SocketNetworkTime : public NetworkTime {
 public:
  // Resolves `host` for sockets of `socketType` (SOCK_DGRAM or SOCK_STREAM),
  // both address families. It may block; the caller stops waiting at its deadline.
  using Resolver = std::function<std::vector<SocketAddress>(const std::string& host,
                                                            std::uint16_t port, int socketType)>;
  static std::vector<SocketAddress> systemResolver(const std::string& host, std::uint16_t port,
                                                   int socketType);

  static constexpr std::chrono::milliseconds kSntpDeadline{3500};
  static constexpr std::chrono::milliseconds kSntpReceiveTimeout{3000};
  static constexpr std::chrono::milliseconds kStreamDeadline{5000};

  static constexpr const char* kDefaultNtpServers = net_time::kDefaultNtpServers;
  static constexpr const char* kDefaultDaytimeServer = net_time::kDefaultDaytimeServer;
  static constexpr const char* kDefaultTimePage = net_time::kDefaultTimePage;

  SocketNetworkTime(const Settings& settings, Log* log, Resolver resolver = systemResolver);

  std::optional<DateTime> sntp() override;
  std::optional<DateTime> daytime() override;
  std::optional<DateTime> page() override;
  // The exchange of sntp() on a thread of its own.
  void askSntp(Answer answer) override;

 private:
  using Clock = std::chrono::steady_clock;
  std::optional<std::vector<SocketAddress>> resolve(const std::string& host, std::uint16_t port,
                                                    int socketType, Clock::time_point deadline);
  void note(const std::string& line) override;

  const Settings& settings_;
  Log* log_;
  Resolver resolver_;
};

}  // namespace vortiga
