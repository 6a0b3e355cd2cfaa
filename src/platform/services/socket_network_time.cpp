#include "platform/services/socket_network_time.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

#include "platform/services/log.h"
#include "platform/services/settings.h"
#include "platform/services/settings_keys.h"
#include "platform/services/shared_library.h"

namespace vortiga {

namespace {
using Clock = std::chrono::steady_clock;

int millisLeft(Clock::time_point deadline) {
  // The clamp matters because poll takes a negative timeout as "wait for ever". Fractions are cut,
  // so 0.9 ms left gives 0 and poll returns at once.
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

// Closes the socket when it goes, whichever way the exchange ends.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  // A copy would close the same descriptor twice, and the second close could hit a descriptor
  // opened since.
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
};

// A random non-zero transmit timestamp for the request (RFC 4330 section 5):
// the reply must echo it, which a stray or forged datagram cannot know.
std::uint64_t nonce() {
  std::random_device rd;
  // Zero is drawn again, since a reply with a blank originate field would match it.
  std::uint64_t v = 0;
  while (v == 0) v = (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
  return v;
}

// Waits for `events` on the socket until the deadline; false on time-out or error.
bool waitFor(int fd, short events, Clock::time_point deadline, short* revents = nullptr) {
  for (;;) {
    pollfd p{fd, events, 0};
    // The time left is worked out on each pass, so interrupted waits do not stretch the deadline.
    const int r = ::poll(&p, 1, millisLeft(deadline));
    if (r < 0 && errno == EINTR) continue;
    if (revents) *revents = p.revents;
    // True can also mean POLLERR or POLLHUP, which poll reports unasked; callers learn the real
    // outcome from recv or SO_ERROR.
    return r > 0;
  }
}

// Shared by resolve and its helper thread through a shared_ptr, so it lives until the later of the
// two lets go. The mutex guards done and addresses.
struct ResolveJob {
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  std::vector<SocketAddress> addresses;
};

// The few functions of libcurl the time page uses, from the library opened the
// first time a page is fetched: a run that fetches none (every headless one)
// loads neither libcurl nor the many libraries it needs. Null if the system
// has no libcurl: the page then fails as an unreachable one does.
struct Curl {
  CURL* (*easyInit)();
  void (*easyCleanup)(CURL*);
  CURLcode (*easySetopt)(CURL*, CURLoption, ...);
  CURLcode (*easyPerform)(CURL*);
  CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...);
  curl_slist* (*slistAppend)(curl_slist*, const char*);
  void (*slistFreeAll)(curl_slist*);
};

std::optional<Curl> openCurl(Log* log) {
  for (const char* file : {"libcurl.so.4", "libcurl-gnutls.so.4"}) {
    SharedLibrary lib(file);  // never closed: the functions below are its
    if (!lib.ok()) continue;
    Curl c{lib.function<CURL*()>("curl_easy_init"),
           lib.function<void(CURL*)>("curl_easy_cleanup"),
           lib.function<CURLcode(CURL*, CURLoption, ...)>("curl_easy_setopt"),
           lib.function<CURLcode(CURL*)>("curl_easy_perform"),
           lib.function<CURLcode(CURL*, CURLINFO, ...)>("curl_easy_getinfo"),
           lib.function<curl_slist*(curl_slist*, const char*)>("curl_slist_append"),
           lib.function<void(curl_slist*)>("curl_slist_free_all")};
    if (c.easyInit && c.easyCleanup && c.easySetopt && c.easyPerform && c.easyGetinfo &&
        c.slistAppend && c.slistFreeAll)
      return c;
    if (log) log->info("network time: " + lib.problem());
  }
  if (log) log->info("network time: no usable libcurl, so no time page");
  return std::nullopt;
}

// Opened once for the whole process, by the first fetch of any instance.
const Curl* curl(Log* log) {
  static const std::optional<Curl> api = openCurl(log);
  return api ? &*api : nullptr;
}

// Whether `host` is an address already, which libcurl uses without resolving.
bool isNumericHost(const std::string& host) {
  in6_addr buf{};
  return ::inet_pton(AF_INET, host.c_str(), &buf) == 1 ||
         ::inet_pton(AF_INET6, host.c_str(), &buf) == 1;
}

// An address as libcurl's resolve list takes it ("[v6]" in brackets), or "".
std::string addressText(const SocketAddress& a) {
  char text[INET6_ADDRSTRLEN] = {};
  if (a.storage.ss_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(&a.storage);
    if (::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text)) return text;
  } else if (a.storage.ss_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&a.storage);
    if (::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text))
      return "[" + std::string(text) + "]";
  }
  return "";
}

