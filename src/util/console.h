// The console of the run: standard output, buffered, with the host's line end.
// A failed write ends the run with a runtime error carrying the mapped code.
// Control bytes of a text are shown as '.' (see util/shown_text.h); only
// the line ends the console adds itself reach the terminal.
#pragma once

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
  // Flushes and ignores errors (the error report's own lines).
  void FlushQuietly();

 private:
  Host& host_;
  std::string buffer_;
};

}  // namespace orvane
