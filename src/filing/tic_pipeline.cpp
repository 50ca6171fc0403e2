#include "filing/tic_pipeline.h"

#include <optional>
#include <string>
#include <vector>

#include "areas/area_tag_check.h"
#include "filing/area_target.h"
#include "filing/inbound_file.h"
#include "hub/hatch_tic.h"
#include "lists/descriptions.h"
#include "tic/inbound_name.h"
#include "tic/tic_fields.h"
#include "tic/tic_reader.h"
#include "util/crc32.h"
#include "util/files.h"
#include "util/format.h"

namespace orvane {

namespace {}  // namespace

void TicPipeline::Reject(const TicPlace& place, Rejection what, const std::string& file_name) {
  RejectTic(host_, settings_.badfiles, place, what, file_name);
}

bool TicPipeline::ClearDescFile() {
  DosError error = host_.Delete(desc_path_);
  if (error == kDosOk || error == kDosFileNotFound || error == kDosPathNotFound) return true;
  return ForceDelete(host_, desc_path_);
}

TicFacts TicPipeline::TakeFacts(KeywordList& tic, const std::string& inbound,
                                const std::string& moved_file) {
  tic.SetDefault("AREA", "unknown");
  TicFacts facts;
  facts.area = TicAreaTag(tic);
  facts.sender = TicSender(tic);
  facts.file =
      moved_file.empty() ? InboundFileName(host_, tic, inbound) : std::string(NamePart(moved_file));
  if (settings_.replaces) facts.replaces = TicReplaces(tic);
  facts.sender_verdict = CheckSender(settings_, tic);
  facts.expected_size = TicSize(tic);
  if (settings_.checkcrc) {
    facts.crc_text = TicCrcText(tic);
    if (!facts.crc_text.empty()) {
      HexResult parsed = ParseHexLong(facts.crc_text);
      facts.expected_crc = parsed.value;
      facts.crc_usable = !parsed.error;
    }
  }
  return facts;
}

void TicPipeline::ShowFacts(std::string_view tic_name, const TicFacts& facts) {
  reporter_.Log('@', "");
  reporter_.Show("Tic ...... ", tic_name);
  reporter_.Log('%', "Processing ", tic_name);
  reporter_.Show(kAreaLabel, facts.area);
  reporter_.Log('#', "Area: ", facts.area);
  reporter_.Show(kFromLabel, facts.sender);
  reporter_.Log(':', "From: ", facts.sender);
  reporter_.Show(kFileLabel, facts.file);
  reporter_.Log('&', "File: ", facts.file);
  if (!facts.replaces.empty()) {
    reporter_.Show(kReplLabel, facts.replaces);
    reporter_.Log('*', "Repl: ", facts.replaces);
  }
}

Description TicPipeline::GatherDescription(const KeywordList& tic, bool desc_file_left,
                                           const std::string& archive) {
  DescriptionSources sources(host_, reporter_, settings_, temp_names_, packers_);
  // Only a step that writes a description file can have left one.
  bool desc_file_possible = desc_file_left;
  std::optional<std::vector<std::string>> written_lines;
  if (tic.CountOf("LDESC") > 0) {
    desc_file_may_lie_ = true;
    written_lines = sources.WriteLongDescription(tic);
    desc_file_possible = true;
  } else if (settings_.extractdiz && !archive.empty()) {
    desc_file_may_lie_ = true;
    sources.ExtractDescription(archive);
    seen_area_dirs_.Forget();
    desc_file_possible = true;
  }
  if (desc_file_possible && FileExists(host_, desc_path_)) {
    if (written_lines) return Description::Lines(std::move(*written_lines));
    return ReadDescriptionFile(host_, desc_path_);
  }
  return Description::Text(sources.TicDescription(tic));
}

void TicPipeline::ShowCrc(const TicFacts& facts) {
  if (facts.crc_text.empty()) return;
  reporter_.Show("Crc ...... ", facts.crc_text);
  reporter_.Log('$', "Crc32: ", facts.crc_text);
}

void TicPipeline::UpdateFileList(const TicFacts& facts, const Description& description,
                                 const std::string& area_dir) {
  const std::string list_path = area_dir + kFileListName;
  // A list the run knows is proved by the look at its name that the append
  // takes anyway; one that is gone is made below.
  if (lists_.AddEntryToKnownList(facts.file, description, list_path)) return;
  if (FileExists(host_, list_path)) {
    lists_.RemoveEntry(facts.file, list_path);
  } else {
    CreateEmptyFile(host_, list_path);
  }
  lists_.AddEntry(facts.file, description, list_path);
}

void TicPipeline::AnnounceFiled(const FiledTic& filed) {
  if (announce_ == nullptr) return;
  const TicFacts& facts = filed.facts;
  AnnouncedFile block;
  block.area = facts.area;
  block.sender = facts.sender;
  block.file = facts.file;
  block.replaces = facts.replaces;
  // The size as the file's CRC was taken, or as it lies in the area.
  block.size =
      filed.file.size >= 0 ? filed.file.size : FileSizeOf(host_, filed.area_dir + facts.file);
  stats_.total_size += block.size;
  block.description = AnnouncedDescLines(filed.description, settings_.cutgraph);
  announce_->AddFile(block);
}

void TicPipeline::FileTic(FilingJournal& journal, const FiledTic& filed) {
  const TicFacts& facts = filed.facts;
  const std::string_view tic_name = filed.tic_name;
  const std::string& tic_path = filed.tic_path;
  UpdateFileList(facts, filed.description, filed.area_dir);
  if (!facts.replaces.empty()) {
    lists_.ReplaceFiles(filed.area_dir, facts.file, facts.replaces);
  }
  PlannedForwards forwards;
  if (!PlanForwards(filed, &forwards)) return;
  // A TIC that stays after its file was filed is recorded, so that no later
  // run files and announces the file again. The file counts as filed (it is
  // announced and in the announcement's total); the TIC is reported. What
  // its open showed answers DOS's read-only rule.
  const bool deleted =
      filed.tic_writable ? host_.DeleteWritable(tic_path) == kDosOk : EraseFile(host_, tic_path);
  const bool tic_removed = deleted || !FileExists(host_, tic_path);
  ++stats_.files_done;
  if (tic_removed) {
    journal.Done(tic_name);
  } else {
    journal.Put(FilingRecord{FilingRecord::Stage::kTicLeft, std::string(tic_name),
                             ProofOf(host_, tic_path), filed.area_dir + facts.file, filed.file});
  }
  AnnounceFiled(filed);
  CarryForwards(forwards);

  if (filed.description.source == Description::Source::kFile) {
    desc_file_may_lie_ = !ForceDelete(host_, desc_path_);
  }
  if (!tic_removed) {
    reporter_.Error("Error deleting TIC...");
    return;
  }
  reporter_.Line();
}

void TicPipeline::ProcessTic(FilingJournal& journal, const std::string& inbound,
                             std::string_view tic_name, TicOrigin origin) {
  const std::string tic_path = inbound + std::string(tic_name);
  const TicPlace place{inbound, tic_name, origin};

  // What an earlier run recorded of this TIC's filing counts only while the
  // TIC is the one it recorded.
  const FilingRecord* record = journal.Find(tic_name);
  FileProof tic_proof;
  if (record != nullptr) {
    tic_proof = ProofOf(host_, tic_path);
    if (tic_proof != record->tic) {
      journal.Remove(tic_name);
      record = nullptr;
    } else if (record->stage == FilingRecord::Stage::kTicLeft) {
      return;  // filed by an earlier run, which reported the TIC it could not remove
    }
  }

  KeywordList& tic = tic_lines_;
  tic.Clear();
  TicRead read = ReadTic(host_, tic, tic_path);
  if (!read) return;
  ++stats_.tics_found;
  // Only a step that writes a description file can leave one: the next TIC
  // clears it first.
  const bool desc_file_left = desc_file_may_lie_ && !ClearDescFile();
  desc_file_may_lie_ = desc_file_left;
  if (read.too_large) {
    const TicFacts facts = TakeFacts(tic, inbound, "");
    ShowFacts(tic_name, facts);
    reporter_.Error("TIC too large...");
    Reject(place, Rejection::kTicAndAnyFile, facts.file);
    return;
  }
  // A filing that a run left unfinished goes on only with the file it
  // moved: the area's file must show the size and CRC it had then.
  std::string moved_file;
  FileProof moved_proof;
  if (record != nullptr) {
    const std::string file = InboundFileName(host_, tic, inbound);
    if (!NamesNoInboundFile(file) && !IsInboundFile(host_, inbound + file) &&
        ProofOf(host_, record->area_file) == record->file) {
      moved_file = record->area_file;
      moved_proof = record->file;
    }
  }
  if (origin == TicOrigin::kHatch && !CompleteHatched(tic, place, moved_file)) {
    if (record != nullptr) journal.Remove(tic_name);
    return;
  }
  TicFacts facts = TakeFacts(tic, inbound, moved_file);
  // The hatch directory is the sysop's own.
  if (origin == TicOrigin::kHatch) facts.sender_verdict = SenderVerdict::kAccepted;
  ShowFacts(tic_name, facts);
  const std::string file_path = inbound + facts.file;
  // A name with a directory part, or a list's or a TIC's name, is never
  // looked for in the inbound; a link, a pipe or a device there counts as
  // missing and stays where it is. The file is held open from its check
  // on, and its size and CRC are those of the file checked.
  OpenInboundFile inbound_file(host_);
  const bool in_inbound = !NamesNoInboundFile(facts.file) && inbound_file.Open(file_path);

  // An untrusted sender gets nothing done for it: no archiver runs on its
  // file and no area is created for it. A resumed filing's archive is
  // described from where it was moved.
  Description description;
  if (facts.sender_verdict == SenderVerdict::kAccepted) {
    description = GatherDescription(tic, desc_file_left, in_inbound ? file_path : moved_file);
    ShowCrc(facts);
  }

  if (facts.sender_verdict != SenderVerdict::kAccepted) {
    reporter_.Error(facts.sender_verdict == SenderVerdict::kUnknownSender ? "Unknown sender..."
                                                                          : "Bad password...");
    Reject(place, Rejection::kTicAndAnyFile, facts.file);
    return;
  }

  // The sender names the area; an area the station does not know yet is
  // made only where it cannot reach the station's own files.
  if (!areas_.FindArea(facts.area) &&
      !NewAreaTagIsSafe(host_, settings_, station_.program_dir, facts.area)) {
    reporter_.Error("Bad area tag (" + facts.area + ")...");
    Reject(place, Rejection::kTicAndAnyFile, facts.file);
    return;
  }

  const std::string area_dir = AreaTargetDir(host_, reporter_, stats_, areas_,
                                             NewAreaPlace{settings_.filebase, station_.program_dir},
                                             facts.area, seen_area_dirs_);
  if (area_dir.empty()) {
    Reject(place, Rejection::kNothing, facts.file);
    return;
  }

  const std::string area_file = area_dir + facts.file;
  const bool already_moved = !in_inbound && !moved_file.empty() && moved_file == area_file;
  if (!in_inbound && !already_moved) {
    reporter_.Error("File not found...");
    Reject(place, Rejection::kTicAlone, facts.file);
    if (record != nullptr) journal.Remove(tic_name);
    return;
  }

  // A file cut short in transit is damaged whether or not CRCs are checked.
  if (in_inbound && facts.expected_size >= 0) {
    const int64_t file_size = inbound_file.size();
    if (file_size != facts.expected_size) {
      reporter_.Error("Incorrect size (" + DecimalText(file_size) + " bytes)...");
      Reject(place, Rejection::kTicAndFile, facts.file);
      return;
    }
  }
  FileProof file_proof;
  if (in_inbound && settings_.checkcrc && facts.crc_usable) {
    CrcResult crc = inbound_file.Crc();
    if (!crc.ok || crc.value != facts.expected_crc) {
      reporter_.Error("Incorrect checksum (" + HexLong(crc.ok ? crc.value : 0xFFFFFFFFu) + ")...");
      Reject(place, Rejection::kTicAndFile, facts.file);
      return;
    }
    file_proof = FileProof{crc.size, crc.value};
  }

  // From the journal's record until the TIC is deleted, a run ending on the
  // way is finished by the next one: every step below can be done again
  // without harm.
  if (in_inbound) {
    if (!file_proof.readable()) {
      CrcResult crc = inbound_file.Crc();
      if (crc.ok) file_proof = FileProof{crc.size, crc.value};
    }
    inbound_file.Close();
    // The proof of the bytes the TIC's facts were read from.
    if (!tic_proof.readable())
      tic_proof = read.proof.readable() ? read.proof : ProofOf(host_, tic_path);
    FilingRecord moving{FilingRecord::Stage::kMoving, std::string(tic_name), tic_proof, area_file,
                        file_proof};
    const bool recorded = file_proof.readable() && tic_proof.readable() && journal.Put(moving);
    if (!recorded || !MoveIntoArea(host_, file_path, area_file)) {
      if (recorded) journal.Remove(tic_name);
      reporter_.Error("Error moving file...");
      return;
    }
  }
  FileTic(journal, FiledTic{tic_name, tic_path, tic, facts, description, area_dir,
                            in_inbound ? file_proof : moved_proof, tic_proof, record != nullptr,
                            read.writable});
}

void TicPipeline::ScanInbound(std::string_view inbound_dir) {
  std::string inbound(inbound_dir);
  AddBackslash(inbound);
  FilingJournal hatch_journal(host_, HatchJournalPath(station_.program_dir, station_.program_name));
  ScanHatch(hatch_journal);
  FilingJournal journal(host_, FilingJournalPath(station_.program_dir, station_.program_name));
  journal.Load(inbound);
  ProcessTics(journal, inbound, TicOrigin::kInbound);
  CarryLeftoverForwards({{inbound, &journal}, {settings_.hub.hatch, &hatch_journal}});
  journal.Finish();
  hatch_journal.Finish();
  lists_.Release();
}

void TicPipeline::ScanHatch(FilingJournal& journal) {
  const std::string& hatch = settings_.hub.hatch;
  if (hatch.empty()) return;
  journal.Load(hatch);
  ProcessTics(journal, hatch, TicOrigin::kHatch);
}

void TicPipeline::ProcessTics(FilingJournal& journal, const std::string& dir, TicOrigin origin) {
  NameList tics;
  host_.FindFileNames(dir + "*.tic", kAttrArchive, &tics);
  for (std::size_t i = 0; i < tics.size(); ++i) {
    ProcessTic(journal, dir, tics[i], origin);
    reporter_.console().FlushWhenDue();
  }
}

bool TicPipeline::CompleteHatched(KeywordList& tic, const TicPlace& place,
                                  const std::string& moved_file) {
  HatchResult hatched = CompleteHatch(host_, tic, place.dir, settings_.hub.address, moved_file);
  if (hatched.outcome == HatchOutcome::kReady) {
    tic = std::move(hatched.tic);
    return true;
  }
  // The lines every TIC shows, as the sysop wrote them.
  ShowFacts(place.tic_name, TakeFacts(tic, place.dir, moved_file));
  reporter_.Error(hatched.error);
  Reject(place, Rejection::kTicAlone, hatched.file_name);
  return false;
}

bool TicPipeline::PlanForwards(const FiledTic& filed, PlannedForwards* planned) {
  if (!forwarder_.forwards()) return true;
  const TicFacts& facts = filed.facts;
  FiledForward filing;
  filing.received = &filed.tic;
  filing.area = facts.area;
  filing.file_path = filed.area_dir + facts.file;
  filing.file = FiledFile{facts.file, filed.file.size, filed.file.crc};
  filing.source_tic = filed.tic_path;
  filing.source_proof = filed.tic_proof;
  const std::string error = forwarder_.Plan(
      filing, filed.resumed ? EarlierPlans::kPossible : EarlierPlans::kNone, planned);
  if (error.empty()) return true;
  // The filing stays unfinished in the journal, and the next run goes on
  // with it and plans again.
  reporter_.Error(error);
  return false;
}

void TicPipeline::CarryForwards(const PlannedForwards& planned) { forwarder_.Carry(planned); }

void TicPipeline::CarryLeftoverForwards(
    const std::vector<std::pair<std::string, const FilingJournal*>>& journals) {
  if (!forwarder_.forwards()) return;
  forwarder_.CarryLeftovers([&](const ForwardPlan& plan) {
    const std::string_view dir = DirectoryPart(plan.source_tic);
    for (const auto& [journal_dir, journal] : journals) {
      if (journal_dir.empty() || dir != journal_dir) continue;
      const FilingRecord* record = journal->Find(plan.source_tic.substr(dir.size()));
      if (record != nullptr && record->stage == FilingRecord::Stage::kMoving &&
          record->tic == plan.source_proof) {
        return true;
      }
    }
    return false;
  });
}

}  // namespace orvane