// The libcurl write callback; user is the body string set in page. Returning fewer bytes than were
// offered makes curl_easy_perform fail, so an oversized page yields no time rather than a cut one.
size_t appendBody(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<std::string*>(user);
  const size_t n = size * count;
  if (body->size() + n > net_time::kMaxReply) return 0;  // too big: curl aborts the transfer
  body->append(data, n);
  return n;
}
}  // namespace

// Blocks for as long as getaddrinfo takes, with no deadline of its own; resolve runs its resolver
// on a separate thread for that reason. A failed lookup returns an empty list.
std::vector<SocketAddress> SocketNetworkTime::systemResolver(const std::string& host,
                                                             std::uint16_t port, int socketType) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = socketType;
  // Leaves out address families that this machine has no configured address for.
  hints.ai_flags = AI_ADDRCONFIG;
  addrinfo* res = nullptr;
  const std::string service = std::to_string(port);
  std::vector<SocketAddress> out;
  if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &res) != 0) return out;
  for (addrinfo* a = res; a; a = a->ai_next) {
    // Guards the memcpy below, which copies into a fixed sockaddr_storage. The copies stay valid
    // once the list is freed.
    if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
    SocketAddress s;
    std::memcpy(&s.storage, a->ai_addr, a->ai_addrlen);
    s.length = a->ai_addrlen;
    out.push_back(s);
  }
  ::freeaddrinfo(res);
  return out;
}

SocketNetworkTime::SocketNetworkTime(const Settings& settings, Log* log, Resolver resolver)
    : settings_(settings), log_(log), resolver_(std::move(resolver)) {}

void SocketNetworkTime::note(const std::string& line) {
  if (log_) log_->info("network time: " + line);
}

