#include "ftn/busy_flag.h"

#include "util/files.h"
#include "util/format.h"
#include "util/temp_file.h"
#include "util/text.h"

namespace orvane {

namespace {

constexpr std::string_view kFlagWord = "pelmark";
// A flag is a short line; anything longer is not the program's.
constexpr std::size_t kMaxFlagSize = 64;
// Stale flags removed in one Acquire before it gives up: each removal is
// followed by a new flag of someone else only when two runs race for it.
constexpr int kMaxStaleRemovals = 3;

// Nine digits at most, so that every id read fits an int.
std::optional<int> DecimalId(std::string_view digits) {
  int64_t pid = 0;
  if (digits.size() > 9 || !ParseSize(digits, &pid) || pid <= 0) return std::nullopt;
  return static_cast<int>(pid);
}

// The process id a mailer's flag begins with (binkd writes its own), if any.
std::optional<int> LeadingId(std::string_view text) {
  std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return std::nullopt;
  text.remove_prefix(start);
  return DecimalId(text.substr(0, text.find_first_of(" \t\r\n")));
}

}  // namespace

std::string BusyFlagText(int pid) { return DecimalText(pid) + " " + std::string(kFlagWord) + "\n"; }

std::optional<int> BusyFlagOwner(std::string_view text) {
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  std::size_t blank = text.find(' ');
  if (blank == std::string_view::npos || text.substr(blank + 1) != kFlagWord) return std::nullopt;
  return DecimalId(text.substr(0, blank));
}

BusyFlag::~BusyFlag() {
  if (held_) host_.Delete(path_);
}

BusyFlag::Verdict BusyFlag::Judge(const BusyWait& wait, std::string* notice) {
  // Opened only as the regular file it is: a link is neither followed nor
  // judged, and a flag gone meanwhile is taken by the next try.
  ScopedFile file(host_);
  FileHandle handle = kNoHandle;
  DirEntry opened;
  if (host_.OpenRegular(path_, &handle, &opened) != kDosOk) return Verdict::kHeld;
  file.Adopt(handle);
  char bytes[kMaxFlagSize];
  std::size_t got = 0;
  if (host_.Read(handle, bytes, sizeof bytes, &got) != kDosOk) return Verdict::kHeld;
  const std::string_view text(bytes, got);
  if (std::optional<int> owner = BusyFlagOwner(text)) {
    // This process holds no flag it does not know of.
    const bool gone = *owner == host_.ProcessId() || !host_.ProcessExists(*owner);
    return gone ? Verdict::kStaleOwn : Verdict::kHeld;
  }
  if (std::optional<int> id = LeadingId(text); id && host_.ProcessExists(*id)) {
    return Verdict::kHeld;
  }
  // The stamp the handle showed at opening: the flag judged is the one read.
  const FileStamp stamp = opened.stamp;
  if (stamp.IsZero()) return Verdict::kHeld;
  const int64_t age = host_.Now().unix_seconds - stamp.seconds;
  if (age < wait.stale_seconds) return Verdict::kHeld;
  *notice = "Removed stale busy flag " + path_ + " (no live process holds it, unchanged for " +
            DecimalText(age / 60) + " minutes)";
  return Verdict::kStaleOther;
}

BusyTake BusyFlag::Acquire(const BusyWait& wait, std::string* error) {
  const std::string text = BusyFlagText(host_.ProcessId());
  stale_removed_.clear();
  bool made_dir = false;
  int stale_removed = 0;
  int waited_ms = 0;
  for (;;) {
    DosError made = host_.CreateExclusive(path_, text, FileAccess::kEveryone);
    if (made == kDosOk) {
      held_ = true;
      return BusyTake::kTaken;
    }
    if (made == kDosPathNotFound && !made_dir) {
      // A zone's or a point's directory that no mail has needed yet.
      made_dir = true;
      if (MakeDirTree(host_, DirectoryPart(path_))) continue;
    }
    if (made != kDosFileExists) {
      *error = "Can not create busy flag " + path_;
      return BusyTake::kFailed;
    }
    std::string notice;
    if (stale_removed < kMaxStaleRemovals && Judge(wait, &notice) != Verdict::kHeld) {
      ++stale_removed;
      if (host_.Delete(path_) != kDosOk) {
        *error = "Can not remove stale busy flag " + path_;
        return BusyTake::kFailed;
      }
      if (!notice.empty()) stale_removed_ = std::move(notice);
      continue;
    }
    if (waited_ms >= wait.wait_ms) return BusyTake::kBusy;
    host_.SleepMs(wait.poll_ms);
    waited_ms += wait.poll_ms > 0 ? wait.poll_ms : 1;
  }
}

bool BusyFlag::Release(std::string* error) {
  if (!held_) return true;
  held_ = false;
  DosError removed = host_.Delete(path_);
  if (removed == kDosOk || removed == kDosFileNotFound) return true;
  *error = "Can not remove busy flag " + path_;
  return false;
}

}  // namespace orvane
