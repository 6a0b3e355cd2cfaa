#pragma once
#include "platform/services/browser.h"

namespace vortiga {

class Log;

// Opens web addresses with xdg-open, started directly (never through a shell),
// and only for http and https addresses.
class SystemBrowser : public Browser {
 public:
  explicit SystemBrowser(Log& log) : log_(log) {}
  void open(std::string_view url) override;

 private:
  Log& log_;
};

}  // namespace vortiga
