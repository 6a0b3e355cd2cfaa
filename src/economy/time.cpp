/*
 * Keeps two cooldowns, each a stored end compared with a time from the network. In `time`,
 * onActivate loads the end and asks, answered receives the reply in a later frame, and
 * CanContinue, Save and TimeLeft work from savedTime and serverTime without waiting. In
 * `timeBeta`, CanContinue reads the time page itself and leaves the result in serverTime, which
 * Save needs, while the label follows the device clock.
 */
#include "economy/time.h"

#include "persistence/stored_keys.h"
#include "platform/engine/scene.h"
#include "platform/services/log.h"
#include "platform/services/network_time.h"
#include "platform/services/preferences.h"
#include "platform/services/settings.h"
#include "platform/services/settings_keys.h"

namespace vortiga {

// --- time ---------------------------------------------------------------------------------

void time::onActivate() {
  Preferences& prefs = scene().prefs();
  if (!prefs.hasKey(stored_keys::timeRoulette)) {
    // With no end stored, the minimum date lies before any accepted network time, so the cooldown
    // counts as over; CanContinue still gives nothing until an answer has come.
    savedTime = DateTime::minValue();
    return;
  }
  // An end that does not parse leaves everything as it was and asks nothing.
  auto end = date_time::parseInvariant(prefs.getString(stored_keys::timeRoulette));
  if (!end) return;
  savedTime = *end;
  AskNetworkTime();
}

void time::AskNetworkTime() {
  if (checking) return;
  checking = true;
  // Holds a Ref and not a bare pointer, because the behaviour may be gone when the answer arrives;
  // get() then gives null and the answer is dropped.
  scene().networkTime().askSntp([self = Ref<time>(*this)](std::optional<DateTime> now) {
    if (time* t = self.get()) t->answered(now);
  });
}

void time::answered(std::optional<DateTime> now) {
  // Cleared on failure as well, otherwise AskNetworkTime would refuse every later attempt.
  checking = false;
  // No true network time comes before the game was made.
  if (!now || *now < net_time::buildDate()) {
    // An earlier serverTime stays known: CanContinue gives nothing after this failure, but Save
    // and TimeLeft go on from the older time.
    timeFailed = true;
    return;
  }
  timeFailed = false;
  serverTime = *now;
  serverTimeKnown = true;
  // The game never stores an end more than a cooldown ahead of the network
  // time: one further ahead (a wrong server once, an edited store) counts as
  // a cooldown starting now, and is written back so.
  if (savedTime > serverTime.plusSeconds(kCooldownSeconds)) {
    scene().log().info("wheel cooldown: a stored end beyond one hour ahead, now one hour");
    Save();
  }
}

std::optional<bool> time::CanContinue() const {
  if (checking || timeFailed || !serverTimeKnown) return std::nullopt;
  // Strictly before: at the very second of the end the cooldown is not over yet.
  return savedTime < serverTime;
}

bool time::Save() {
  if (!serverTimeKnown) {
    scene().log().info("wheel cooldown: no network time yet, nothing stored");
    return false;
  }
  // Takes savedTime from the stored text, so it holds the same whole second that a later
  // onActivate would load.
  Refresh(StoreEnd(scene().prefs(), serverTime));
  return true;
}

std::string time::StoreEnd(Preferences& prefs, DateTime networkTime) {
  std::string end = date_time::formatInvariant(networkTime.plusSeconds(kCooldownSeconds));
  prefs.setString(stored_keys::timeRoulette, end);
  return end;
}

void time::Refresh(std::string_view text) {
  if (auto t = date_time::parseInvariant(text)) savedTime = *t;
}

std::string time::TimeLeft() {
  if (!serverTimeKnown || checking || savedTime <= serverTime) return {};
  // Each call moves the clock on by one frame, so it must be called once a frame; a second caller
  // would make the countdown run twice as fast.
  serverTime = serverTime.plusSeconds(scene().time().deltaTime);
  std::int64_t left = savedTime.ticks - serverTime.ticks;
  // The step above can pass the end; this call then shows 0:0:0 and the next one returns an empty
  // text.
  if (left < 0) left = 0;
  const std::int64_t secs = left / DateTime::kTicksPerSecond;
  // 125 seconds give "0:2:5" and 3600 give "1:0:0".
  return std::to_string(secs / 3600 % 24) + ":" + std::to_string(secs / 60 % 60) + ":" +
         std::to_string(secs % 60);
}

std::array<std::string, 3> time::NtpServers(const Settings& settings) {
  std::array<std::string, 3> out;
  // The text is kept here: a view of get()'s temporary would dangle.
  const std::string text = settings.get(settings_keys::ntpServers, net_time::kDefaultNtpServers);
  std::string_view list = text;
  for (auto& s : out) {
    const auto comma = list.find(',');
    s = std::string(list.substr(0, comma));
    // After the last comma the list becomes empty, so "a,b" fills the third place with an empty
    // string; entries past the third are dropped, and spaces are kept.
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
  }
  return out;
}

std::optional<DateTime> time::GetNetworkTime(NetworkTime& net) {
  return net.sntp();
}

std::uint32_t time::SwapEndianness(std::uint32_t x) {
  // Reverses the four bytes: 0x11223344 becomes 0x44332211, and a second call restores it.
  return ((x & 0x000000ffu) << 24) | ((x & 0x0000ff00u) << 8) | ((x & 0x00ff0000u) >> 8) |
         ((x & 0xff000000u) >> 24);
}

DateTime time::GetNistTime(NetworkTime& net) {
  auto t = net.page();
  // The minimum is returned unconverted, so that callers can recognise a failure by comparing with
  // minValue().
  return t ? t->toLocal() : DateTime::minValue();
}

DateTime time::GetNistTime1(NetworkTime& net) {
  auto t = net.daytime();
  return t ? t->toLocal() : DateTime::minValue();
}

// --- timeBeta -------------------------------------------------------------------------------

void timeBeta::show(std::string_view text) {
  if (GameObject* o = counterText.get())
    if (o->label()) o->label()->setText(std::string(text));
}

void timeBeta::onActivate() {
  Preferences& prefs = scene().prefs();
  if (!prefs.hasKey(stored_keys::timeRouletteLocal)) {
    show("");
    return;
  }
  // Read as local time because this end was written from the device clock, and it is compared with
  // that clock below.
  auto end = date_time::parseInvariant(prefs.getString(stored_keys::timeRouletteLocal),
                                       DateTimeKind::Local);
  if (!end) {
    show("");
    return;
  }
  savedTime = *end;
  if (savedTime < scene().networkTime().deviceNow())
    show("");
  else
    show(date_time::hoursMinutes(savedTime));
}

bool timeBeta::CanContinue() {
  // The class name matters: timeBeta's own GetNistTime would ask the daytime server instead of the
  // page.
  serverTime = time::GetNistTime(scene().networkTime());
  // A page that could not be read never lets the cooldown pass.
  if (serverTime == DateTime::minValue()) return false;
  Preferences& prefs = scene().prefs();
  if (!prefs.hasKey(stored_keys::timeRouletteServer)) return true;
  auto end = date_time::parseInvariant(prefs.getString(stored_keys::timeRouletteServer));
  if (!end) return true;  // a damaged end counts as run out, as for the wheel's cooldown
  savedserverTime = *end;
  return savedserverTime < serverTime;
}

bool timeBeta::Save() {
  // Nothing here fetches the time, so CanContinue has to run first, and the four hours count from
  // its reading.
  if (serverTime == DateTime::minValue()) {
    scene().log().info("four-hour cooldown: no page time yet, nothing stored");
    return false;
  }
  Preferences& prefs = scene().prefs();
  prefs.setString(stored_keys::timeRouletteServer,
                  date_time::formatInvariant(serverTime.plusSeconds(kCooldownSeconds)));
  NetworkTime& net = scene().networkTime();
  prefs.setString(stored_keys::timeRouletteLocal,
                  date_time::formatInvariant(net.deviceNow().plusSeconds(kCooldownSeconds)));
  // Set straight from the clock and not from the stored text, so savedTime keeps the fraction of a
  // second that the text drops.
  Refresh(net.deviceNow().plusSeconds(kCooldownSeconds));
  return true;
}

void timeBeta::Refresh(DateTime t) {
  savedTime = t;
  show(date_time::hoursMinutes(savedTime));
}

void timeBeta::Refresh(std::string_view text) {
  // A text that does not parse leaves both savedTime and the label alone.
  if (auto t = date_time::parseInvariant(text, DateTimeKind::Local)) Refresh(*t);
}

// The two names are crossed against those in `time`, so a call moved from one class to the other
// changes its source.
DateTime timeBeta::GetNistTime(NetworkTime& net) {
  return time::GetNistTime1(net);
}

DateTime timeBeta::GetNistTime1(NetworkTime& net) {
  return time::GetNistTime(net);
}

}  // namespace vortiga
