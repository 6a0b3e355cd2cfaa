#pragma once
// Loopback servers for the network-time tests, each on an ephemeral port of
// 127.0.0.1 with a thread of its own, answering as scripted. No root and no
// outside network needed.
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace vortiga::test {

// One listening socket and the thread that serves it; stops when it goes.
class LoopbackServer {
 public:
  virtual ~LoopbackServer();
  std::uint16_t port() const { return port_; }
  // "127.0.0.1:PORT", as the host settings take it.
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
  int requests() const { return requests_.load(); }

 protected:
  // Binds 127.0.0.1 on an ephemeral port (and listens for TCP), then serves
  // each datagram or connection with serve() on the server's thread.
  void start(int type);
  // Ends the thread; each subclass calls it first in its destructor.
  void stop();
  virtual void serve(int fd) = 0;
  // Waits for `fd` to be readable; false on time-out or when the server stops.
  bool waitReadable(int fd, int timeoutMs = -1) const;
  bool stopping() const { return stop_.load(); }
  int fd_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<int> requests_{0};

 private:
  void run();
  std::thread thread_;
  std::atomic<bool> stop_{false};
  int wake_[2] = {-1, -1};
};

class SntpServer : public LoopbackServer {
 public:
  enum class Reply {
    Good,
    Short,
    Mode3,
    Stratum0,
    Leap3,
    ZeroTransmit,
    WrongOriginate,
    NearZero,  // transmit seconds 3600
    Version2,
    Silence
  };
  explicit SntpServer(Reply reply = Reply::Good);
  ~SntpServer() override;
  void setReply(Reply r) {
    std::lock_guard l(m_);
    reply_ = r;
  }
  // The NTP timestamp (seconds since 1900 in the top 32 bits) a good reply carries.
  void setTransmit(std::uint64_t ntp) {
    std::lock_guard l(m_);
    transmit_ = ntp;
  }
  // NTP timestamp of a UTC date and time (era 0 below 2036).
  static std::uint64_t ntpOf(int year, int month, int day, int hour, int minute, int second,
                             std::uint32_t fraction = 0);

 private:
  void serve(int fd) override;
  std::mutex m_;
  Reply reply_;
  std::uint64_t transmit_;
};

// Accepts connections one at a time and writes a scripted reply.
class TcpServer : public LoopbackServer {
 public:
  ~TcpServer() override;
  struct Script {
    std::string reply;
    bool close = true;  // false: never closes (nor reads)
    std::chrono::milliseconds delay{0};
  };
  void setScript(Script s) {
    std::lock_guard l(m_);
    script_ = std::move(s);
  }

 protected:
  TcpServer();
  void serve(int fd) override;
  // Answers the connection `c` by the script, and closes it.
  void answer(int c);
  std::mutex m_;
  Script script_;
};

class DaytimeServer : public TcpServer {
 public:
  enum class Reply { Good, Short, NeverClose };
  explicit DaytimeServer(Reply r = Reply::Good, std::string line = kGoodLine);
  ~DaytimeServer() override { stop(); }
  static constexpr const char* kGoodLine = "\n60311 24-01-01 00:00:00 00 0 0 123.4 UTC(NIST) * \n";
};

class HttpServer : public TcpServer {
 public:
  HttpServer() { start(SOCK_STREAM); }
  ~HttpServer() override { stop(); }
  // Answers every request with `status` and `body`, after `delay`.
  void respond(int status, std::string body, std::chrono::milliseconds delay = {});
  // The last request's head, as received.
  std::string lastRequest() const {
    std::lock_guard l(requestM_);
    return lastRequest_;
  }

 private:
  void serve(int fd) override;
  mutable std::mutex requestM_;
  std::string lastRequest_;
};

}  // namespace vortiga::test
