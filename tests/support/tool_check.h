// Tests that run an outside program: a missing tool is a skip on a
// developer's machine and a failure in CI, where the tools are installed.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace orvane::testing {

// Where an installed program lies: Debian's directories (daemons such as
// binkd sit in sbin, which a user's PATH may lack), then PATH; "" when it
// is nowhere.
inline std::string FindTool(const char* tool) {
  for (const char* dir :
       {"/usr/bin/", "/bin/", "/usr/sbin/", "/usr/local/bin/", "/usr/local/sbin/"}) {
    const std::string candidate = std::string(dir) + tool;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    const std::string candidate = dir + "/" + tool;
    if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

inline bool ToolMissing(const char* tool) { return FindTool(tool).empty(); }

#define ORVANE_REQUIRE_TOOL(tool)                                              \
  do {                                                                         \
    if (::orvane::testing::ToolMissing(tool)) {                                \
      if (std::getenv("CI") != nullptr) FAIL() << tool << " is not installed"; \
      GTEST_SKIP() << tool << " is not installed";                             \
    }                                                                          \
  } while (0)

}  // namespace orvane::testing
