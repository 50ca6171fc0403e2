// Every TIC of the inbound directory from arrival to one of its ends: filed
// into its area, rejected to badfiles (or deleted), or left in place. The
// pipeline is built from the pieces of the run it reads and changes, and
// works through each TIC in steps: take its facts, show them, check its
// sender, gather its description, check its file, file it, and act on the
// filed file (its list entry, replaced files, the announcement).
//
// A step that acts on every filed file (forwarding to downlinks) belongs
// after AnnounceFiled in FileTic, where FiledTic holds the TIC as received;
// one that puts files into the inbound before it is scanned (hatching)
// belongs before the loop of ScanInbound.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "areas/area_table.h"
#include "config/keyword_list.h"
#include "config/settings.h"
#include "packers/packer_table.h"
#include "platform/host.h"
#include "report/announce_file.h"
#include "report/reporter.h"
#include "report/run_stats.h"
#include "tic/description.h"
#include "tic/file_lists.h"
#include "tic/filing_journal.h"
#include "tic/sender_check.h"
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
  const KeywordList& tic;  // as received
  const TicFacts& facts;
  const Description& description;
  const std::string& area_dir;  // with its separator
  FileProof file;               // the filed file's size and CRC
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
  // reading the filing journal beside the program (tic/filing_journal.h).
  void ScanInbound(std::string_view inbound);
  // Processes one TIC of the inbound directory (ending with a separator);
  // `journal` holds what earlier runs left unfinished and records this TIC's
  // filing while it is under way.
  void ProcessTic(FilingJournal& journal, std::string_view inbound, std::string_view tic_name);

 private:
  // Step 1: the facts of a TIC; `moved_file` is the area's file of a resumed
  // filing (its name is the one that filing took), or empty.
  TicFacts TakeFacts(KeywordList& tic, const std::string& inbound, const std::string& moved_file);
  // Step 2: the lines every TIC that could be read shows first: its name,
  // area, sender, file and replaces pattern.
  void ShowFacts(std::string_view tic_name, const TicFacts& facts);
  // Step 3: the description from its source, shown as it is found. With
  // `desc_file_left`, a description file an earlier TIC left may be there.
  // `moved_file` is where an archive is described from when a resumed
  // filing has moved it out of the inbound.
  Description GatherDescription(const KeywordList& tic, const std::string& inbound,
                                const TicFacts& facts, bool desc_file_left,
                                const std::string& moved_file);
  // The CRC line, when the TIC's CRC is checked.
  void ShowCrc(const TicFacts& facts);

  // The steps after the file lies in its area: list entry, replaced files,
  // the TIC removed (or recorded), the announcement.
  void FileTic(FilingJournal& journal, const std::string& inbound, const FiledTic& filed);
  void UpdateFileList(const TicFacts& facts, const Description& description,
                      const std::string& area_dir);
  void AnnounceFiled(const FiledTic& filed);

  // The area's directory with its separator, made when missing; false (a
  // TIC error) when the area has none or one too long for the host.
  bool PrepareAreaDir(std::string_view tag, std::string* dir);
  // Deletes the description file a TIC before may have left; true when none
  // is left behind.
  bool ClearDescFile();

  void RejectTicAlone(const std::string& inbound, std::string_view tic_name);
  void RejectTicAndFile(const std::string& inbound, std::string_view tic_name,
                        const std::string& file_name);
  void RejectTicAndAnyFile(const std::string& inbound, std::string_view tic_name,
                           const std::string& file_name);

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
  // A description file may lie in tempdir: at the start of the run, and
  // after a step that writes one until it is deleted.
  bool desc_file_may_lie_ = true;
};

}  // namespace orvane
