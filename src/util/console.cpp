/*
 * Gathers shown text in a buffer and hands it to the host when 64 KiB are reached, on Flush, or at
 * destruction. Flush raises the host's errors; FlushQuietly ignores them, so the destructor raises
 * none.
 */
#include "util/console.h"

#include "util/runtime_error.h"
#include "util/shown_text.h"

namespace orvane {

namespace {
constexpr std::size_t kFlushAt = 64 * 1024;
}

Console::~Console() { FlushQuietly(); }

void Console::Write(std::string_view text) {
  AppendShown(buffer_, text);
  if (buffer_.size() >= kFlushAt) Flush();
}

void Console::Line(std::string_view text) {
  AppendShown(buffer_, text);
  buffer_.push_back('\n');
  if (buffer_.size() >= kFlushAt) Flush();
}

void Console::Flush() {
  if (buffer_.empty()) return;
  DosError error = host_.ConsoleWrite(buffer_);
  // Emptied before an error can be raised, so that text whose write failed is not sent again by a
  // later flush or the destructor.
  buffer_.clear();
  if (error == kDosOk) error = host_.ConsoleFlush();
  if (error != kDosOk) RaiseRuntimeError(error);
}

void Console::FlushQuietly() {
  if (buffer_.empty()) return;
  host_.ConsoleWrite(buffer_);
  host_.ConsoleFlush();
  buffer_.clear();
}

}  // namespace orvane
