#include "util/console.h"

#include "util/runtime_error.h"
#include "util/shown_text.h"

namespace orvane {

namespace {

// A block: some fifty TICs' lines, and still a screenful at most.
constexpr std::size_t kFlushAt = 8 * 1024;
// How long text may wait for a FlushWhenDue, in hundredths of a second.
constexpr int64_t kLongestWait = 25;

int64_t HundredthsOf(const LocalTime& t) { return t.unix_seconds * 100 + t.hundredths; }

}  // namespace

Console::~Console() { FlushQuietly(); }

void Console::NoteFirstText() {
  if (buffer_.empty()) waiting_since_ = HundredthsOf(host_.Now());
}

void Console::Write(std::string_view text) {
  NoteFirstText();
  AppendShown(buffer_, text);
  if (buffer_.size() >= kFlushAt) Flush();
}

void Console::Line(std::string_view text) {
  NoteFirstText();
  AppendShown(buffer_, text);
  buffer_.push_back('\n');
  if (buffer_.size() >= kFlushAt) Flush();
}

void Console::Flush() {
  if (buffer_.empty()) return;
  DosError error = host_.ConsoleWrite(buffer_);
  buffer_.clear();
  if (error == kDosOk) error = host_.ConsoleFlush();
  if (error != kDosOk) RaiseRuntimeError(error);
}

void Console::FlushWhenDue() {
  if (buffer_.empty()) return;
  // A clock set back counts as a wait long enough.
  const int64_t waited = HundredthsOf(host_.Now()) - waiting_since_;
  if (buffer_.size() >= kFlushAt || waited >= kLongestWait || waited < 0) Flush();
}

void Console::FlushQuietly() {
  if (buffer_.empty()) return;
  host_.ConsoleWrite(buffer_);
  host_.ConsoleFlush();
  buffer_.clear();
}

}  // namespace orvane
