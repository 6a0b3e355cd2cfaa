// Network time against loopback servers: every reply kind of each protocol,
// the time-outs and the deadline over a hanging resolver.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/services/log.h"
#include "platform/services/settings.h"
#include "platform/services/settings_keys.h"
#include "platform/services/socket_network_time.h"
#include "support/net_servers.h"

namespace vortiga {
namespace {

using namespace std::chrono_literals;
using test::DaytimeServer;
using test::HttpServer;
using test::SntpServer;
using Clock = std::chrono::steady_clock;

// An absent time becomes "none", so the case tables can hold successes and refusals in one column
// and a failed check prints both sides as text.
std::string iso(const std::optional<DateTime>& t) {
  return t ? date_time::iso8601(*t) : "none";
}

double millisSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// A loopback address of either family, as a resolver answers it.
SocketAddress loopback(int family, std::uint16_t port) {
  // The storage is filled through the family's own structure, and length must match that
  // structure. Ports go in network byte order. INADDR_LOOPBACK is a host-order number and needs
  // htonl, while in6addr_loopback is already in network order.
  SocketAddress a;
  if (family == AF_INET6) {
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&a.storage);
    v6->sin6_family = AF_INET6;
    v6->sin6_addr = in6addr_loopback;
    v6->sin6_port = htons(port);
    a.length = sizeof(sockaddr_in6);
  } else {
    auto* v4 = reinterpret_cast<sockaddr_in*>(&a.storage);
    v4->sin_family = AF_INET;
    v4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    v4->sin_port = htons(port);
    a.length = sizeof(sockaddr_in);
  }
  return a;
}

// Declared before the SocketNetworkTime in each test, so the settings and log it is given are
// destroyed after it.
struct Net {
  Net() {
    settings.setUseEnvironment(false);
    log.setQuiet(true);
  }
  Settings settings;
  Log log;
};

TEST(DateTimeText, TheStoredFormIsOneFixedPattern) {
  // The 750 ms show what each form keeps: iso8601 prints them, while the stored form drops them,
  // so parsing it back gives the whole second.
  const auto t = *DateTime::fromCivil(2025, 3, 1, 11, 15, 30, 750, DateTimeKind::Utc);
  EXPECT_EQ(date_time::formatInvariant(t), "03/01/2025 11:15:30");
  EXPECT_EQ(date_time::iso8601(t), "2025-03-01T11:15:30.750Z");
  EXPECT_EQ(*date_time::parseInvariant("03/01/2025 11:15:30"), t.wholeSecond());
  // Refused are unpadded fields, other separators or field order, days, months and hours that do
  // not exist, a trailing space, empty text and the year 0.
  for (const char* bad : {"3/1/2025 11:15:30", "01.03.2025 11:15:30", "2025-03-01 11:15:30",
                          "02/30/2025 00:00:00", "13/01/2025 00:00:00", "03/01/2025 24:00:00",
                          "03/01/2025 11:15:30 ", "", "03/01/0000 00:00:00"})
    EXPECT_FALSE(date_time::parseInvariant(bad)) << bad;
}

TEST(SntpReply, TheTransmitTimestampWithTheEraRule) {
  // A request is reshaped into a valid server reply: 0x24 holds leap 0, version 4 and mode 4, and
  // the next byte is the stratum. The origin stamp at byte 24 must echo the number passed to the
  // parser, and the transmit stamp at byte 40 gives the time. Its second half is a fraction of
  // 2^32, so 0x80000000 reads as .500.
  std::array<std::uint8_t, 48> r = net_time::sntpRequest(0);
  r[0] = 0x24;
  r[1] = 2;
  const std::uint8_t origin[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  std::copy(std::begin(origin), std::end(origin), r.begin() + 24);
  const std::uint8_t transmit[8] = {0xE9, 0x3C, 0x7F, 0x00, 0x80, 0x00, 0x00, 0x00};
  std::copy(std::begin(transmit), std::end(transmit), r.begin() + 40);
  // The seconds count from 1900; a time before the game was made is refused.
  EXPECT_EQ(iso(net_time::parseSntpReply(r, 0x0102030405060708ULL, DateTime::minValue())),
            "2024-01-01T00:00:00.500Z");
  EXPECT_FALSE(net_time::parseSntpReply(r, 0x0102030405060708ULL)) << "2024: before the build";
  const std::uint8_t later[4] = {0xEF, 0x2F, 0x33, 0x80};  // 2027-03-01 00:00:00
  // Only the four bytes of seconds are replaced; the fraction stays, hence .500 again.
  std::copy(std::begin(later), std::end(later), r.begin() + 40);
  EXPECT_EQ(iso(net_time::parseSntpReply(r, 0x0102030405060708ULL)), "2027-03-01T00:00:00.500Z");
  EXPECT_FALSE(net_time::parseSntpReply(r, 0x0102030405060709ULL)) << "not our request";
  // One byte short of the 48 a reply needs.
  EXPECT_FALSE(net_time::parseSntpReply(std::span(r).first(47), 0x0102030405060708ULL));
}

TEST(Sntp, EveryReplyKindOverLoopback) {
  using R = SntpServer::Reply;
  struct Case {
    R reply;
    const char* time;
  } cases[] = {{R::Good, "2027-03-01T00:00:00.500Z"},
               {R::NearZero, "none"},  // not 2036: 1900, before the game was made
               {R::Short, "none"},
               {R::Mode3, "none"},
               {R::Stratum0, "none"},
               {R::Leap3, "none"},
               {R::Version2, "none"},
               {R::ZeroTransmit, "none"},
               {R::WrongOriginate, "none"}};
  SntpServer server;
  Net net;
  // Only the first of the three is asked.
  net.settings.set(settings_keys::ntpServers, server.address() + ",192.0.2.1,192.0.2.2");
  SocketNetworkTime time(net.settings, &net.log);
  for (const auto& c : cases) {
    server.setReply(c.reply);
    EXPECT_EQ(iso(time.sntp()), c.time) << static_cast<int>(c.reply);
  }
  // One request for each case: a refused reply is not followed by another try at the same server.
  EXPECT_EQ(server.requests(), static_cast<int>(std::size(cases)));
}

TEST(Sntp, ASilentServerFailsAfterTheReceiveTimeout) {
  SntpServer server(SntpServer::Reply::Silence);
  Net net;
  net.settings.set(settings_keys::ntpServers, server.address());
  SocketNetworkTime time(net.settings, &net.log);
  const auto t0 = Clock::now();
  EXPECT_FALSE(time.sntp());
  // The lower bound matters too: a failure well before 3 s would mean the call gave up without
  // waiting for the reply.
  EXPECT_NEAR(millisSince(t0), 3000.0, 100.0);
}

TEST(Sntp, AHangingResolverIsGivenUpAtTheDeadline) {
  Net net;
  net.settings.set(settings_keys::ntpServers, "time.example");
  // The resolver sleeps well past the 3.5 s deadline and may still be running when the test ends,
  // so it captures nothing from the test's stack.
  SocketNetworkTime time(net.settings, &net.log, [](const std::string&, std::uint16_t, int) {
    std::this_thread::sleep_for(6s);  // the resolver's own time-outs, and more
    return std::vector<SocketAddress>{};
  });
  const auto t0 = Clock::now();
  EXPECT_FALSE(time.sntp());
  EXPECT_LE(millisSince(t0), 3500.0 + 50.0);
  EXPECT_GE(millisSince(t0), 3400.0);
}

TEST(Sntp, EachAddressFamilyInTurnWhenTheFirstAnswerIsIPv6) {
  SntpServer server;
  Net net;
  net.settings.set(settings_keys::ntpServers, "time.example:" + std::to_string(server.port()));
  // Both addresses carry the port parsed from the setting. The IPv4 one comes second, so a good
  // time shows that a failure on the first address moves on to the next.
  SocketNetworkTime time(net.settings, &net.log, [](const std::string&, std::uint16_t port, int) {
    // Nothing listens on the IPv6 one.
    return std::vector<SocketAddress>{loopback(AF_INET6, port), loopback(AF_INET, port)};
  });
  EXPECT_EQ(iso(time.sntp()), "2027-03-01T00:00:00.500Z");
}

TEST(Sntp, UnusableHostSettingsAreFailures) {
  Net net;
  SocketNetworkTime time(net.settings, &net.log);
  // Covers an empty list, an empty first entry, ports that are zero, above 65535 or absent, an
  // unclosed bracket and a space in the name. The setting is changed after the object is built, so
  // each call must read it anew.
  for (const char* v : {"", ",pool.example", "host:0", "host:70000", "host:", "[::1", "a b"}) {
    net.settings.set(settings_keys::ntpServers, v);
    EXPECT_FALSE(time.sntp()) << v;
  }
}

TEST(Daytime, RepliesOverLoopback) {
  // February 29 is accepted for 24 and refused for 23, which is no leap year. Hour 25 is refused
  // as well, and so is a reply one byte longer than kMaxReply.
  struct Case {
    DaytimeServer::Reply reply;
    std::string line;
    const char* time;
  } cases[] = {
      {DaytimeServer::Reply::Good, DaytimeServer::kGoodLine, "2024-01-01T00:00:00.000Z"},
      {DaytimeServer::Reply::Good, "\n60311 24-02-29 23:59:59 00 0 0  50.0 UTC(NIST) * \n",
       "2024-02-29T23:59:59.000Z"},
      {DaytimeServer::Reply::Short, "", "none"},
      {DaytimeServer::Reply::Good, "\n60311 23-02-29 00:00:00 00 0 0  50.0 UTC(NIST) * \n", "none"},
      {DaytimeServer::Reply::Good, "\n60311 24-01-01 25:00:00 00 0 0  50.0 UTC(NIST) * \n", "none"},
      {DaytimeServer::Reply::Good, std::string(net_time::kMaxReply + 1, '7'), "none"},
  };
  Net net;
  SocketNetworkTime time(net.settings, &net.log);
  for (const auto& c : cases) {
    // The reply is fixed when the server is built, so each case gets its own server and the
    // setting is pointed at its address.
    DaytimeServer server(c.reply, c.line);
    net.settings.set(settings_keys::daytimeServer, server.address());
    EXPECT_EQ(iso(time.daytime()), c.time) << c.line.substr(0, 30);
  }
}

TEST(Daytime, AServerThatNeverClosesIsGivenUp) {
  DaytimeServer server(DaytimeServer::Reply::NeverClose);
  Net net;
  net.settings.set(settings_keys::daytimeServer, server.address());
  SocketNetworkTime time(net.settings, &net.log);
  const auto t0 = Clock::now();
  EXPECT_FALSE(time.daytime());
  // The whole exchange is given about 5 s; a server that keeps the connection open cannot hold the
  // caller longer.
  EXPECT_NEAR(millisSince(t0), 5000.0, 150.0);
}

TEST(TimePage, ResponsesOverLoopback) {
  const std::string pad(1000, ' ');
  // The attribute counts microseconds since 1970 and is rounded to the nearest millisecond: a
  // remainder of 499 gives .000, 500 gives .001, and -1000 is one millisecond before 1970. The
  // name must match whole, so uptime is passed over. Values that overflow 64 bits or fall outside
  // the supported years give none, as does a page longer than kMaxReply even though it holds a
  // valid time.
  struct Case {
    int status;
    std::string body;
    const char* time;
  } cases[] = {
      {200, "<html><body time=\"1700000000000000\"></body></html>", "2023-11-14T22:13:20.000Z"},
      {200, "<t time=\"1700000000000499\" x=\"time=&quot;1\">", "2023-11-14T22:13:20.000Z"},
      {200, "<t time=\"-1000\">", "1969-12-31T23:59:59.999Z"},
      {200, "<t uptime=\"5\" time=\"1700000000000500\">", "2023-11-14T22:13:20.001Z"},
      {200, "<html>no time here</html>", "none"},
      {404, "<t time=\"1700000000000000\">", "none"},
      {200, "<t time=\"99999999999999999999\">", "none"},
      {200, "<t time=\"9223372036854775807\">", "none"},
      {200, "<t time=\"-9223372036854775808\">", "none"},
      {200, "<t time=\"253402300800000000\">", "none"},  // 10000-01-01
      {200, "<t time=\"17e14\">", "none"},
      {200, "<t time=\"\">", "none"},
      {200, pad + std::string(net_time::kMaxReply, 'x') + "<t time=\"1700000000000000\">", "none"},
  };
  HttpServer server;
  Net net;
  net.settings.set(settings_keys::timePage, server.address());
  SocketNetworkTime time(net.settings, &net.log);
  for (const auto& c : cases) {
    server.respond(c.status, c.body);
    EXPECT_EQ(iso(time.page()), c.time) << c.status << " " << c.body.substr(0, 40);
  }
  const std::string request = server.lastRequest();
  // rfind with position 0 matches only at the very start, so this checks the request line itself.
  // The text is that of the last case's request.
  EXPECT_EQ(request.rfind("GET /actualtime.cgi?wict=yjor8g HTTP/1.1\r\n", 0), 0u) << request;
  EXPECT_NE(request.find("User-Agent: Mozilla/5.0 (compatible; MSIE 10.0; Windows NT 6.1; "
                         "Trident/6.0)\r\n"),
            std::string::npos);
  EXPECT_NE(request.find("Accept: text/html, application/xhtml+xml, */*\r\n"), std::string::npos);
}

TEST(TimePage, AHangingResolverIsGivenUpAtTheDeadline) {
  HttpServer server;
  server.respond(200, "<t time=\"1700000000000000\">");
  Net net;
  net.settings.set(settings_keys::timePage, "time.example:" + std::to_string(server.port()));
  // Shared: the resolver's thread outlives the caller that gave up on it.
  auto hang = std::make_shared<std::atomic<bool>>(true);
  SocketNetworkTime time(net.settings, &net.log,
                         [hang](const std::string&, std::uint16_t port, int) {
                           if (*hang) std::this_thread::sleep_for(12s);  // as libcurl's did
                           return std::vector<SocketAddress>{loopback(AF_INET, port)};
                         });
  const auto t0 = Clock::now();
  EXPECT_FALSE(time.page());
  // The resolver would sleep 12 s, so returning near 5 s shows that the deadline covers name
  // lookup as well as the transfer.
  EXPECT_LE(millisSince(t0), 5000.0 + 150.0);
  // The address the game's resolver finds is the one the page is fetched from.
  *hang = false;
  EXPECT_EQ(iso(time.page()), "2023-11-14T22:13:20.000Z");
  // Just the second call reached the server; the abandoned one had no address to connect to.
  EXPECT_EQ(server.requests(), 1);
}

TEST(TimePage, ASlowServerIsGivenUp) {
  HttpServer server;
  // The body is a valid page, so its 8 s delay is the only reason for the call to fail.
  server.respond(200, "<t time=\"1700000000000000\">", 8s);
  Net net;
  net.settings.set(settings_keys::timePage, server.address());
  SocketNetworkTime time(net.settings, &net.log);
  const auto t0 = Clock::now();
  EXPECT_FALSE(time.page());
  EXPECT_NEAR(millisSince(t0), 5000.0, 150.0);
}

}  // namespace
}  // namespace vortiga
