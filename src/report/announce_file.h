// The announcement text of a run: MSGID line, header template, one block per
// filed file, footer, tearline and origin. Open from start to end of the run.
// Writes to a text that could not be created end the run with runtime
// error 103 at the first write.
#pragma once

#include <string>
#include <string_view>

#include "util/text_file.h"

namespace orvane {

struct RunContext;

class AnnounceFile {
 public:
  explicit AnnounceFile(Host& host) : writer_(host) {}
  // Creates (or empties) the text; the result is what the creation gave.
  bool Create(std::string_view path) { return writer_.Create(path); }
  void WriteLine(std::string_view text = {}) { writer_.WriteLine(text); }
  void Close() { writer_.Close(); }

 private:
  TextWriter writer_;
};

// Copies a template into the announcement, macros replaced; a template that
// cannot be opened adds one empty line when `blank_if_missing` is set.
void ExpandTemplate(RunContext& run, std::string_view template_path, bool blank_if_missing);
// The MSGID line, the header; called at start when announce is on.
void StartAnnouncement(RunContext& run);
// Footer (or one empty line), tearline and origin; closes the text and
// deletes it when no file was filed.
void FinishAnnouncement(RunContext& run);

}  // namespace orvane
