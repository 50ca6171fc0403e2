#include "run/station_checks.h"

#include <utility>
#include <vector>

#include "filing/filing_journal.h"
#include "ftn/msgid_serials.h"
#include "hub/forward_plan.h"
#include "hub/hatch_tic.h"
#include "hub/outgoing_tic.h"
#include "run/run_lock.h"
#include "util/files.h"
#include "util/temp_file.h"

namespace orvane {

namespace {

// What is wrong with an entry of `type` where the program keeps a file of
// its own; "" for a plain file or none.
std::string UnfitFile(const std::string& path, EntryType type) {
  switch (type) {
    case EntryType::kMissing:
    case EntryType::kFile:
      return {};
    case EntryType::kLink:
      return "Station file " + path + " is a symbolic link";
    case EntryType::kDirectory:
      return "Station file " + path + " is a directory";
    case EntryType::kOther:
      break;
  }
  return "Station file " + path + " is no regular file";
}

std::string UnfitStationFile(Host& host, const std::string& path) {
  EntryType type = EntryType::kMissing;
  // What cannot be looked at is left to the calls that use it.
  if (host.EntryTypeOf(path, &type) != kDosOk) return {};
  return UnfitFile(path, type);
}

// The outgoing TIC directory and what lies in it. A directory there under a
// name of the program's own is refused too: it would be queued as a TIC.
std::string UnfitOutgoingTicDir(Host& host, const std::string& dir, EntryType type) {
  switch (type) {
    case EntryType::kMissing:
      return {};
    case EntryType::kLink:
      return "Station directory " + dir + " is a symbolic link";
    case EntryType::kFile:
      return "Station directory " + dir + " is a file";
    case EntryType::kOther:
      return "Station directory " + dir + " is no directory";
    case EntryType::kDirectory:
      break;
  }
  std::vector<TypedName> entries;
  if (host.FindUnplainEntries(dir, &entries) != kDosOk) return {};
  for (const TypedName& entry : entries) {
    OutgoingName name;
    if (entry.type == EntryType::kDirectory && !ParseOutgoingName(entry.name, &name)) continue;
    return UnfitFile(dir + entry.name, entry.type);
  }
  return {};
}

// The directories the hatch directory must not be: where senders put their
// TICs, where refused ones go, where the program unpacks and writes.
std::vector<std::pair<const char*, std::string>> NotHatch(const Settings& settings,
                                                          const std::string& outgoing_dir) {
  return {{"inbound", settings.inbound},       {"badfiles", settings.badfiles},
          {"tempdir", settings.tempdir},       {"ticout/", outgoing_dir},
          {"outbound", settings.hub.outbound}, {"pktdir", settings.packet.pktdir}};
}

std::string UnfitHatch(Host& host, const Settings& settings, const std::string& outgoing_dir) {
  const std::string hatch = WithoutTrailingSeparator(settings.hub.hatch);
  DirEntry entry;
  EntryType type = EntryType::kMissing;
  const bool found = host.Stat(hatch, &entry) == kDosOk;
  // A file, or a link that leads nowhere: no directory can be made there.
  if ((found && (entry.attributes & kAttrDirectory) == 0) ||
      (!found && host.EntryTypeOf(hatch, &type) == kDosOk && type != EntryType::kMissing)) {
    return "Setting hatch names no directory: " + hatch;
  }
  DiskPlace hatch_place;
  if (host.DiskPlaceOf(hatch, &hatch_place) != kDosOk) return {};
  for (const auto& [keyword, dir] : NotHatch(settings, outgoing_dir)) {
    DiskPlace place;
    if (dir.empty() || host.DiskPlaceOf(WithoutTrailingSeparator(dir), &place) != kDosOk) continue;
    if (place == hatch_place) {
      return std::string("Setting hatch names the same directory as ") + keyword;
    }
  }
  return {};
}

}  // namespace

std::string CheckStationFiles(Host& host, const Settings& settings, std::string_view program_dir,
                              std::string_view program_name, EntryType* outgoing_type) {
  for (const std::string& path :
       {FilingJournalPath(program_dir, program_name), HatchJournalPath(program_dir, program_name),
        MsgidSerialsPath(program_dir, program_name)}) {
    for (const std::string& file : {path, RewritePathBeside(path)}) {
      std::string unfit = UnfitStationFile(host, file);
      if (!unfit.empty()) return unfit;
    }
  }
  std::string unfit = UnfitStationFile(host, RunLockPath(program_dir, program_name));
  if (!unfit.empty()) return unfit;

  const std::string outgoing_dir = OutgoingTicDir(program_dir);
  EntryType outgoing = EntryType::kMissing;
  if (host.EntryTypeOf(WithoutTrailingSeparator(outgoing_dir), &outgoing) == kDosOk) {
    unfit = UnfitOutgoingTicDir(host, outgoing_dir, outgoing);
    if (!unfit.empty()) return unfit;
  }
  if (outgoing_type != nullptr) *outgoing_type = outgoing;
  if (!settings.hub.hatch.empty()) {
    unfit = UnfitHatch(host, settings, outgoing_dir);
    if (!unfit.empty()) return unfit;
  }
  return {};
}

std::string PrepareStation(Host& host, const Settings& settings, std::string_view program_dir,
                           std::string_view program_name) {
  EntryType outgoing = EntryType::kMissing;
  std::string unfit = CheckStationFiles(host, settings, program_dir, program_name, &outgoing);
  if (!unfit.empty()) return unfit;
  // Made here, for the station's user alone, before any forward needs it.
  if (!settings.hub.forwards.empty() && outgoing == EntryType::kMissing) {
    MakeOutgoingTicDir(host, OutgoingTicDir(program_dir));
  }
  return {};
}

}  // namespace orvane
