#include "config/path_setting.h"

#include "platform/host.h"
#include "util/format.h"

namespace orvane {

std::string PathSettingError(std::string_view keyword, std::string_view value) {
  if (!value.empty() && (value.front() == '~' || value.front() == '$')) {
    return "Setting " + std::string(keyword) + " begins with " + std::string(1, value.front()) +
           ": no shell syntax is expanded, write the whole path";
  }
  if (value.size() <= kMaxHostPath) return {};
  return "Setting " + std::string(keyword) + " is longer than " +
         DecimalText(static_cast<int64_t>(kMaxHostPath)) + " characters";
}

}  // namespace orvane
