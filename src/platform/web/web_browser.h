#pragma once
#include "platform/services/browser.h"

namespace vortiga {

class Log;

// Opens web addresses in a new tab of the page's browser, only for http and
// https addresses (the page's own origin stays out of reach of the opened one).
class WebBrowser : public Browser {
 public:
  explicit WebBrowser(Log& log) : log_(log) {}
  void open(std::string_view url) override;

 private:
  Log& log_;
};

}  // namespace vortiga
