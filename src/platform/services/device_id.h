#pragma once
// The device identifier: a text that stays the same on this machine from one
// launch to the next and never shows the machine's own id. It is chosen on the
// first launch (an app-specific hash of the machine id when that file is
// readable, else a random id) and kept in the data directory (file
// "device-id", mode 0600), which later launches read first.
#include <filesystem>
#include <string>

namespace vortiga {

class Log;

std::string deviceId(const std::filesystem::path& dataDir, Log& log,
                     const std::filesystem::path& machineIdFile = "/etc/machine-id");

}  // namespace vortiga
