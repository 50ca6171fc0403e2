// What a run leaves of a filing it did not finish, kept beside the
// configuration, where no sender can write. While a TIC's file is moved into
// its area and entered in the list, the journal holds the TIC's name, size
// and CRC and the size and CRC of the file; the next run finishes the filing
// only for the same TIC and only once the area's file has shown the same
// size and CRC. A TIC that could not be removed after its file was filed
// stays recorded, so that it is not filed again. Nothing that arrives in the
// inbound says that a filing was under way.
//
// A run holds the journal open from its first record on. While it holds at
// most one record, the record is written over the file's start in one call
// and blanked there when its filing is done: no file is made and deleted for
// each TIC, and a line cut short or blanked is no record (it fails to parse,
// and a line that parses must still match the TIC and the area's file). A
// filing done with its TIC deleted needs no blanking of its own: the record
// names a TIC that is gone, which the next run drops, so it waits there for
// the next record to be written over it, or for the journal's deletion.
// With more records the journal is rewritten whole through a temporary file
// and a rename, so that a run ending at any point leaves either the old or
// the new journal. A journal that holds no record is deleted when the run
// is done with it (Finish), or by the next run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "util/crc32.h"

namespace orvane {

struct FilingRecord {
  enum class Stage : uint8_t {
    kMoving,   // the file goes into its area and its list; it may lie in either place
    kTicLeft,  // filed, but the TIC could not be removed: it is not filed again
  };
  Stage stage = Stage::kMoving;
  std::string tic_name;  // as the inbound search gave it
  FileProof tic;
  std::string area_file;  // the full path the file is moved to
  FileProof file;
};

class FilingJournal {
 public:
  // `path` is the journal's file; its rewrite goes beside it.
  FilingJournal(Host& host, std::string path);
  // As Finish.
  ~FilingJournal();
  FilingJournal(const FilingJournal&) = delete;
  FilingJournal& operator=(const FilingJournal&) = delete;

  // Reads the journal. A rewrite that a run left unfinished is deleted, and
  // records whose TIC is no longer in `inbound` (ending with a separator) are
  // dropped. A damaged line is dropped too: it proves nothing.
  void Load(std::string_view inbound);
  // The record of the TIC, or null.
  const FilingRecord* Find(std::string_view tic_name) const;
  // Adds the record, or replaces the one of its TIC, and writes the journal.
  // False when the journal could not be written; a write error after the
  // rewrite was created raises a runtime error.
  bool Put(const FilingRecord& record);
  // Drops the record of the TIC, if any, and writes the journal.
  void Remove(std::string_view tic_name);
  // Remove, for a filing that is done and whose TIC is deleted: where the
  // journal held open has that record alone, it is left on disk for the next
  // record (or Finish) to replace, and nothing is written now.
  void Done(std::string_view tic_name);
  // Closes the journal the run held open, and deletes it when it holds no
  // record. Put opens it again.
  void Finish();

 private:
  // Drops the record of the TIC from memory; false when there was none.
  bool Drop(std::string_view tic_name);
  bool Save();
  // Writes the records over the start of the held file in one call.
  void WriteHeld();
  Host& host_;
  std::string path_;
  std::string rewrite_path_;
  std::vector<FilingRecord> records_;
  bool on_disk_ = false;  // the journal's file may exist
  // The journal's file while the run holds it open, its length, and whether
  // it holds no more than one record.
  FileHandle held_ = kNoHandle;
  int64_t held_length_ = 0;
  bool held_single_ = false;
  // What WriteHeld writes, kept for its room: it is written for every TIC.
  std::string held_text_;
};

// The journal of the program `program_name` in `program_dir`.
std::string FilingJournalPath(std::string_view program_dir, std::string_view program_name);

}  // namespace orvane
