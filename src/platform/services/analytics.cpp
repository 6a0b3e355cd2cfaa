/*
 * Builds the level-quit, store-opened and ad-start events by putting their fixed parameters ahead
 * of the caller's and passing the list to the virtual customEvent. The file sink's customEvent
 * then appends the event as one line of JSON.
 */
#include "platform/services/analytics.h"

#include <nlohmann/json.hpp>

namespace vortiga {

void Analytics::levelQuit(std::string_view levelName, AnalyticsParams params) {
  params.insert(params.begin(), {"level_name", std::string(levelName)});
  customEvent("level_quit", params);
}

void Analytics::storeOpened(std::string_view storeType, std::string_view storeId,
                            AnalyticsParams params) {
  params.insert(params.begin(), {"store_id", std::string(storeId)});
  // Inserting at the front reverses the order, so store_type, added last, comes first, then
  // store_id, then the caller's parameters.
  params.insert(params.begin(), {"store_type", std::string(storeType)});
  customEvent("store_opened", params);
}

void Analytics::adStart(bool rewarded, std::string_view network, std::string_view placement,
                        AnalyticsParams params) {
  params.insert(params.begin(), {"placement", std::string(placement)});
  params.insert(params.begin(), {"network", std::string(network)});
  params.insert(params.begin(), {"rewarded", rewarded ? 1 : 0});
  customEvent("ad_start", params);
}

void FileAnalytics::customEvent(std::string_view name, const AnalyticsParams& params) {
  if (!out_.is_open()) {
    // With an error code create_directories reports failure without throwing. If the open then
    // fails, this event is dropped and the next one tries again.
    std::error_code ec;
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
    out_.open(path_, std::ios::app);
    if (!out_) return;
  }
  nlohmann::json j;
  j["event"] = std::string(name);
  auto& p = j["params"] = nlohmann::json::object();
  // Assigning by name means a repeated name keeps its last value, so a caller's parameter replaces
  // a fixed one.
  for (const auto& param : params) std::visit([&](auto&& x) { p[param.first] = x; }, param.second);
  out_ << j.dump() << '\n';
  out_.flush();
}

}  // namespace vortiga
