// The state of one run, owned by the run sequence and handed down by
// reference: settings, counters, flags, the log, the announcement text and
// the area and packer tables. Nothing of it outlives the run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "areas/area_table.h"
#include "config/settings.h"
#include "packers/packer_table.h"
#include "platform/host.h"
#include "report/announce_file.h"
#include "report/log_file.h"
#include "report/run_stats.h"
#include "util/console.h"
#include "util/os_type.h"
#include "util/product.h"
#include "util/temp_file.h"

namespace orvane {

struct FileListMemory;  // tic/file_list.h

struct RunFlags {
  bool use_binary_config = false;   // /BC
  bool use_binary_packers = false;  // /BP
  bool blank_line_pending = false;
};

struct RunContext {
  RunContext(Host& h, Console& c) : host(h), console(c), temp_names(h) {}

  Host& host;
  Console& console;
  OsType os_type = OsType::kDos;
  std::string command_line;  // upper-cased command tail
  RunFlags flags;
  std::string program_dir;   // ends with a separator
  std::string program_name;  // base name, at most 8 characters
  std::string program_path;  // the full path of the program file
  Settings settings;
  RunStats stats;
  std::unique_ptr<LogFile> log;
  std::unique_ptr<AnnounceFile> announce;
  AreaTable areas;
  PackerTable packers;
  TempNames temp_names;
  // What the file list routines know of the lists they checked or wrote.
  std::shared_ptr<FileListMemory> list_memory;

  // Logs through the run's log; nothing before the log exists.
  void WriteLog(char log_class, std::string_view text) {
    if (log) log->WriteLog(log_class, text);
  }
  // The local time now.
  LocalTime Now() { return host.Now(); }
};

}  // namespace orvane
