// Tests that run an outside program: a missing tool is a skip on a
// developer's machine and a failure in CI, where the tools are installed.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace orvane::testing {

inline bool ToolMissing(const char* tool) {
  for (const char* dir : {"/usr/bin/", "/bin/", "/usr/local/bin/"}) {
    if (std::filesystem::exists(std::string(dir) + tool)) return false;
  }
  return true;
}

#define ORVANE_REQUIRE_TOOL(tool)                                              \
  do {                                                                         \
    if (::orvane::testing::ToolMissing(tool)) {                                \
      if (std::getenv("CI") != nullptr) FAIL() << tool << " is not installed"; \
      GTEST_SKIP() << tool << " is not installed";                             \
    }                                                                          \
  } while (0)

}  // namespace orvane::testing
