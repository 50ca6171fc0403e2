#include "filing/retoss.h"

#include "config/keyword_list.h"
#include "filing/inbound_file.h"
#include "tic/inbound_name.h"
#include "tic/tic_fields.h"
#include "tic/tic_reader.h"
#include "util/crc32.h"
#include "util/error_text.h"
#include "util/file_move.h"
#include "util/files.h"

namespace orvane {

namespace {

// The name of the entry for `path` as stored, or "" when there is none.
std::string StoredName(Host& host, const std::string& path) {
  bool is_directory = false;
  std::string stored;
  if (host.ProbeName(path, &is_directory, &stored) != kDosOk) return {};
  return stored;
}

std::string Reason(DosError error) { return std::string(" (") + ErrorMessage(error) + ")"; }

class Retoss {
 public:
  Retoss(Host& host, Reporter& reporter, const std::string& badfiles, const std::string& inbound)
      : host_(host), reporter_(reporter), badfiles_(badfiles), inbound_(inbound) {}

  // One TIC of badfiles; true when it went into the inbound.
  bool Take(const std::string& tic_name) {
    KeywordList tic;
    if (!ReadTic(host_, tic, badfiles_ + tic_name)) return false;
    const std::string file = InboundFileName(host_, tic, badfiles_);
    if (!StoredName(host_, inbound_ + tic_name).empty()) {
      // The TIC followed its file already, as a copy that a run ended
      // before it removed this one.
      if (!DropCopyOfTheInbounds(tic_name)) {
        return Stays(tic_name, "the inbound holds " + tic_name + " already");
      }
      return Retossed(tic_name, file);
    }
    std::string beside;
    if (!NamesNoInboundFile(file) && IsInboundFile(host_, badfiles_ + file)) {
      beside = StoredName(host_, badfiles_ + file);
    }
    if (!beside.empty() && !StoredName(host_, inbound_ + beside).empty()) {
      if (!DropCopyOfTheInbounds(beside)) {
        return Stays(tic_name, "the inbound holds " + beside + " already");
      }
      beside.clear();
    }
    if (!beside.empty()) {
      const DosError error =
          MoveFile(host_, badfiles_ + beside, inbound_ + beside, MoveTarget::kMustBeNew);
      if (error != kDosOk) return Stays(tic_name, beside + " can not be moved" + Reason(error));
    }
    const DosError error =
        MoveFile(host_, badfiles_ + tic_name, inbound_ + tic_name, MoveTarget::kMustBeNew);
    if (error != kDosOk) {
      // The file goes back to its TIC.
      if (!beside.empty()) {
        MoveFile(host_, inbound_ + beside, badfiles_ + beside, MoveTarget::kMustBeNew);
      }
      return Stays(tic_name, "it can not be moved" + Reason(error));
    }
    return Retossed(tic_name, beside.empty() ? file : beside);
  }

  bool said_anything() const { return said_anything_; }

 private:
  // A file (or TIC) in badfiles with the bytes of the inbound's file of its
  // name is what a copy into the inbound left behind when a run ended
  // before it removed it: it goes. False when the two differ (or the copy
  // stays).
  bool DropCopyOfTheInbounds(const std::string& name) {
    const FileProof bad = ProofOf(host_, badfiles_ + name);
    if (!bad.readable() || !IsInboundFile(host_, inbound_ + name) ||
        ProofOf(host_, inbound_ + name) != bad) {
      return false;
    }
    return EraseFile(host_, badfiles_ + name);
  }

  // The TIC lies in the inbound now; its file too, unless it had none.
  bool Retossed(const std::string& tic_name, const std::string& file) {
    const bool with_file = !NamesNoInboundFile(file) && IsInboundFile(host_, inbound_ + file);
    reporter_.LineAndLog('%', "Retossing " + tic_name + (with_file ? " with " + file : " alone"));
    return true;
  }

  bool Stays(const std::string& tic_name, const std::string& why) {
    reporter_.LineAndLog(Reporter::kErrorClass, "Not retossed: " + tic_name + ", " + why);
    said_anything_ = true;
    return false;
  }

  Host& host_;
  Reporter& reporter_;
  const std::string& badfiles_;
  const std::string& inbound_;
  bool said_anything_ = false;
};

}  // namespace

int RetossBadfiles(Host& host, Reporter& reporter, const std::string& badfiles,
                   const std::string& inbound) {
  NameList tics;
  host.FindFileNames(badfiles + "*.tic", kAttrArchive, &tics);
  Retoss retoss(host, reporter, badfiles, inbound);
  int moved = 0;
  for (std::size_t i = 0; i < tics.size(); ++i) {
    if (retoss.Take(std::string(tics[i]))) ++moved;
  }
  if (moved > 0 || retoss.said_anything()) reporter.Line();
  return moved;
}

}  // namespace orvane
