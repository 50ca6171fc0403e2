#include "run/check_mode.h"

#include <utility>
#include <vector>

#include "areas/area_files.h"
#include "config/config_problem.h"
#include "config/config_reader.h"
#include "config/forwards_file.h"
#include "config/main_config.h"
#include "config/path_setting.h"
#include "lists/purge.h"
#include "packers/packer_loader.h"
#include "platform/process_info.h"
#include "run/list_targets.h"
#include "run/run_start.h"
#include "run/station_checks.h"
#include "run/station_dirs.h"
#include "util/files.h"
#include "util/format.h"
#include "util/text.h"

namespace orvane {

namespace {

// The directories of the settings a run writes in, each made when missing
// (the outbound and pktdir by the steps that use them).
void CheckDirectories(Host& host, const Settings& s, ConfigProblems& problems) {
  const std::pair<const char*, const std::string*> dirs[] = {
      {"inbound", &s.inbound},     {"filebase", &s.filebase}, {"badfiles", &s.badfiles},
      {"tempdir", &s.tempdir},     {"hatch", &s.hub.hatch},   {"outbound", &s.hub.outbound},
      {"pktdir", &s.packet.pktdir}};
  for (auto [keyword, dir] : dirs) {
    // A path refused as written has its error already.
    if (dir->empty() || !PathSettingError(keyword, *dir).empty()) continue;
    const DirOutlook outlook = LookAtDir(host, *dir);
    const std::string named =
        std::string("Setting ") + keyword + ": directory " + host.AbsolutePath(*dir);
    if (outlook.kind == DirOutlook::Kind::kWillBeMade) {
      AddProblem(problems, Severity::kNote, named + " is missing; the run makes it");
    } else if (outlook.kind == DirOutlook::Kind::kRefused) {
      AddProblem(problems, Severity::kError, named + " can not be made or used: " + outlook.reason);
    }
  }
}

// The netmail area of the filefix robot: the run makes none, and answers
// no request without it (each run warns so).
void CheckNetmailArea(Host& host, const Settings& s, ConfigProblems& problems) {
  const std::string& dir = s.filefix.netmaildir;
  if (dir.empty()) return;
  const DirOutlook outlook = LookAtDir(host, dir);
  if (outlook.kind == DirOutlook::Kind::kReady) return;
  const std::string what = outlook.kind == DirOutlook::Kind::kWillBeMade
                               ? " is missing"
                               : " can not be used: " + outlook.reason;
  AddProblem(problems, Severity::kWarning,
             "Setting netmaildir: directory " + host.AbsolutePath(dir) + what +
                 "; no filefix request is answered");
}

// The files a run creates or appends to where they are named.
void CheckFiles(Host& host, const Settings& s, ConfigProblems& problems) {
  const std::pair<const char*, const std::string*> files[] = {
      {"logname", &s.logname},
      {"msgtxtfile", &s.msgtxtfile},
      {"filelist", &s.housekeeping.filelist},
      {"htmllist", &s.housekeeping.htmllist}};
  for (auto [keyword, file] : files) {
    if (file->empty() || !PathSettingError(keyword, *file).empty()) continue;
    const std::string problem = FileWriteProblem(host, *file);
    if (!problem.empty()) {
      AddProblem(problems, Severity::kError,
                 std::string("Setting ") + keyword + ": can not write " + *file + ": " + problem);
    }
  }
}

// An area without a directory: its TICs would wait in the inbound.
void CheckAreas(Host& host, const std::string& program_dir, ConfigProblems& problems) {
  const std::string path = AreasCfgPath(program_dir);
  ForEachAreaLine(host, path, [&](int line, const std::string& tag, const std::string& directory) {
    if (!directory.empty()) return;
    AddProblem(problems, Severity::kWarning, "no directory for area " + tag, {path, line});
  });
}

// The files a run's purge lines would take now, each a note.
void CheckPurges(Host& host, const Settings& s, const std::string& program_dir,
                 ConfigProblems& problems) {
  if (s.housekeeping.purge.empty()) return;
  std::vector<AreaRecord> areas;
  ReadAreasInFileOrder(host, AreasCfgPath(program_dir), &areas);
  for (const PurgedFile& file :
       FilesToPurge(host, areas, s.housekeeping, s.longdescstr, host.Now().unix_seconds)) {
    AddProblem(problems, Severity::kNote, PurgePreviewLine(file));
  }
}

// The archivers a run with extractdiz would start, each looked for as the
// shell looks for it.
void CheckPackers(Host& host, const CheckedStation& station, ConfigProblems& problems) {
  const std::string path = PackersCfgPath(station.program_dir);
  ConfigText text;
  if (!FileExists(host, path) || !ReadConfigText(host, path, &text)) {
    AddProblem(problems, Severity::kError, "Can not find file " + path);
    return;
  }
  PackerTable packers;
  // The run loads such a file silently, without a single archiver.
  if (!ReadPackersCfg(host, station.os, packers, path, &problems)) {
    AddProblem(problems, Severity::kWarning,
               path +
                   " does not give every definition one line each of name, ident, extension, "
                   "add, extract and view: no archiver is loaded");
    return;
  }
  bool found = false;
  const std::string search_path = host.GetEnv("PATH", &found);
  for (const PackerRecord& record : packers.records()) {
    const std::string program = StripQuotes(ExtractWord(1, record.extract_command, Blanks()));
    if (program.empty() ||
        !FindInSearchPath(program, found ? search_path.c_str() : nullptr).empty()) {
      continue;
    }
    LinePlace place;
    for (const ConfigLine& line : text.lines) {
      if (line.keyword == "EXTRACT" && CutCopy(line.value) == record.extract_command) {
        place = line.place;
        break;
      }
    }
    AddProblem(problems, Severity::kWarning,
               "archiver " + program + " of " + record.name + " is not found on PATH", place);
  }
}

// The downlinks' own subscriptions, as a run would take them.
void CheckSubscriptions(Host& host, const Settings& s, const std::string& program_dir,
                        ConfigProblems& problems) {
  Subscriptions subscriptions;
  std::string error = ForwardsFile(host, ForwardsFilePath(program_dir)).Parse(&subscriptions);
  if (!error.empty()) {
    AddProblem(problems, Severity::kError, error);
    return;
  }
  HubSettings hub = s.hub;
  std::vector<std::string> warnings;
  error = AddSubscriptions(subscriptions, s.links, &hub, &warnings);
  if (!error.empty()) AddProblem(problems, Severity::kError, error);
  for (std::string& warning : warnings) AddProblem(problems, Severity::kWarning, warning);
}

}  // namespace

int CheckStation(Host& host, Console& console, const CheckedStation& station) {
  const std::string base = station.program_dir + station.program_name;
  Settings settings;
  ConfigProblems problems;
  if (!ReadMainConfigText(host, base, &settings, &problems)) {
    AddProblem(problems, Severity::kError, "Can not open file " + MainConfigPath(base));
  } else {
    if (settings.links.empty()) {
      AddProblem(problems, Severity::kWarning, std::string(kNoLinksWarning));
    }
    const std::string unfit =
        CheckStationFiles(host, settings, station.program_dir, station.program_name);
    if (!unfit.empty()) AddProblem(problems, Severity::kError, unfit);
    CheckSubscriptions(host, settings, station.program_dir, problems);
    CheckDirectories(host, settings, problems);
    CheckNetmailArea(host, settings, problems);
    CheckFiles(host, settings, problems);
    CheckAreas(host, station.program_dir, problems);
    CheckPurges(host, settings, station.program_dir, problems);
    const std::string list_error =
        ListTargetsError(host, settings, station.program_dir, station.program_name,
                         {"Setting filelist", settings.housekeeping.filelist},
                         {"Setting htmllist", settings.housekeeping.htmllist});
    if (!list_error.empty()) AddProblem(problems, Severity::kError, list_error);
    if (settings.extractdiz) CheckPackers(host, station, problems);
  }
  int64_t counts[3] = {0, 0, 0};
  for (const ConfigProblem& problem : problems) {
    console.Alert(ShownProblem(problem));
    ++counts[static_cast<int>(problem.severity)];
  }
  console.Line("Checked: " + CountText(counts[2], "error", "errors") + ", " +
               CountText(counts[1], "warning", "warnings") + ", " +
               CountText(counts[0], "note", "notes"));
  return HasError(problems) ? 1 : 0;
}

}  // namespace orvane
