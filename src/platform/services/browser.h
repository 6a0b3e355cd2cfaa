#pragma once
// Opening a web address in the system browser.
#include <string>
#include <vector>

namespace vortiga {

class Browser {
 public:
  virtual ~Browser() = default;
  virtual void open(std::string_view url) = 0;
};

// Records what would have been opened.
class CapturingBrowser : public Browser {
 public:
  void open(std::string_view url) override { opened.emplace_back(url); }
  std::vector<std::string> opened;
};

}  // namespace vortiga
