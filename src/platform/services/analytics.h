#pragma once
// The analytics sink: custom events and the standard store-opened, ad-start and
// level-quit events, each with named parameters.
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

namespace vortiga {

using AnalyticsValue = std::variant<int, float, std::string>;
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

struct AnalyticsEvent {
  std::string name;
  AnalyticsParams params;
};

class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void customEvent(std::string_view name, const AnalyticsParams& params = {}) = 0;
  void levelQuit(std::string_view levelName, AnalyticsParams params = {});
  void storeOpened(std::string_view storeType, std::string_view storeId,
                   AnalyticsParams params = {});
  void adStart(bool rewarded, std::string_view network, std::string_view placement,
               AnalyticsParams params = {});
};

// Keeps every event in memory; tests read `events`.
class MemoryAnalytics : public Analytics {
 public:
  void customEvent(std::string_view name, const AnalyticsParams& params = {}) override {
    events.push_back({std::string(name), params});
  }
  std::vector<AnalyticsEvent> events;
};

// Appends one JSON object per line to a file in the state directory. The file
// is opened on the first event, so a run that sends none writes nothing.
class FileAnalytics : public Analytics {
 public:
  explicit FileAnalytics(std::filesystem::path path) : path_(std::move(path)) {}
  void customEvent(std::string_view name, const AnalyticsParams& params = {}) override;

 private:
  std::filesystem::path path_;
  std::ofstream out_;
};

}  // namespace vortiga
