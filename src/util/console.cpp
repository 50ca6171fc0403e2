#include "util/console.h"

#include "util/shown_text.h"

namespace orvane {

namespace {
constexpr std::size_t kFlushAt = 64 * 1024;
}

Console::~Console() { Flush(); }

void Console::Take(std::string_view text, bool line_end) {
  std::string& into = quiet_ && !alerted_ ? held_ : buffer_;
  AppendShown(into, text);
  if (line_end) into.push_back('\n');
  // An empty line ends a paragraph: what a quiet console held of it is
  // not shown.
  if (quiet_ && line_end && text.empty()) {
    held_.clear();
    alerted_ = false;
  }
  if (buffer_.size() >= kFlushAt) Flush();
}

void Console::Write(std::string_view text) { Take(text, false); }

void Console::Line(std::string_view text) { Take(text, true); }

void Console::Alert(std::string_view text) {
  if (quiet_ && !alerted_) {
    buffer_ += held_;
    held_.clear();
    alerted_ = true;
  }
  Take(text, true);
  // An empty alert (the error report's first line) ends its paragraph but
  // leaves what follows shown.
  if (quiet_ && text.empty()) alerted_ = true;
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
