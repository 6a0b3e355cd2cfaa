#pragma once
// The device identifier: a text that stays the same on this machine from one
// launch to the next and never shows the machine's own id. When the machine id
// file is readable it is an app-specific hash of it; otherwise a random id is
// made once and kept in the data directory (file "device-id", mode 0600).
#include <filesystem>
#include <string>

namespace vortiga {

class Log;

std::string deviceId(const std::filesystem::path& dataDir, Log& log,
                     const std::filesystem::path& machineIdFile = "/etc/machine-id");

}  // namespace vortiga
