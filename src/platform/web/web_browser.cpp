#include "platform/web/web_browser.h"

#include <string>

#include "platform/services/log.h"
#include "platform/web/page_bridge.h"

namespace vortiga {

void WebBrowser::open(std::string_view url) {
  const std::string u(url);
  if (u.rfind("https://", 0) != 0 && u.rfind("http://", 0) != 0) {
    log_.info("not opening \"" + u + "\": only http and https addresses are opened");
    return;
  }
  web::openPage(u);
}

}  // namespace vortiga
