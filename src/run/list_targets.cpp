#include "run/list_targets.h"

#include <vector>

#include "areas/area_files.h"
#include "areas/area_list_names.h"
#include "config/forwards_file.h"
#include "config/main_config.h"
#include "filing/filing_journal.h"
#include "ftn/msgid_serials.h"
#include "hub/hatch_tic.h"
#include "packers/packer_loader.h"
#include "run/run_lock.h"
#include "util/files.h"
#include "util/text.h"

namespace orvane {

namespace {

// The station's files a list must not replace.
std::vector<std::string> StationFilesOf(const Settings& settings, std::string_view program_dir,
                                        std::string_view program_name) {
  const std::string dir(program_dir);
  const std::string base = dir + std::string(program_name);
  std::vector<std::string> files = {MainConfigPath(base),
                                    MainConfigBinPath(base),
                                    AreasCfgPath(dir),
                                    AreasBinPath(dir),
                                    PackersCfgPath(dir),
                                    PackersBinPath(dir),
                                    FilingJournalPath(dir, program_name),
                                    HatchJournalPath(dir, program_name),
                                    MsgidSerialsPath(dir, program_name),
                                    ForwardsFilePath(dir),
                                    RunLockPath(dir, program_name),
                                    settings.logname};
  // The texts the announcement and the robot's help are made of.
  for (const std::string* file : {&settings.msgtxtfile, &settings.headerfile, &settings.footerfile,
                                  &settings.filefix.filefixhelp}) {
    if (!file->empty()) files.push_back(*file);
  }
  return files;
}

std::string TargetError(Host& host, const std::vector<std::string>& station_files,
                        const ListTarget& target) {
  if (target.path.empty()) return {};
  const std::string name(NamePart(target.path));
  if (UpCaseCopy(name) == kFileListName) {
    return std::string(target.asked_by) + " names a " + kFileListName + ": " + target.path;
  }
  // The list is renamed over what it names: a device, a pipe or a link
  // there (/dev/stdout is one) would be replaced by a file.
  EntryType type = EntryType::kMissing;
  if (host.EntryTypeOf(target.path, &type) == kDosOk &&
      (type == EntryType::kOther || type == EntryType::kLink)) {
    return std::string(target.asked_by) + " names no regular file: " + target.path;
  }
  const std::string place = ExpandPath(host, target.path);
  for (const std::string& file : station_files) {
    if (ExpandPath(host, file) == place) {
      return std::string(target.asked_by) + " names a file of the station: " + target.path;
    }
  }
  return {};
}

}  // namespace

std::string ListTargetsError(Host& host, const Settings& settings, std::string_view program_dir,
                             std::string_view program_name, const ListTarget& text,
                             const ListTarget& page) {
  const std::vector<std::string> station_files =
      StationFilesOf(settings, program_dir, program_name);
  for (const ListTarget* target : {&text, &page}) {
    std::string error = TargetError(host, station_files, *target);
    if (!error.empty()) return error;
  }
  if (!text.path.empty() && !page.path.empty() &&
      ExpandPath(host, text.path) == ExpandPath(host, page.path)) {
    return std::string(text.asked_by) + " and " + std::string(page.asked_by) +
           " name one file: " + page.path;
  }
  return {};
}

}  // namespace orvane
