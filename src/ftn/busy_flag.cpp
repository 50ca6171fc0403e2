#include "ftn/busy_flag.h"

#include "util/binary_io.h"
#include "util/files.h"
#include "util/format.h"
#include "util/text.h"

namespace orvane {

namespace {

constexpr std::string_view kFlagWord = "pelmark";
// A flag is a short line; anything longer is not the program's.
constexpr std::size_t kMaxFlagSize = 64;
// Stale flags removed in one Acquire before it gives up: each removal is
// followed by a new flag of someone else only when two runs race for it.
constexpr int kMaxStaleRemovals = 3;

}  // namespace

std::string BusyFlagText(int pid) { return DecimalText(pid) + " " + std::string(kFlagWord) + "\n"; }

std::optional<int> BusyFlagOwner(std::string_view text) {
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  std::size_t blank = text.find(' ');
  if (blank == std::string_view::npos || text.substr(blank + 1) != kFlagWord) return std::nullopt;
  std::string_view digits = text.substr(0, blank);
  if (digits.empty() || digits.size() > 9) return std::nullopt;
  int pid = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    pid = pid * 10 + (c - '0');
  }
  if (pid <= 0) return std::nullopt;
  return pid;
}

BusyFlag::~BusyFlag() {
  if (held_) host_.Delete(path_);
}

bool BusyFlag::IsStale() {
  std::string text;
  if (!ReadFileBytes(host_, path_, kMaxFlagSize, &text)) return false;
  std::optional<int> owner = BusyFlagOwner(text);
  if (!owner) return false;
  return *owner == host_.ProcessId() || !host_.ProcessExists(*owner);
}

BusyTake BusyFlag::Acquire(int wait_ms, int poll_ms, std::string* error) {
  const std::string text = BusyFlagText(host_.ProcessId());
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
    if (stale_removed < kMaxStaleRemovals && IsStale()) {
      ++stale_removed;
      if (host_.Delete(path_) == kDosOk) continue;
      *error = "Can not remove stale busy flag " + path_;
      return BusyTake::kFailed;
    }
    if (waited_ms >= wait_ms) return BusyTake::kBusy;
    host_.SleepMs(poll_ms);
    waited_ms += poll_ms > 0 ? poll_ms : 1;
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
