// The state of one run, owned by the run sequence: settings, counters, flags,
// the reporter of console and log, the announcement text and the area and
// packer tables. The run hands each subsystem only the pieces it uses;
// nothing outside src/run sees this structure. Nothing of it outlives the
// run.
#pragma once

#include <memory>
#include <string>

#include "areas/area_table.h"
#include "config/forwards_file.h"
#include "config/hub_settings.h"
#include "config/settings.h"
#include "packers/packer_table.h"
#include "platform/host.h"
#include "report/announce_file.h"
#include "report/reporter.h"
#include "report/run_stats.h"
#include "util/console.h"
#include "util/os_type.h"
#include "util/temp_file.h"

namespace orvane {

struct RunFlags {
  bool use_binary_config = false;   // /BC
  bool use_binary_packers = false;  // /BP
  bool blank_line_pending = false;
};

struct RunContext {
  RunContext(Host& h, Console& c) : host(h), console(c), reporter(c), temp_names(h) {}

  Host& host;
  Console& console;
  Reporter reporter;
  OsType os_type = OsType::kDos;
  std::string command_line;  // upper-cased command tail
  RunFlags flags;
  std::string program_dir;   // ends with a separator
  std::string program_name;  // base name, at most 8 characters
  std::string program_path;  // the full path of the program file
  Settings settings;
  // The hub's settings of the main configuration alone, and FORWARDS.CFG's
  // subscriptions, which settings.hub holds beside them.
  HubSettings configured_hub;
  Subscriptions subscriptions;
  RunStats stats;
  std::unique_ptr<AnnounceFile> announce;
  AreaTable areas;
  PackerTable packers;
  TempNames temp_names;
};

}  // namespace orvane
