// Fuzzes the network-time reply parsers (SNTP, daytime, the time page), the
// host settings and the stored cooldown text. The first byte picks the parser.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/services/date_time.h"
#include "platform/services/network_time.h"

using namespace vortiga;

namespace {
void check(const std::optional<DateTime>& t) {
  if (t && (t->ticks < 0 || t->ticks > DateTime::kMaxTicks)) std::abort();
  if (t) (void)date_time::iso8601(*t);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t pick = data[0] % 5;
  const std::span<const std::uint8_t> rest(data + 1, size - 1);
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (pick) {
    case 0: {
      // The originate stamp the reply must echo is taken from its own bytes,
      // so the checks past it are reached too.
      std::uint64_t sent = 0;
      if (rest.size() >= 32)
        for (int i = 24; i < 32; ++i) sent = sent << 8 | rest[static_cast<std::size_t>(i)];
      check(net_time::parseSntpReply(rest, sent));
      break;
    }
    case 1:
      check(net_time::parseDaytimeReply(text));
      break;
    case 2:
      check(net_time::parseTimePage(text));
      break;
    case 3: {
      auto hp = net_time::parseHostPort(net_time::firstOfList(text), 123);
      if (hp && (hp->host.empty() || hp->port == 0)) std::abort();
      break;
    }
    default: {
      auto t = date_time::parseInvariant(text);
      check(t);
      if (t && date_time::formatInvariant(*t) != text) std::abort();
      break;
    }
  }
  return 0;
}
