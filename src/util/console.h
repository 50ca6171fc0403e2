// The console of the run: standard output, buffered, with the host's line end.
// Text goes out in blocks of a few KiB, or once it has waited a quarter of a
// second at a point where the caller asks (FlushWhenDue), so that a long run
// of TICs costs one write per block, not one per TIC, and a sysop watching
// still sees it move. Text leaves in the order it was written.
// A failed write ends the run with a runtime error carrying the mapped code.
// Control bytes of a text are shown as '.' (see util/shown_text.h); only
// the line ends the console adds itself reach the terminal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/host.h"

namespace orvane {

class Console {
 public:
  explicit Console(Host& host) : host_(host) {}
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Text without a line end.
  void Write(std::string_view text);
  // Text and a line end.
  void Line(std::string_view text = {});
  // Hands buffered text to the host; raises a runtime error when it fails.
  void Flush();
  // Flush, when a block has gathered or the oldest buffered text has waited
  // a quarter of a second; otherwise the text stays buffered.
  void FlushWhenDue();
  // Flushes and ignores errors (the error report's own lines).
  void FlushQuietly();

 private:
  // Notes when text begins to wait in an empty buffer.
  void NoteFirstText();

  Host& host_;
  std::string buffer_;
  int64_t waiting_since_ = 0;  // hundredths of a second, of the oldest buffered text
};

}  // namespace orvane
