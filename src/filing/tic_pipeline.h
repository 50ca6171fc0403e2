// Every TIC of the inbound directory from arrival to one of its ends: filed
// into its area, rejected to badfiles (or deleted), or left in place. The
// pipeline is built from the pieces of the run it reads and changes, and
// works through each TIC in steps: take its facts, show them, check its
// sender, gather its description, check its file, file it, and act on the
// filed file (its list entry, replaced files, the announcement).
//
// A hub forwards every filed file to the downlinks of its area: its
// forwards are planned before the filing is marked finished (PlanForwards)
// and carried out after the announcement (CarryForwards); a station with a
// hatch directory files the sysop's TICs from there before the inbound
// (ScanHatch), and whatever forwards earlier runs left are carried out after
// it (CarryLeftoverForwards).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "areas/area_table.h"
#include "config/hub_settings.h"
#include "config/keyword_list.h"
#include "config/settings.h"
#include "filing/area_target.h"
#include "filing/filing_journal.h"
#include "filing/rejection.h"
#include "filing/sender_check.h"
#include "hub/forwarder.h"
#include "lists/description.h"
#include "lists/descriptions.h"
#include "lists/file_lists.h"
#include "packers/packer_table.h"
#include "platform/host.h"
#include "report/announce_file.h"
#include "report/reporter.h"
#include "report/run_stats.h"
#include "util/temp_file.h"

namespace orvane {

// The station's own files the pipeline needs: the directory and name of the
// program, beside which AREAS.CFG and the filing journal lie.
struct StationFiles {
  std::string program_dir;  // ends with a separator
  std::string program_name;
};

// What the pipeline takes of one TIC (TakeFacts).
struct TicFacts {
  std::string area;
  std::string sender;
  std::string file;
  std::string replaces;  // empty unless replaces is on
  SenderVerdict sender_verdict = SenderVerdict::kAccepted;
  std::string crc_text;  // empty unless checkcrc is on and the TIC has one
  bool crc_usable = false;
  uint32_t expected_crc = 0;
  int64_t expected_size = -1;  // SIZE, or -1
};

// A TIC whose file lies in its area, as the steps after filing see it.
struct FiledTic {
  std::string_view tic_name;
  const std::string& tic_path;  // in the inbound
  const KeywordList& tic;       // as received
  const TicFacts& facts;
  const Description& description;
  const std::string& area_dir;  // with its separator
  FileProof file;               // the filed file's size and CRC
  FileProof tic_proof;          // the TIC's size and CRC, as the journal holds them
  bool resumed = false;         // an earlier run left this filing unfinished
  bool tic_writable = false;    // the TIC's open showed no read-only attribute
};

class TicPipeline {
 public:
  // `announce` is null when announce is off.
  TicPipeline(Host& host, const Settings& settings, const StationFiles& station, AreaTable& areas,
              const PackerTable& packers, FileLists& lists, Reporter& reporter,
              AnnounceFile* announce, RunStats& stats, TempNames& temp_names)
      : host_(host),
        settings_(settings),
        station_(station),
        areas_(areas),
        packers_(packers),
        lists_(lists),
        reporter_(reporter),
        announce_(announce),
        stats_(stats),
        temp_names_(temp_names) {}
  TicPipeline(const TicPipeline&) = delete;
  TicPipeline& operator=(const TicPipeline&) = delete;

  // Processes every "*.tic" among the ordinary files of `inbound`, after
  // reading the filing journal beside the program (filing/filing_journal.h).
  void ScanInbound(std::string_view inbound);
  // Processes one TIC of the inbound directory (ending with a separator);
  // `journal` holds what earlier runs left unfinished and records this TIC's
  // filing while it is under way. With kHatch the directory is the hatch
  // directory and `journal` its own.
  void ProcessTic(FilingJournal& journal, const std::string& inbound, std::string_view tic_name,
                  TicOrigin origin = TicOrigin::kInbound);

 private:
  // Step 1: the facts of a TIC; `moved_file` is the area's file of a resumed
  // filing (its name is the one that filing took), or empty.
  TicFacts TakeFacts(KeywordList& tic, const std::string& inbound, const std::string& moved_file);
  // Step 2: the lines every TIC that could be read shows first: its name,
  // area, sender, file and replaces pattern.
  void ShowFacts(std::string_view tic_name, const TicFacts& facts);
  // Step 3: the description from its source, shown as it is found. With
  // `desc_file_left`, a description file an earlier TIC left may be there.
  // `archive` is the file an archive's description is taken from (empty:
  // none to take).
  Description GatherDescription(const KeywordList& tic, bool desc_file_left,
                                const std::string& archive);
  // The CRC line, when the TIC's CRC is checked.
  void ShowCrc(const TicFacts& facts);

  // The steps after the file lies in its area: list entry, replaced files,
  // the TIC removed (or recorded), the announcement.
  void FileTic(FilingJournal& journal, const FiledTic& filed);
  void UpdateFileList(const TicFacts& facts, const Description& description,
                      const std::string& area_dir);
  void AnnounceFiled(const FiledTic& filed);

  // Deletes the description file a TIC before may have left; true when none
  // is left behind.
  bool ClearDescFile();

  // Every TIC of the hatch directory, with the journal of its filings.
  void ScanHatch(FilingJournal& journal);
  // Every "*.tic" among the ordinary files of `dir` (ending with a
  // separator), in the order the host lists them, taken by name alone.
  void ProcessTics(FilingJournal& journal, const std::string& dir, TicOrigin origin);
  // Completes a hatch TIC read into `tic` for this station: true with `tic`
  // the completed TIC; false when it cannot be filed, after its lines and
  // the error were shown and it went to badfiles.
  bool CompleteHatched(KeywordList& tic, const TicPlace& place, const std::string& moved_file);

  // The forwards of a filed file, planned before its filing is marked
  // finished; false (a TIC error, shown) when they could not be recorded.
  bool PlanForwards(const FiledTic& filed, PlannedForwards* planned);
  void CarryForwards(const PlannedForwards& planned);
  // Forwards earlier runs left, except those of filings that `journals`
  // (each with its directory) still hold unfinished.
  void CarryLeftoverForwards(
      const std::vector<std::pair<std::string, const FilingJournal*>>& journals);

  // A TIC that cannot be filed, out of the way as `what` and its origin say
  // (filing/rejection.h).
  void Reject(const TicPlace& place, Rejection what, const std::string& file_name);

  Host& host_;
  const Settings& settings_;
  const StationFiles& station_;
  AreaTable& areas_;
  const PackerTable& packers_;
  FileLists& lists_;
  Reporter& reporter_;
  AnnounceFile* announce_;
  RunStats& stats_;
  TempNames& temp_names_;
  Forwarder forwarder_{
      host_,    settings_.hub, areas_, settings_.badfiles, OutgoingTicDir(station_.program_dir),
      reporter_};
  // A description file may lie in tempdir: at the start of the run, and
  // after a step that writes one until it is deleted.
  bool desc_file_may_lie_ = true;
  // Where the description file lies (lists/descriptions.h).
  const std::string desc_path_ = DescFilePath(settings_);
  SeenAreaDirs seen_area_dirs_;
  // The lines of the TIC being filed; one list for every TIC, so that each
  // is read into the room the one before took.
  KeywordList tic_lines_;
};

}  // namespace orvane
