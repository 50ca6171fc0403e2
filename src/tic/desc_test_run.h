// A run for the description and file list tests: a scratch directory with a
// tempdir and an area, a host that collects the console and can fail single
// calls, and a log that keeps its lines in memory.
#pragma once

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "packers/packer_table.h"
#include "support/fault_host.h"
#include "platform/posix_host.h"
#include "report/log_file.h"
#include "run/run_context.h"
#include "support/memory_log.h"
#include "support/scratch_dir.h"
#include "util/console.h"
#include "util/text.h"

namespace orvane::testing {

// A packer for "PK" archives (of at least 9 bytes, what identification
// reads) whose extract template plays the archiver.
inline PackerRecord TestZipPacker(const std::string& extract_command) {
  PackerRecord zip;
  zip.name = "TESTZIP";
  zip.ident_offset = 0;
  zip.ident_length = 2;
  zip.ident_bytes = {'P', 'K'};
  zip.extension = "ZIP";
  zip.extract_command = extract_command;
  return zip;
}

struct DescTestRun {
  DescTestRun() {
    std::filesystem::create_directories(dir.path() / "TEMP");
    std::filesystem::create_directories(dir.path() / "AREA");
    run.settings.tempdir = dir.Sub("TEMP") + "/";
    run.settings.longdescstr = Spaces(13);
    run.log = std::make_unique<MemoryLog>(host, &log);
  }
  // Console text so far (flushed first), then forgotten.
  std::string TakeConsole() {
    console.Flush();
    std::string text = host.console();
    host.console().clear();
    return text;
  }
  std::string Path(const std::string& relative) const { return dir.Sub(relative); }
  std::string ListPath() const { return dir.Sub("AREA/FILES.BBS"); }
  std::string AreaDir() const { return dir.Sub("AREA") + "/"; }
  // Names in a directory of the scratch tree, sorted.
  std::vector<std::string> Names(const std::string& relative) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path() / relative)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  ScratchDir dir;
  std::unique_ptr<Host> posix = MakePosixHost();
  FaultHost host{*posix};
  Console console{host};
  RunContext run{host, console};
  std::vector<std::string> log;
};

}  // namespace orvane::testing
