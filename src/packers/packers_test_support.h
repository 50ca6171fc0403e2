// Test scaffolding for the packer tests: a run over the real host in a
// scratch directory, with console text captured and log lines recorded.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/fault_host.h"
#include "platform/posix_host.h"
#include "report/log_file.h"
#include "run/run_context.h"
#include "support/scratch_dir.h"
#include "util/console.h"

namespace orvane::testing {

// Keeps every accepted log line instead of writing a file.
class RecordingLog : public LogFile {
 public:
  explicit RecordingLog(Host& host) : LogFile(host, "ORVAN", "", "/dev/null", 2000) {}
  void WriteLog(char log_class, std::string_view text) override {
    lines.emplace_back(log_class, std::string(text));
  }
  void Close() override {}
  std::vector<std::pair<char, std::string>> lines;
};

// The real host with COMSPEC under the test's control: unset unless given,
// whatever the developer's environment holds.
class EnvHost : public FaultHost {
 public:
  explicit EnvHost(Host& inner) : FaultHost(inner) {}
  std::string GetEnv(std::string_view name, bool* found = nullptr) override {
    if (name != "COMSPEC") return FaultHost::GetEnv(name, found);
    if (found != nullptr) *found = comspec.has_value();
    return comspec.value_or("");
  }
  std::optional<std::string> comspec;
};

struct PackerWorld {
  PackerWorld() : posix(MakePosixHost()), host(*posix), console(host), run(host, console) {
    run.program_dir = dir.path().string();
    if (run.program_dir.empty() || run.program_dir.back() != '/') run.program_dir += '/';
    auto recording = std::make_unique<RecordingLog>(host);
    log = recording.get();
    run.log = std::move(recording);
  }
  // Console text so far (the buffer flushed first).
  std::string ConsoleText() {
    console.Flush();
    return host.console();
  }

  ScratchDir dir;
  std::unique_ptr<Host> posix;
  EnvHost host;
  Console console;
  RunContext run;
  RecordingLog* log = nullptr;
};

// A missing tool is a skip on a developer's machine and a failure in CI,
// where the archivers are installed.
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
