// The one harness for unit tests that need pieces of a run: a scratch
// directory (the program's directory, with TEMP/ as tempdir, AREA/ as an
// area and FILES/ as filebase), a test host over the real one, the console
// and a reporter whose log keeps its lines in memory, the run's settings,
// counters, temporary names and tables, and the file lists. A test builds
// what it exercises from these pieces, as the run sequence does.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "areas/area_creation.h"
#include "areas/area_table.h"
#include "config/settings.h"
#include "lists/descriptions.h"
#include "lists/file_lists.h"
#include "packers/packer_table.h"
#include "platform/host.h"
#include "report/log_file.h"
#include "report/reporter.h"
#include "report/run_stats.h"
#include "support/fault_host.h"
#include "support/scratch_dir.h"
#include "util/binary_io.h"
#include "util/console.h"
#include "util/os_type.h"
#include "util/temp_file.h"

namespace orvane::testing {

// A fault host whose environment, clock, waits and free-memory figure the
// test sets: COMSPEC is unset unless given and the rest is the process's
// (or only what the test gives), the
// clock runs unless `now` is set (then it stands still, or steps one second
// per reading), a wait is only counted while `count_sleeps` is on.
class TestHost : public FaultHost {
 public:
  explicit TestHost(Host& inner) : FaultHost(inner) {}

  // Sunday 5 December 1999, 14:03:09.
  static LocalTime Sample();

  std::string GetEnv(std::string_view name, bool* found = nullptr) override;
  LocalTime Now() override;
  void SleepMs(int milliseconds) override;
  int64_t FreeMemory() override;

  std::optional<std::string> comspec;
  // With own_environment, `env` is the whole environment (COMSPEC included).
  bool own_environment = false;
  std::map<std::string, std::string> env;
  std::optional<LocalTime> now;
  bool step_seconds = false;
  bool count_sleeps = false;
  std::vector<int> sleeps;
  // Called after each counted wait with the number of waits so far.
  std::function<void(int)> on_sleep;
  std::optional<int64_t> free_memory;
};

// The host of the report files' tests: the clock stands at Sample() and a
// wait is only counted, so that a retry loop runs at once.
class ReportHost : public TestHost {
 public:
  explicit ReportHost(Host& inner) : TestHost(inner) {
    now = Sample();
    count_sleeps = true;
  }
};

// A log that keeps each accepted line as "C text" instead of writing a file.
class MemoryLog : public LogFile {
 public:
  MemoryLog(Host& host, std::vector<std::string>* lines);
  void WriteLog(char log_class, std::string_view text) override;
  void Close() override {}

 private:
  std::vector<std::string>* lines_;
};

// The settings of a test run in `root` (ending with a separator): tempdir
// TEMP/, filebase FILES/, the default longdescstr; all else as Settings has
// it.
Settings ScratchSettings(const std::string& root);

struct TestRun {
  TestRun();

  // Console text so far (flushed first); TakeConsole forgets it.
  std::string ConsoleText();
  std::string TakeConsole();
  std::string Path(std::string_view relative) const { return dir.Sub(relative); }
  std::string ListPath() const { return dir.Sub("AREA/FILES.BBS"); }
  std::string AreaDir() const { return dir.Sub("AREA") + "/"; }
  // Names in a directory of the scratch tree, sorted.
  std::vector<std::string> Names(std::string_view relative) const;
  // Where new areas go: filebase and the program directory.
  NewAreaPlace AreaPlace() const { return NewAreaPlace{settings.filebase, program_dir}; }
  // The description sources over the run's pieces.
  DescriptionSources Sources() {
    return DescriptionSources(host, reporter, settings, temp_names, packers);
  }

  ScratchDir dir;
  std::unique_ptr<Host> posix;
  TestHost host;
  Console console;
  std::vector<std::string> log;
  Reporter reporter;
  std::string program_dir;                    // the scratch directory, with its separator
  StoredForm stored = StoredForm::kTextOnly;  // what /BC or /BP would ask
  OsType os = OsType::kDos;
  bool warned = false;  // set by a loader that printed a warning
  Settings settings;
  RunStats stats;
  TempNames temp_names;
  AreaTable areas;
  PackerTable packers;
  FileLists lists;
};

// A packer for "PK" archives (of at least 9 bytes, what identification
// reads) whose extract template plays the archiver.
PackerRecord TestZipPacker(const std::string& extract_command);

}  // namespace orvane::testing
