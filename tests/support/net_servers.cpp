#include "support/net_servers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

#include "platform/services/date_time.h"

namespace vortiga::test {

LoopbackServer::~LoopbackServer() {
  stop();
}

void LoopbackServer::start(int type) {
  // The pipe comes first because waitReadable polls it from the thread's first pass. If a later
  // step throws, the base destructor still runs stop and closes whatever was opened.
  if (::pipe(wake_) != 0) throw std::runtime_error("pipe");
  fd_ = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
  if (fd_ < 0) throw std::runtime_error("socket");
  int one = 1;
  ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free one; getsockname below reads back which.
  a.sin_port = 0;
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) throw std::runtime_error("bind");
  if (type == SOCK_STREAM && ::listen(fd_, 8) != 0) throw std::runtime_error("listen");
  socklen_t len = sizeof a;
  ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
  port_ = ntohs(a.sin_port);
  // Started last: the thread uses fd_ and wake_, and calls the virtual serve.
  thread_ = std::thread([this] { run(); });
}

void LoopbackServer::run() {
  while (waitReadable(fd_)) serve(fd_);
}

void LoopbackServer::stop() {
  // Destructors at each level call this, so only the first call does the work. It must run in the
  // most derived destructor, while serve and the members it uses still exist.
  if (stop_.exchange(true)) return;
  if (wake_[1] >= 0) {
    const char c = 1;
    (void)!::write(wake_[1], &c, 1);
  }
  // Joined before closing, so the thread never polls a descriptor that has been closed or reused.
  if (thread_.joinable()) thread_.join();
  for (int fd : {fd_, wake_[0], wake_[1]})
    if (fd >= 0) ::close(fd);
  fd_ = wake_[0] = wake_[1] = -1;
}

