// The console of the run: standard output, buffered, with the host's line end.
// Text goes out in blocks of a few KiB, or once it has waited a quarter of a
// second at a point where the caller asks (FlushWhenDue), so that a long run
// of TICs costs one write per block, not one per TIC, and a sysop watching
// still sees it move. Text leaves in the order it was written.
// Control bytes of a text are shown as '.' (see util/shown_text.h); only
// the line ends the console adds itself reach the terminal.
//
// A console that cannot be written (a closed pipe, a full disk behind a
// redirection) does not stop the run: the first failure is remembered, and
// nothing more is handed to the host, so that the run does its work and
// finishes its log and announcement as if the console were there.
//
// A quiet console shows only the paragraphs (the lines between two empty
// lines) that hold a warning or an error (Alert): a run that goes well
// shows nothing, and an error shows with the lines of its TIC.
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

  // Shows only the paragraphs of alerts from now on.
  void SetQuiet(bool quiet) { quiet_ = quiet; }

  // Text without a line end.
  void Write(std::string_view text);
  // Text and a line end.
  void Line(std::string_view text = {});
  // A label and its value as one line, such as "Area ..... " and a tag.
  void Line(std::string_view label, std::string_view value);
  // A warning or error line (or the error report's): shown also when the
  // console is quiet, with the paragraph it stands in.
  void Alert(std::string_view text);
  // Hands buffered text to the host. A failure is remembered (write_error)
  // and nothing is handed on after it.
  void Flush();
  // Flush, when a block has gathered or the oldest buffered text has waited
  // a quarter of a second; otherwise the text stays buffered.
  void FlushWhenDue();
  // The error of the first write that failed; kDosOk while none has.
  DosError write_error() const { return write_error_; }

 private:
  // Text (in two pieces, `rest` after `text`) into the buffer, or while
  // quiet into the paragraph held.
  void Take(std::string_view text, std::string_view rest, bool line_end);
  // Notes when text begins to wait in an empty buffer.
  void NoteFirstText();

  Host& host_;
  std::string buffer_;
  int64_t waiting_since_ = 0;  // hundredths of a second, of the oldest buffered text
  bool quiet_ = false;
  // Quiet: the paragraph so far, held until an alert shows it or an empty
  // line ends it; and whether the paragraph holds an alert.
  std::string held_;
  bool alerted_ = false;
  DosError write_error_ = kDosOk;
};

}  // namespace orvane
