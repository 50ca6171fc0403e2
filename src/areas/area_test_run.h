// A run for the area tests: a scratch program directory, a host that
// collects the console, and a log that keeps its lines in memory.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/fault_host.h"
#include "platform/posix_host.h"
#include "report/log_file.h"
#include "run/run_context.h"
#include "support/memory_log.h"
#include "support/scratch_dir.h"
#include "util/console.h"

namespace orvane::testing {

// A host whose free-memory figure the test sets.
class AreaTestHost : public FaultHost {
 public:
  using FaultHost::FaultHost;
  int64_t FreeMemory() override { return free_memory; }
  int64_t free_memory = 0;
};

struct AreaTestRun {
  AreaTestRun() {
    run.program_dir = dir.path().string() + "/";
    run.settings.filebase = dir.Sub("FILES") + "/";
    run.log = std::make_unique<MemoryLog>(host, &log);
  }
  // Console text so far (flushed first), then forgotten.
  std::string TakeConsole() {
    console.Flush();
    std::string text = host.console();
    host.console().clear();
    return text;
  }
  std::string Path(const std::string& name) const { return dir.Sub(name); }

  ScratchDir dir;
  std::unique_ptr<Host> posix = MakePosixHost();
  AreaTestHost host{*posix};
  Console console{host};
  RunContext run{host, console};
  std::vector<std::string> log;
};

}  // namespace orvane::testing
