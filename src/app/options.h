/*
 * Holds what the command line asked for, with defaults for what it left out. An empty optional or
 * an empty string means the option was not given, which parseOptions relies on when it checks
 * combinations.
 */
#pragma once
// The command line.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vortiga {

struct Options {
  bool help = false;
  bool headless = false;
  std::optional<double> seconds;
  std::optional<long long> frames;
  std::optional<unsigned long long> seed;
  std::string dataDir;
  std::string script;
  std::string dumpState;
  std::string screenshot;
  std::optional<double> after;
  bool fullscreen = false;
  bool debug = false;  // the diagnostic controls show
  int width = 1280, height = 720;
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

Options parseOptions(const std::vector<std::string>& args);
const char* usageText();

}  // namespace vortiga
