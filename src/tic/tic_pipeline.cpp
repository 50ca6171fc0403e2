#include "tic/tic_pipeline.h"

#include <string>
#include <vector>

#include "areas/area_tag_check.h"
#include "config/keyword_list.h"
#include "run/run_context.h"
#include "tic/crc32.h"
#include "tic/descriptions.h"
#include "tic/file_list.h"
#include "tic/area_target.h"
#include "tic/filing_journal.h"
#include "tic/inbound_file.h"
#include "tic/inbound_name.h"
#include "tic/sender_check.h"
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

// A TIC that cannot be filed goes to badfiles with its file when the file is
// in the inbound, alone when it is not (a link, a pipe or a device under the
// file's name stays where it is).
void RejectTicAndAnyFile(RunContext& run, const std::string& inbound, std::string_view tic_name,
                         const std::string& file_name) {
  if (!NamesNoInboundFile(file_name) && IsInboundFile(run.host, inbound + file_name)) {
    RejectTicAndFile(run, inbound, tic_name, file_name);
  } else {
    RejectTicAlone(run, inbound, tic_name);
  }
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

// The name part of a path.
std::string NameOf(std::string_view path) {
  std::size_t separator = path.find_last_of("/\\");
  return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

// The lines every TIC that could be read shows first: its name, area,
// sender, file and replaces pattern. `moved_file` is the area's file of a
// resumed filing (see ReadFacts): its name is the one that filing took.
void ShowHeader(RunContext& run, KeywordList& tic, const std::string& inbound,
                std::string_view tic_name, const std::string& moved_file, TicFacts& facts) {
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

  facts.file = moved_file.empty() ? InboundFileName(run.host, tic, inbound) : NameOf(moved_file);
  Show(run, "File ..... ", facts.file);
  run.WriteLog('&', "File: " + facts.file);

  if (run.settings.replaces) {
    facts.replaces = TicReplaces(tic);
    if (!facts.replaces.empty()) {
      Show(run, "Repl ..... ", facts.replaces);
      run.WriteLog('*', "Repl: " + facts.replaces);
    }
  }
}

// `moved_file` is the area's file of a resumed filing, proven to be the one
// that filing moved, or empty: where the archive is described from when the
// inbound no longer holds it, as the filing that moved it would have done.
TicFacts ReadFacts(RunContext& run, KeywordList& tic, const std::string& inbound,
                   std::string_view tic_name, bool desc_file_left,
                   const std::string& moved_file) {
  TicFacts facts;
  ShowHeader(run, tic, inbound, tic_name, moved_file, facts);

  // An untrusted sender gets nothing done for it: no archiver runs on its
  // file and no area is created for it.
  facts.sender_verdict = CheckSender(run.settings, tic);
  if (facts.sender_verdict != SenderVerdict::kAccepted) return facts;

  // Only a step that writes a description file can have left one.
  bool desc_file_possible = desc_file_left;
  if (tic.CountOf("LDESC") > 0) {
    WriteLongDescription(run, tic);
    desc_file_possible = true;
  } else if (run.settings.extractdiz && !NamesNoInboundFile(facts.file)) {
    const std::string archive =
        IsInboundFile(run.host, inbound + facts.file) ? inbound + facts.file : moved_file;
    if (!archive.empty()) {
      ExtractDescription(run, archive);
      desc_file_possible = true;
    }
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

// `known_size` is the file's size as its CRC was taken, or -1.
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

void ProcessTic(RunContext& run, FilingJournal& journal, std::string_view inbound_dir,
                std::string_view tic_name) {
  Host& host = run.host;
  const std::string inbound(inbound_dir);
  const std::string tic_path = inbound + std::string(tic_name);

  // What an earlier run recorded of this TIC's filing counts only while the
  // TIC is the one it recorded.
  const FilingRecord* record = journal.Find(tic_name);
  FileProof tic_proof;
  if (record != nullptr) {
    tic_proof = ProofOf(host, tic_path);
    if (tic_proof != record->tic) {
      journal.Remove(tic_name);
      record = nullptr;
    } else if (record->stage == FilingRecord::Stage::kTicLeft) {
      return;  // filed by an earlier run, which reported the TIC it could not remove
    }
  }

  TicFacts facts;
  std::string moved_file;
  FileProof moved_proof;
  {
    KeywordList tic;
    TicRead read = ReadTic(host, tic, tic_path);
    if (!read) return;
    ++run.stats.tics_found;
    const bool desc_file_left = !ClearDescFile(run);
    if (read.too_large) {
      ShowHeader(run, tic, inbound, tic_name, "", facts);
      ReportError(run, "TIC too large...");
      RejectTicAndAnyFile(run, inbound, tic_name, facts.file);
      return;
    }
    // A filing that a run left unfinished goes on only with the file it
    // moved: the area's file must show the size and CRC it had then.
    if (record != nullptr) {
      const std::string file = InboundFileName(host, tic, inbound);
      if (!NamesNoInboundFile(file) && !IsInboundFile(host, inbound + file) &&
          ProofOf(host, record->area_file) == record->file) {
        moved_file = record->area_file;
        moved_proof = record->file;
      }
    }
    facts = ReadFacts(run, tic, inbound, tic_name, desc_file_left, moved_file);
  }

  const std::string file_path = inbound + facts.file;
  // A name with a directory part, or a list's or a TIC's name, is never
  // looked for in the inbound; a link, a pipe or a device there counts as
  // missing and stays where it is.
  const bool in_inbound = !NamesNoInboundFile(facts.file) && IsInboundFile(host, file_path);

  if (facts.sender_verdict != SenderVerdict::kAccepted) {
    ReportError(run, facts.sender_verdict == SenderVerdict::kUnknownSender ? "Unknown sender..."
                                                                          : "Bad password...");
    RejectTicAndAnyFile(run, inbound, tic_name, facts.file);
    return;
  }

  // The sender names the area; an area the station does not know yet is
  // made only where it cannot reach the station's own files.
  if (!run.areas.FindArea(facts.area) &&
      !NewAreaTagIsSafe(host, run.settings, run.program_dir, facts.area)) {
    ReportError(run, "Bad area tag (" + facts.area + ")...");
    RejectTicAndAnyFile(run, inbound, tic_name, facts.file);
    return;
  }

  std::string area_dir;
  if (!PrepareAreaDir(run, facts.area, &area_dir)) return;

  const std::string area_file = area_dir + facts.file;
  const bool already_moved = !in_inbound && !moved_file.empty() && moved_file == area_file;
  if (!in_inbound && !already_moved) {
    ReportError(run, "File not found...");
    RejectTicAlone(run, inbound, tic_name);
    if (record != nullptr) journal.Remove(tic_name);
    return;
  }

  // A file cut short in transit is damaged whether or not CRCs are checked.
  if (in_inbound && facts.expected_size >= 0) {
    const int64_t file_size = FileSizeOf(host, file_path);
    if (file_size != facts.expected_size) {
      ReportError(run, "Incorrect size (" + DecimalText(file_size) + " bytes)...");
      RejectTicAndFile(run, inbound, tic_name, facts.file);
      return;
    }
  }
  FileProof file_proof;
  if (in_inbound && run.settings.checkcrc && facts.crc_usable) {
    CrcResult crc = FileCrc32(host, file_path);
    if (!crc.ok || crc.value != facts.expected_crc) {
      ReportError(run, "Incorrect checksum (" + HexLong(crc.ok ? crc.value : 0xFFFFFFFFu) +
                           ")...");
      RejectTicAndFile(run, inbound, tic_name, facts.file);
      return;
    }
    file_proof = FileProof{crc.size, crc.value};
  }

  // From the journal's record until the TIC is deleted, a run ending on the
  // way is finished by the next one: every step below can be done again
  // without harm.
  if (in_inbound) {
    if (!file_proof.readable()) file_proof = ProofOf(host, file_path);
    if (!tic_proof.readable()) tic_proof = ProofOf(host, tic_path);
    FilingRecord moving{FilingRecord::Stage::kMoving, std::string(tic_name), tic_proof,
                        area_file, file_proof};
    if (!file_proof.readable() || !tic_proof.readable() || !journal.Put(moving)) {
      ReportError(run, "Error moving file...");
      return;
    }
    if (!MoveIntoArea(host, file_path, area_file)) {
      journal.Remove(tic_name);
      ReportError(run, "Error moving file...");
      return;
    }
  }
  const FileProof filed = in_inbound ? file_proof : moved_proof;

  UpdateFileList(run, facts, area_dir);
  if (!facts.replaces.empty() && run.settings.replaces) {
    ReplaceFiles(run, area_dir, facts.file, facts.replaces);
  }
  // A TIC that stays after its file was filed is recorded, so that no later
  // run files and announces the file again. The file counts as filed (it is
  // announced and in the announcement's total); the TIC is reported.
  const bool tic_removed = EraseFile(host, tic_path) || !FileExists(host, tic_path);
  ++run.stats.files_done;
  if (tic_removed) {
    journal.Remove(tic_name);
  } else {
    journal.Put(FilingRecord{FilingRecord::Stage::kTicLeft, std::string(tic_name),
                             ProofOf(host, tic_path), area_file, filed});
  }
  if (run.settings.announce && run.announce) AnnounceFiled(run, facts, area_dir, filed.size);

  if (facts.description_from_file) ForceDelete(host, DescFilePath(run));
  if (!tic_removed) {
    ReportError(run, "Error deleting TIC...");
    return;
  }
  run.console.Line();
}

void ScanInbound(RunContext& run, std::string_view inbound_dir) {
  std::string inbound(inbound_dir);
  AddBackslash(inbound);
  FilingJournal journal(run.host, FilingJournalPath(run.program_dir, run.program_name));
  journal.Load(inbound);
  std::vector<DirEntry> tics;
  run.host.FindFiles(inbound + "*.tic", kAttrArchive, &tics);
  for (const DirEntry& entry : tics) {
    ProcessTic(run, journal, inbound, entry.name);
    run.console.Flush();
  }
}

}  // namespace orvane
