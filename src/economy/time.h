#pragma once
// The wheel's cooldown, measured against network time read by SNTP so that
// setting the device clock forward does not shorten it; and the daytime and
// HTTP time readers. The end of the cooldown is stored as plain text in one
// fixed culture, "MM/dd/yyyy HH:mm:ss", so a change of locale changes nothing.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/behaviour.h"
#include "platform/engine/ref.h"
#include "platform/services/date_time.h"

namespace vortiga {

class NetworkTime;
class Preferences;
class Settings;

class time : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(time)

  static constexpr double kCooldownSeconds = 3600;

  // --- editor-set ---------------------------------------------------------------------
  ObjectRef counterText;  // not written here: the wheel shows the countdown in its own label

  // --- code-set -----------------------------------------------------------------------
  DateTime savedTime;   // the end of the current cooldown
  DateTime serverTime;  // the latest network time, advanced while the countdown shows
  // Whether serverTime was ever read from the network: until then there is
  // no countdown and no cooldown can be started.
  bool serverTimeKnown = false;
  // The network time has been asked and its answer has not come yet.
  bool checking = false;
  // The latest answer was a failure (no reply, or one that failed a check).
  bool timeFailed = false;

  // Restores the stored end and, with one stored, asks the network time.
  void onActivate() override;

  // Asks the network time, unless an exchange is under way already. The
  // answer comes in a later frame: no frame waits for the network.
  void AskNetworkTime();
  // Whether the latest network time has passed the end of the cooldown;
  // nothing while the time is being asked, after a failed answer, or before
  // any answer.
  std::optional<bool> CanContinue() const;
  // Starts a cooldown of one hour from serverTime and stores its end. Refused
  // (false, nothing stored) while no network time is known.
  bool Save();
  // savedTime = the stored text; a text that does not parse changes nothing.
  void Refresh(std::string_view text);
  // "h:m:s" of the time left, unpadded, or empty when the cooldown has run out,
  // no network time is known or it is being asked. Advances serverTime by the
  // frame's scaled time.
  std::string TimeLeft();
  // Stores the end of a cooldown that starts at `networkTime` (one hour on,
  // to the whole second) and returns the stored text: the one place the end
  // is worked out and written, also for a reward that comes once no `time`
  // is left to save it.
  static std::string StoreEnd(Preferences& prefs, DateTime networkTime);

  // --- shared -------------------------------------------------------------------------
  // The three NTP servers of the setting network.ntpServers; only the first is asked.
  static std::array<std::string, 3> NtpServers(const Settings& settings);
  // SNTP time in UTC, nothing on any failure.
  static std::optional<DateTime> GetNetworkTime(NetworkTime& net);
  static std::uint32_t SwapEndianness(std::uint32_t x);
  // The HTTP time page, in local time; the minimum date-time on any failure.
  static DateTime GetNistTime(NetworkTime& net);
  // The daytime server, in local time; the minimum date-time on any failure.
  static DateTime GetNistTime1(NetworkTime& net);

 private:
  // The answer of the exchange AskNetworkTime started.
  void answered(std::optional<DateTime> now);

  VORTIGA_FIELDS(time, counterText, savedTime, serverTime, serverTimeKnown, checking, timeFailed)
};

// The four-hour variant over the HTTP reader and the device clock. Kept, though
// nothing in the game calls its check and save (the wheel uses `time`).
class timeBeta : public Behaviour {
 public:
  VORTIGA_BEHAVIOUR(timeBeta)

  static constexpr double kCooldownSeconds = 4 * 3600;

  // --- editor-set ---------------------------------------------------------------------
  ObjectRef counterText;  // the local clock time at which the cooldown ends, or nothing

  // --- code-set -----------------------------------------------------------------------
  DateTime savedTime;        // the end in local device time
  DateTime serverTime;       // the latest time from the time page
  DateTime savedserverTime;  // the stored end in network time

  void onActivate() override;

  // True when the stored end has passed the time page's time (or none is
  // stored); false whenever the page could not be read.
  bool CanContinue();
  // Stores both ends four hours ahead and shows the local one. Refused while
  // the page's time is unknown.
  bool Save();
  void Refresh(DateTime t);
  void Refresh(std::string_view text);

  static DateTime GetNistTime(NetworkTime& net);   // the daytime reader
  static DateTime GetNistTime1(NetworkTime& net);  // the HTTP reader

 private:
  void show(std::string_view text);

  VORTIGA_FIELDS(timeBeta, counterText, savedTime, serverTime, savedserverTime)
};

}  // namespace vortiga
