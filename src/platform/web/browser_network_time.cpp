#include "platform/web/browser_network_time.h"

#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/services/settings.h"
#include "platform/services/settings_keys.h"

// The page keeps the latest body and how long ago it came (see vortiga_page.js).
// clang-format off
EM_JS(void, vortiga_js_time_fetch, (const char* url), {
  if (typeof vortigaPage !== 'undefined') vortigaPage.fetchTime(UTF8ToString(url));
});
EM_JS(char*, vortiga_js_time_body, (double* ageSeconds), {
  if (typeof vortigaPage === 'undefined' || !vortigaPage.timeBody) return 0;
  HEAPF64[ageSeconds >> 3] = (performance.now() - vortigaPage.timeAt) / 1000;
  var n = lengthBytesUTF8(vortigaPage.timeBody) + 1;
  var p = _malloc(n);
  stringToUTF8(vortigaPage.timeBody, p, n);
  return p;
});
// When the time page gave nothing, the page's own server's Date header: its
// time in milliseconds since 1970 (0 for none).
EM_JS(double, vortiga_js_time_ms, (double* ageSeconds), {
  if (typeof vortigaPage === 'undefined' || !vortigaPage.timeMs) return 0;
  HEAPF64[ageSeconds >> 3] = (performance.now() - vortigaPage.timeAt) / 1000;
  return vortigaPage.timeMs;
});
// clang-format on

namespace vortiga {

BrowserNetworkTime::BrowserNetworkTime(const Settings& settings) {
  const auto where =
      net_time::parseHostPort(settings.get(settings_keys::timePage, net_time::kDefaultTimePage), 0);
  if (where) {
    std::string host = where->host.find(':') != std::string::npos ? "[" + where->host + "]" : where->host;
    if (where->port != 0) host += ":" + std::to_string(where->port);
    url_ = "//" + host + std::string(net_time::kPagePath);
    vortiga_js_time_fetch(url_.c_str());  // a first reading for the first read
  }
}

std::optional<DateTime> BrowserNetworkTime::reading() {
  if (url_.empty()) return std::nullopt;
  double age = 0;
  char* body = vortiga_js_time_body(&age);
  std::optional<DateTime> t;
  if (body) {
    t = net_time::parseTimePage(body);
    std::free(body);
  } else if (const double ms = vortiga_js_time_ms(&age); ms > 0 && ms < 9.2e15) {
    t = DateTime::fromUnixMilliseconds(static_cast<std::int64_t>(ms));
  }
  vortiga_js_time_fetch(url_.c_str());
  if (!t || age < 0 || age > kFreshSeconds) return std::nullopt;
  return t->plusSeconds(age);
}

}  // namespace vortiga