namespace {
// Resolves on a helper thread, waiting no later than the deadline. The helper
// owns its share of the job; a caller that gives up at the deadline leaves it
// to finish and free everything by itself.
std::optional<std::vector<SocketAddress>> resolveBy(const SocketNetworkTime::Resolver& resolver,
                                                    const std::string& host, std::uint16_t port,
                                                    int socketType, Clock::time_point deadline,
                                                    std::vector<std::string>& notes) {
  auto job = std::make_shared<ResolveJob>();
  try {
    std::thread([job, resolver, host, port, socketType] {
      auto found = resolver(host, port, socketType);
      std::lock_guard lock(job->m);
      job->addresses = std::move(found);
      job->done = true;
      job->cv.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    notes.push_back("no thread to resolve " + host);
    return std::nullopt;
  }
  std::unique_lock lock(job->m);
  if (!job->cv.wait_until(lock, deadline, [&] { return job->done; })) {
    notes.push_back("resolving " + host + " timed out");
    return std::nullopt;
  }
  if (job->addresses.empty()) {
    notes.push_back("cannot resolve " + host);
    return std::nullopt;
  }
  return std::move(job->addresses);
}

// One SNTP exchange with the first server of `servers` (the setting's text).
// Touches nothing but its arguments, so it may run on a thread of its own and
// outlive the service that started it.
std::optional<DateTime> sntpExchange(const std::string& servers,
                                     const SocketNetworkTime::Resolver& resolver,
                                     std::vector<std::string>& notes) {
  const auto deadline = Clock::now() + SocketNetworkTime::kSntpDeadline;
  const auto server = net_time::parseHostPort(net_time::firstOfList(servers), 123);
  if (!server) {
    notes.push_back(std::string(settings_keys::ntpServers) + " names no usable host");
    return std::nullopt;
  }
  const auto addresses =
      resolveBy(resolver, server->host, server->port, SOCK_DGRAM, deadline, notes);
  if (!addresses) return std::nullopt;
  // Each address with a socket of its own family, in the resolver's order; an
  // address that cannot be reached at once gives way to the next.
  for (const SocketAddress& a : *addresses) {
    Fd s(::socket(a.storage.ss_family, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (s.fd < 0) continue;
    if (::connect(s.fd, reinterpret_cast<const sockaddr*>(&a.storage), a.length) != 0) continue;
    const std::uint64_t sent = nonce();
    const auto request = net_time::sntpRequest(sent);
    if (::send(s.fd, request.data(), request.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(request.size()))
      continue;
    const auto receiveBy =
        std::min(deadline, Clock::now() + SocketNetworkTime::kSntpReceiveTimeout);
    if (!waitFor(s.fd, POLLIN, receiveBy)) {
      notes.push_back("no reply from " + server->host);
      return std::nullopt;
    }
    std::uint8_t buf[512];
    const ssize_t n = ::recv(s.fd, buf, sizeof buf, 0);
    if (n < 0) continue;  // refused: the next address may answer
    auto t =
        net_time::parseSntpReply(std::span<const std::uint8_t>(buf, static_cast<size_t>(n)), sent);
    if (!t) notes.push_back("refused a malformed reply from " + server->host);
    return t;
  }
  notes.push_back("no address of " + server->host + " answered");
  return std::nullopt;
}
}  // namespace

std::optional<std::vector<SocketAddress>> SocketNetworkTime::resolve(const std::string& host,
                                                                     std::uint16_t port,
                                                                     int socketType,
                                                                     Clock::time_point deadline) {
  std::vector<std::string> notes;
  auto found = resolveBy(resolver_, host, port, socketType, deadline, notes);
  for (const std::string& line : notes) note(line);
  return found;
}

std::optional<DateTime> SocketNetworkTime::sntp() {
  std::vector<std::string> notes;
  auto t =
      sntpExchange(settings_.get(settings_keys::ntpServers, kDefaultNtpServers), resolver_, notes);
  for (const std::string& line : notes) note(line);
  return t;
}

void SocketNetworkTime::askSntp(Answer answer) {
  auto exchange = track(std::move(answer));
  try {
    std::thread([exchange, servers = settings_.get(settings_keys::ntpServers, kDefaultNtpServers),
                 resolver = resolver_] {
      std::vector<std::string> notes;
      auto t = sntpExchange(servers, resolver, notes);
      exchange->end(t, std::move(notes));
    }).detach();
  } catch (const std::system_error&) {
    exchange->end(std::nullopt, {"no thread for the time query"});
  }
}

std::optional<DateTime> SocketNetworkTime::daytime() {
  const auto deadline = Clock::now() + kStreamDeadline;
  const auto server = net_time::parseHostPort(
      settings_.get(settings_keys::daytimeServer, kDefaultDaytimeServer), 13);
  if (!server) return std::nullopt;
  const auto addresses = resolve(server->host, server->port, SOCK_STREAM, deadline);
  if (!addresses) return std::nullopt;
  for (const SocketAddress& a : *addresses) {
    Fd s(::socket(a.storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (s.fd < 0) continue;
    if (::connect(s.fd, reinterpret_cast<const sockaddr*>(&a.storage), a.length) != 0) {
      if (errno != EINPROGRESS) continue;
      if (!waitFor(s.fd, POLLOUT, deadline)) return std::nullopt;
      int err = 0;
      socklen_t len = sizeof err;
      if (::getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) continue;
    }
    // The whole reply, up to the server's close, within the deadline and the size limit.
    std::string reply;
    char buf[4096];
    for (;;) {
      if (!waitFor(s.fd, POLLIN, deadline)) {
        note("the daytime server did not finish its reply in time");
        return std::nullopt;
      }
      const ssize_t n = ::recv(s.fd, buf, sizeof buf, 0);
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (n < 0) return std::nullopt;
      if (n == 0) break;
      if (reply.size() + static_cast<size_t>(n) > net_time::kMaxReply) return std::nullopt;
      reply.append(buf, static_cast<size_t>(n));
    }
    return net_time::parseDaytimeReply(reply);
  }
  return std::nullopt;
}

std::optional<DateTime> SocketNetworkTime::page() {
  // The deadline counts the opening of libcurl, the first time, as well.
  const auto deadline = Clock::now() + kStreamDeadline;
  const auto server =
      net_time::parseHostPort(settings_.get(settings_keys::timePage, kDefaultTimePage), 80);
  if (!server) return std::nullopt;
  const bool v6 = server->host.find(':') != std::string::npos;
  const std::string url = "http://" + (v6 ? "[" + server->host + "]" : server->host) + ":" +
                          std::to_string(server->port) + std::string(net_time::kPagePath);
  // The game's resolver, bounded by the deadline, finds the addresses and
  // libcurl is handed them: left to itself, libcurl waits for its own
  // resolver thread well past any time-out when the system resolver hangs.
  const auto addresses = resolve(server->host, server->port, SOCK_STREAM, deadline);
  if (!addresses) return std::nullopt;
  std::string pinned;  // "host:port:address,address", or nothing for a numeric host
  if (!isNumericHost(server->host)) {
    for (const SocketAddress& a : *addresses)
      if (const std::string text = addressText(a); !text.empty())
        pinned += (pinned.empty() ? "" : ",") + text;
    if (pinned.empty()) return std::nullopt;
    pinned = server->host + ":" + std::to_string(server->port) + ":" + pinned;
  }
  const Curl* api = curl(log_);
  if (!api) {
    note("the time page did not answer");
    return std::nullopt;
  }
  std::unique_ptr<CURL, void (*)(CURL*)> handle(api->easyInit(), api->easyCleanup);
  if (!handle) return std::nullopt;
  curl_slist* headers = nullptr;
  for (const char* h : {"Accept: text/html, application/xhtml+xml, */*",
                        "Content-Type: application/x-www-form-urlencoded",
                        "Cache-Control: no-cache, no-store", "Pragma: no-cache"})
    headers = api->slistAppend(headers, h);
  std::unique_ptr<curl_slist, void (*)(curl_slist*)> headerList(headers, api->slistFreeAll);
  std::unique_ptr<curl_slist, void (*)(curl_slist*)> resolved(
      pinned.empty() ? nullptr : api->slistAppend(nullptr, pinned.c_str()), api->slistFreeAll);
  if (!pinned.empty() && !resolved) return std::nullopt;
  std::string body;
  CURL* c = handle.get();
  const auto set = api->easySetopt;
  set(c, CURLOPT_URL, url.c_str());
  set(c, CURLOPT_HTTPGET, 1L);
  set(c, CURLOPT_HTTPHEADER, headers);
  if (resolved) set(c, CURLOPT_RESOLVE, resolved.get());
  set(c, CURLOPT_USERAGENT, "Mozilla/5.0 (compatible; MSIE 10.0; Windows NT 6.1; Trident/6.0)");
  set(c, CURLOPT_PROTOCOLS_STR, "http");
  set(c, CURLOPT_FOLLOWLOCATION, 0L);
  set(c, CURLOPT_NOSIGNAL, 1L);
  const long left = std::max(1, millisLeft(deadline));  // 0 would mean no limit at all
  set(c, CURLOPT_TIMEOUT_MS, left);
  set(c, CURLOPT_CONNECTTIMEOUT_MS, left);
  set(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(net_time::kMaxReply));
  set(c, CURLOPT_WRITEFUNCTION, appendBody);
  set(c, CURLOPT_WRITEDATA, &body);
  if (api->easyPerform(c) != CURLE_OK) {
    note("the time page did not answer");
    return std::nullopt;
  }
  long status = 0;
  api->easyGetinfo(c, CURLINFO_RESPONSE_CODE, &status);
  if (status != 200) return std::nullopt;
  return net_time::parseTimePage(body);
}

}  // namespace vortiga