bool LoopbackServer::waitReadable(int fd, int timeoutMs) const {
  // Nothing reads the wake byte, so once it is written every later wait returns false at once,
  // even with data waiting on fd. A negative fd is ignored by poll, which turns the call into a
  // sleep that stop can cut short.
  pollfd p[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
  const int r = ::poll(p, 2, timeoutMs);
  if (r <= 0 || (p[1].revents & POLLIN)) return false;
  return (p[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

// --- SNTP ---------------------------------------------------------------------------

std::uint64_t SntpServer::ntpOf(int year, int month, int day, int hour, int minute, int second,
                                std::uint32_t fraction) {
  const auto t = *DateTime::fromCivil(year, month, day, hour, minute, second);
  const auto base = *DateTime::fromCivil(1900, 1, 1);
  const auto secs = static_cast<std::uint64_t>((t.ticks - base.ticks) / DateTime::kTicksPerSecond);
  // Keeps the seconds modulo 2^32, as the wire format does: 1900-01-01 01:00:00 gives 3600 << 32,
  // and the count is back at 0 at 2036-02-07 06:28:16.
  return (secs & 0xFFFFFFFFu) << 32 | fraction;
}

SntpServer::SntpServer(Reply reply)
    : reply_(reply), transmit_(ntpOf(2027, 3, 1, 0, 0, 0, 0x80000000u)) {
  start(SOCK_DGRAM);
}

SntpServer::~SntpServer() {
  stop();
}

void SntpServer::serve(int fd) {
  std::uint8_t req[512];
  sockaddr_storage from{};
  socklen_t len = sizeof from;
  const ssize_t n = ::recvfrom(fd, req, sizeof req, 0, reinterpret_cast<sockaddr*>(&from), &len);
  // Shorter than an SNTP header: dropped without an answer and not counted.
  if (n < 48) return;
  ++requests_;
  Reply reply;
  std::uint64_t transmit;
  {
    // One lock for both values, then released, so a setter never waits on the send.
    std::lock_guard l(m_);
    reply = reply_;
    transmit = transmit_;
  }
  if (reply == Reply::Silence) return;
  std::uint8_t out[48] = {};
  out[0] = 0x24;                       // leap 0, version 4, server
  out[1] = 2;                          // stratum
  std::memcpy(out + 24, req + 40, 8);  // originate = the client's transmit
  auto put = [&](int at, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (56 - 8 * i));
  };
  put(32, transmit);
  put(40, transmit);
  std::size_t size = sizeof out;
  switch (reply) {
    case Reply::Short:
      // Ends just before the transmit timestamp at offset 40.
      size = 40;
      break;
    case Reply::Mode3:
      // Same version 4, but the low three bits say client (3) instead of server (4).
      out[0] = 0x23;
      break;
    case Reply::Stratum0:
      out[1] = 0;
      break;
    case Reply::Leap3:
      // 0xE4 is 11 100 100 in binary: leap 3, version 4, mode 4.
      out[0] = 0xE4;
      break;
    case Reply::Version2:
      out[0] = 0x14;
      break;
    case Reply::ZeroTransmit:
      put(40, 0);
      break;
    case Reply::WrongOriginate:
      // Flips one bit in the last byte of the echoed timestamp, at offsets 24 to 31.
      out[31] ^= 1;
      break;
    case Reply::NearZero:
      put(40, std::uint64_t{3600} << 32);
      break;  // 1900-01-01 01:00:00, or 2036-02-07 07:28:16 in era 1
    default:
      break;
  }
  ::sendto(fd, out, size, 0, reinterpret_cast<sockaddr*>(&from), len);
}

// --- TCP ------------------------------------------------------------------------------

TcpServer::TcpServer() = default;

TcpServer::~TcpServer() {
  stop();
}

void TcpServer::serve(int fd) {
  const int c = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
  if (c < 0) return;
  ++requests_;
  answer(c);
}

void TcpServer::answer(int c) {
  Script s;
  {
    std::lock_guard l(m_);
    s = script_;
  }
  // The wait returns false both on time-out and on stop, so stopping() tells them apart.
  if (s.delay.count() > 0) {
    // Sleeps, but wakes for the server's stop.
    if (!waitReadable(-1, static_cast<int>(s.delay.count())) && stopping()) {
      ::close(c);
      return;
    }
  }
  std::size_t sent = 0;
  while (sent < s.reply.size()) {
    // send may take only part of the reply, hence the loop. MSG_NOSIGNAL turns a client's early
    // hang-up into an error here rather than a SIGPIPE for the whole test process.
    const ssize_t n = ::send(c, s.reply.data() + sent, s.reply.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  if (!s.close) waitReadable(-1);  // held open until the server stops
  ::close(c);
}

DaytimeServer::DaytimeServer(Reply r, std::string line) {
  Script s;
  s.reply = r == Reply::Short ? std::string("\n60311 24-01") : std::move(line);
  s.close = r != Reply::NeverClose;
  // Set before start, so even the first connection finds its script.
  setScript(std::move(s));
  start(SOCK_STREAM);
}

void HttpServer::respond(int status, std::string body, std::chrono::milliseconds delay) {
  Script s;
  s.reply = "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Error") +
            "\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) +
            "\r\nConnection: close\r\n\r\n" + body;
  s.delay = delay;
  setScript(std::move(s));
}

void HttpServer::serve(int fd) {
  // Reads the request head first, then answers as a plain TCP server would.
  const int c = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
  if (c < 0) return;
  ++requests_;
  std::string head;
  char buf[2048];
  // The 2000 ms limit is for each read, not the whole head. On time-out, hang-up or the size cap,
  // what came so far is kept and still answered.
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
    if (!waitReadable(c, 2000)) break;
    const ssize_t n = ::recv(c, buf, sizeof buf, 0);
    if (n <= 0) break;
    head.append(buf, static_cast<std::size_t>(n));
  }
  {
    // Stored before answering, so a client that has its reply can already look up its request.
    std::lock_guard l(requestM_);
    lastRequest_ = head;
  }
  answer(c);
}

}  // namespace vortiga::test
