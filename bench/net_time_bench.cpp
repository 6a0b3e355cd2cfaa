// One SNTP exchange with a server on loopback: resolution on the helper
// thread, the datagram out and back, every check of the reply.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "platform/services/log.h"
#include "platform/services/settings.h"
#include "platform/services/socket_network_time.h"

namespace {

// Answers every request with a good reply for 2024-01-01 00:00:00.5 UTC.
class Responder {
 public:
  Responder() {
    fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    // The port was left at zero, so the bind lets the kernel pick a free one; this reads back
    // which, for address() to report.
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~Responder() {
    // The order matters: the flag ends serve(), the join waits for it, and only then is the socket
    // it polls closed.
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  void serve() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      // The 50 ms timeout bounds how long the destructor's join waits when no request comes.
      if (::poll(&p, 1, 50) <= 0) continue;
      std::uint8_t req[64];
      sockaddr_storage from{};
      socklen_t len = sizeof from;
      if (::recvfrom(fd_, req, sizeof req, 0, reinterpret_cast<sockaddr*>(&from), &len) < 48)
        continue;
      // 0x24 is binary 00 100 100: no leap warning, version 4, mode 4 (server). The 2 is the
      // stratum.
      std::uint8_t out[48] = {0x24, 2};
      // The request's transmit timestamp goes back as the originate timestamp, which ties the
      // reply to its request.
      std::memcpy(out + 24, req + 40, 8);
      // Big-endian seconds since 1900, then a 32-bit fraction: 0xE93C7F00 is 3913056000, less
      // 2208988800 gives Unix time 1704067200; 0x80000000 is half a second.
      const std::uint8_t t[8] = {0xE9, 0x3C, 0x7F, 0x00, 0x80, 0, 0, 0};
      std::memcpy(out + 40, t, 8);
      ::sendto(fd_, out, sizeof out, 0, reinterpret_cast<sockaddr*>(&from), len);
    }
  }
  int fd_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

void BM_SntpLoopbackExchange(benchmark::State& state) {
  Responder server;
  vortiga::Settings settings;
  settings.setUseEnvironment(false);
  settings.set("network.ntpServers", server.address());
  vortiga::Log log;
  log.setQuiet(true);
  vortiga::SocketNetworkTime net(settings, &log);
  for (auto _ : state) {
    auto t = net.sntp();
    if (!t) state.SkipWithError("no time from the loopback server");
    benchmark::DoNotOptimize(t);
  }
}
BENCHMARK(BM_SntpLoopbackExchange)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
