#include "tic/tic_pipeline.h"

#include <string>
#include <vector>

#include "config/keyword_list.h"
#include "run/run_context.h"
#include "tic/crc32.h"
#include "tic/descriptions.h"
#include "tic/file_list.h"
#include "tic/inbound_file.h"
#include "tic/inbound_name.h"
#include "tic/sender_check.h"
#include "tic/area_target.h"
#include "tic/tic_report.h"
#include "tic/tic_fields.h"
#include "tic/tic_reader.h"
#include "util/file_move.h"
#include "util/files.h"
#include "util/format.h"
#include "util/text.h"

namespace orvane {

namespace {

// What one TIC says, taken before its keyword list is released.
struct TicFacts {
  std::string area;
  std::string sender;
  std::string file;
  std::string replaces;
  std::string description;
  bool description_from_file = false;
  SenderVerdict sender_verdict = SenderVerdict::kAccepted;
  bool crc_usable = false;
  uint32_t expected_crc = 0;
  int64_t expected_size = -1;  // SIZE, or -1
};

void Show(RunContext& run, std::string_view label, std::string_view value) {
  std::string line(label);
  line.append(value);
  run.console.Line(line);
}

// A TIC whose file is missing goes alone to badfiles, or is deleted.
void RejectTicAlone(RunContext& run, const std::string& inbound, std::string_view tic_name) {
  Host& host = run.host;
  const std::string tic_path = inbound + std::string(tic_name);
  const std::string& bad = run.settings.badfiles;
  if (bad.empty()) {
    EraseFile(host, tic_path);
    return;
  }
  EraseFile(host, bad + std::string(tic_name));
  MoveFile(host, tic_path, bad + std::string(tic_name), MoveTarget::kMustBeNew);
}

// A TIC whose file is damaged goes with its file to badfiles, or both are
// deleted.
void RejectTicAndFile(RunContext& run, const std::string& inbound, std::string_view tic_name,
                      const std::string& file_name) {
  Host& host = run.host;
  const std::string& bad = run.settings.badfiles;
  const std::string tic_path = inbound + std::string(tic_name);
  const std::string file_path = inbound + file_name;
  if (bad.empty()) {
    EraseFile(host, file_path);
    EraseFile(host, tic_path);
    return;
  }
  // The file goes first: a run that stops between the two moves leaves the
  // TIC behind, and the next run sends it after its file.
  EraseFile(host, bad + file_name);
  MoveFile(host, file_path, bad + file_name, MoveTarget::kMustBeNew);
  EraseFile(host, bad + std::string(tic_name));
  MoveFile(host, tic_path, bad + std::string(tic_name), MoveTarget::kMustBeNew);
}

// Moves the file into its area, replacing a file of the same name. The old
// file is replaced in one step, so that no moment leaves the area without
// either; a read-only file of that name is not replaced, as DOS would refuse
// to delete it. An area on another file system is reached by a copy.
bool MoveIntoArea(Host& host, const std::string& from, const std::string& to) {
  // Mostly the name is new to the area; a rename refused for an existing
  // target finds out that it is not.
  DosError error = MoveFile(host, from, to, MoveTarget::kMustBeNew);
  if (error != kDosAccessDenied) return error == kDosOk;
  DirEntry existing;
  if (host.Stat(to, &existing) != kDosOk) return false;
  if ((existing.attributes & (kAttrReadOnly | kAttrDirectory)) != 0) return false;
  return MoveFile(host, from, to, MoveTarget::kReplaceExisting) == kDosOk;
}

// Deletes the description file a TIC before may have left; true when none
// is left behind.
bool ClearDescFile(RunContext& run) {
  const std::string path = DescFilePath(run);
  DosError error = run.host.Delete(path);
  if (error == kDosOk || error == kDosFileNotFound || error == kDosPathNotFound) return true;
  return ForceDelete(run.host, path);
}

TicFacts ReadFacts(RunContext& run, KeywordList& tic, const std::string& inbound,
                   std::string_view tic_name, bool desc_file_left) {
  TicFacts facts;
  tic.SetDefault("AREA", "unknown");

  run.WriteLog('@', "");
  Show(run, "Tic ...... ", tic_name);
  run.WriteLog('%', "Processing " + std::string(tic_name));

  facts.area = TicAreaTag(tic);
  Show(run, "Area ..... ", facts.area);
  run.WriteLog('#', "Area: " + facts.area);

  facts.sender = TicSender(tic);
  Show(run, "From ..... ", facts.sender);
  run.WriteLog(':', "From: " + facts.sender);

  facts.file = InboundFileName(run.host, tic, inbound);
  Show(run, "File ..... ", facts.file);
  run.WriteLog('&', "File: " + facts.file);

  if (run.settings.replaces) {
    facts.replaces = TicReplaces(tic);
    if (!facts.replaces.empty()) {
      Show(run, "Repl ..... ", facts.replaces);
      run.WriteLog('*', "Repl: " + facts.replaces);
    }
  }

  // An untrusted sender gets nothing done for it: no archiver runs on its
  // file and no area is created for it.
  facts.sender_verdict = CheckSender(run.settings, tic);
  if (facts.sender_verdict != SenderVerdict::kAccepted) return facts;

  // Only a step that writes a description file can have left one.
  bool desc_file_possible = desc_file_left;
  if (tic.CountOf("LDESC") > 0) {
    WriteLongDescription(run, tic);
    desc_file_possible = true;
  } else if (run.settings.extractdiz && !NamesNoInboundFile(facts.file) &&
             IsInboundFile(run.host, inbound + facts.file)) {
    ExtractDescription(run, inbound + facts.file);
    desc_file_possible = true;
  }
  facts.description_from_file = desc_file_possible && FileExists(run.host, DescFilePath(run));
  if (!facts.description_from_file) facts.description = TicDescription(run, tic);

  facts.expected_size = TicSize(tic);
  if (run.settings.checkcrc) {
    std::string crc = TicCrcText(tic);
    if (!crc.empty()) {
      Show(run, "Crc ...... ", crc);
      run.WriteLog('$', "Crc32: " + crc);
      HexResult parsed = ParseHexLong(crc);
      facts.expected_crc = parsed.value;
      facts.crc_usable = !parsed.error;
    }
  }
  return facts;
}

void UpdateFileList(RunContext& run, const TicFacts& facts, const std::string& area_dir) {
  const std::string list_path = area_dir + kFileListName;
  if (FileExists(run.host, list_path)) {
    RemoveListEntry(run, facts.file, list_path);
  } else {
    CreateEmptyFile(run.host, list_path);
  }
  if (facts.description_from_file) {
    AddListEntryFromFile(run, facts.file, DescFilePath(run), list_path);
  } else {
    AddListEntry(run, facts.file, facts.description, list_path);
  }
}

// `known_size` is the file's size when the CRC check read it, or -1.
void AnnounceFiled(RunContext& run, const TicFacts& facts, const std::string& area_dir,
                   int64_t known_size) {
  AnnounceFile& text = *run.announce;
  text.WriteLine();
  text.WriteLine("Area ..... " + facts.area);
  text.WriteLine("From ..... " + facts.sender);
  text.WriteLine("File ..... " + facts.file);
  if (!facts.replaces.empty()) text.WriteLine("Repl ..... " + facts.replaces);
  int64_t size = known_size >= 0 ? known_size : FileSizeOf(run.host, area_dir + facts.file);
  text.WriteLine("Size ..... " + DecimalText(size) + " bytes");
  run.stats.total_size += size;
  if (facts.description_from_file) {
    AnnounceDescFile(run, DescFilePath(run));
  } else {
    AnnounceDescText(run, facts.description);
  }
}

}  // namespace

bool IsFilingMarker(std::string_view tic_name) {
  return tic_name.size() >= 4 && UpCaseCopy(tic_name.substr(tic_name.size() - 4)) == ".TI$";
}

std::string FilingMarkerName(std::string_view tic_name) {
  std::string marker(tic_name);
  if (!marker.empty()) marker.back() = '$';
  return marker;
}

void ProcessTic(RunContext& run, std::string_view inbound_dir, std::string_view tic_name) {
  Host& host = run.host;
  const std::string inbound(inbound_dir);
  const std::string tic_path = inbound + std::string(tic_name);

  TicFacts facts;
  {
    KeywordList tic;
    if (!ReadTic(host, tic, tic_path)) return;
    ++run.stats.tics_found;
    const bool desc_file_left = !ClearDescFile(run);
    facts = ReadFacts(run, tic, inbound, tic_name, desc_file_left);
  }

  const std::string file_path = inbound + facts.file;
  // A name with a directory part, or a list's or a TIC's name, is never
  // looked for in the inbound; a link, a pipe or a device there counts as
  // missing and stays where it is.
  const bool in_inbound = !NamesNoInboundFile(facts.file) && IsInboundFile(host, file_path);

  if (facts.sender_verdict != SenderVerdict::kAccepted) {
    ReportError(run, facts.sender_verdict == SenderVerdict::kUnknownSender ? "Unknown sender..."
                                                                          : "Bad password...");
    if (!in_inbound) {
      RejectTicAlone(run, inbound, tic_name);
    } else {
      RejectTicAndFile(run, inbound, tic_name, facts.file);
    }
    return;
  }

  std::string area_dir;
  if (!PrepareAreaDir(run, facts.area, &area_dir)) return;

  const std::string area_file = area_dir + facts.file;
  // A TIC under its marker name was being filed when a run ended; its file
  // may already lie in the area.
  const bool resumed = IsFilingMarker(tic_name);
  const bool already_moved =
      resumed && !in_inbound && !NamesNoInboundFile(facts.file) && FileExists(host, area_file);
  if (!in_inbound && !already_moved) {
    ReportError(run, "File not found...");
    RejectTicAlone(run, inbound, tic_name);
    return;
  }

  int64_t file_size = -1;
  // A file cut short in transit is damaged whether or not CRCs are checked.
  if (in_inbound && facts.expected_size >= 0) {
    file_size = FileSizeOf(host, file_path);
    if (file_size != facts.expected_size) {
      ReportError(run, "Incorrect size (" + DecimalText(file_size) + " bytes)...");
      RejectTicAndFile(run, inbound, tic_name, facts.file);
      return;
    }
  }
  if (in_inbound && run.settings.checkcrc && facts.crc_usable) {
    CrcResult crc = FileCrc32(host, file_path);
    file_size = crc.size;
    if (!crc.ok || crc.value != facts.expected_crc) {
      ReportError(run, "Incorrect checksum (" + HexLong(crc.ok ? crc.value : 0xFFFFFFFFu) +
                           ")...");
      RejectTicAndFile(run, inbound, tic_name, facts.file);
      return;
    }
  }

  // From here until the TIC is deleted the TIC carries its marker name, so
  // that a run ending on the way is finished by the next one: every step
  // below can be done again without harm.
  std::string work_tic = tic_path;
  if (!resumed) {
    std::string marker = inbound + FilingMarkerName(tic_name);
    if (RenameFile(host, tic_path, marker)) work_tic = marker;
  }
  if (in_inbound && !MoveIntoArea(host, file_path, area_file)) {
    if (work_tic != tic_path) RenameFile(host, work_tic, tic_path);
    ReportError(run, "Error moving file...");
    return;
  }

  UpdateFileList(run, facts, area_dir);
  if (!facts.replaces.empty() && run.settings.replaces) {
    ReplaceFiles(run, area_dir, facts.file, facts.replaces);
  }
  EraseFile(host, work_tic);
  ++run.stats.files_done;
  if (run.settings.announce && run.announce) AnnounceFiled(run, facts, area_dir, file_size);

  if (facts.description_from_file) ForceDelete(host, DescFilePath(run));
  run.console.Line();
}

void ScanInbound(RunContext& run, std::string_view inbound_dir) {
  std::string inbound(inbound_dir);
  AddBackslash(inbound);
  // TICs a run left half filed come first, then the new ones.
  for (const char* pattern : {"*.ti$", "*.tic"}) {
    std::vector<DirEntry> tics;
    run.host.FindFiles(inbound + pattern, kAttrArchive, &tics);
    for (const DirEntry& entry : tics) {
      ProcessTic(run, inbound, entry.name);
      run.console.Flush();
    }
  }
}

}  // namespace orvane
