#include "util/console.h"

#include "util/shown_text.h"

namespace orvane {

namespace {

// A block: some fifty TICs' lines, and still a screenful at most.
constexpr std::size_t kFlushAt = 8 * 1024;
// How long text may wait for a FlushWhenDue, in hundredths of a second.
constexpr int64_t kLongestWait = 25;

int64_t HundredthsOf(const LocalTime& t) { return t.unix_seconds * 100 + t.hundredths; }

}  // namespace

Console::~Console() { Flush(); }

void Console::NoteFirstText() {
  if (buffer_.empty()) waiting_since_ = HundredthsOf(host_.Now());
}

void Console::Take(std::string_view text, std::string_view rest, bool line_end) {
  std::string& into = quiet_ && !alerted_ ? held_ : buffer_;
  if (&into == &buffer_) NoteFirstText();
  AppendShown(into, text);
  AppendShown(into, rest);
  if (line_end) into.push_back('\n');
  // An empty line ends a paragraph: what a quiet console held of it is
  // not shown.
  if (quiet_ && line_end && text.empty() && rest.empty()) {
    held_.clear();
    alerted_ = false;
  }
  if (buffer_.size() >= kFlushAt) Flush();
}

void Console::Write(std::string_view text) { Take(text, {}, false); }

void Console::Line(std::string_view text) { Take(text, {}, true); }

void Console::Line(std::string_view label, std::string_view value) { Take(label, value, true); }

void Console::Alert(std::string_view text) {
  if (quiet_ && !alerted_) {
    NoteFirstText();
    buffer_ += held_;
    held_.clear();
    alerted_ = true;
  }
  Take(text, {}, true);
  // An empty alert (the error report's first line) ends its paragraph but
  // leaves what follows shown.
  if (quiet_ && text.empty()) alerted_ = true;
}

void Console::FlushWhenDue() {
  if (buffer_.empty()) return;
  // A clock set back counts as a wait long enough.
  const int64_t waited = HundredthsOf(host_.Now()) - waiting_since_;
  if (buffer_.size() >= kFlushAt || waited >= kLongestWait || waited < 0) Flush();
}

void Console::Flush() {
  if (buffer_.empty()) return;
  if (write_error_ == kDosOk) {
    DosError error = host_.ConsoleWrite(buffer_);
    if (error == kDosOk) error = host_.ConsoleFlush();
    write_error_ = error;
  }
  buffer_.clear();
}

}  // namespace orvane
