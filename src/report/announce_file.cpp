#include "report/announce_file.h"

#include "run/run_context.h"
#include "util/files.h"
#include "util/format.h"
#include "util/text.h"
#include "util/text_file.h"

namespace orvane {

namespace {

// The macros in the order they are replaced: a value inserted by one is
// searched again by the later ones, never by the earlier.
void ExpandMacros(RunContext& run, std::string& line) {
  LocalTime now = run.Now();
  ReplaceAllNoCase(line, kTextCapacity, "@DateStr", DateText(now));
  ReplaceAllNoCase(line, kTextCapacity, "@TimeStr", TimeText(now));
  ReplaceAllNoCase(line, kTextCapacity, "@TotalFiles", DecimalText(run.stats.files_done));
  ReplaceAllNoCase(line, kTextCapacity, "@TotalSize", DecimalText(run.stats.total_size));
  ReplaceAllNoCase(line, kTextCapacity, "@Address", run.settings.address);
  ReplaceAllNoCase(line, kTextCapacity, "@Origin", run.settings.origin);
}

}  // namespace

void ExpandTemplate(RunContext& run, std::string_view template_path, bool blank_if_missing) {
  if (!run.announce) return;
  TextReader reader(run.host);
  if (!reader.Open(template_path)) {
    if (blank_if_missing) run.announce->WriteLine();
    return;
  }
  std::string line;
  while (reader.ReadLine(&line, kTextCapacity)) {
    std::size_t length = line.size();
    CutComment(line);
    bool had_comment = line.size() < length;
    Trim(line);
    // A line that only held a comment vanishes; a blank line stays blank.
    if (had_comment && line.empty()) continue;
    ExpandMacros(run, line);
    run.announce->WriteLine(line);
  }
  reader.Close();
}

void StartAnnouncement(RunContext& run) {
  const Settings& settings = run.settings;
  if (!settings.announce) return;
  run.announce = std::make_unique<AnnounceFile>(run.host);
  // Not checked: a text that cannot be created fails at its first write.
  run.announce->Create(settings.msgtxtfile);
  if (settings.addmsgid) {
    std::string serial = HexLong(NowSeconds(run.Now()));
    LowCaseInPlace(serial);
    std::string line = "\x01MSGID: " + settings.address + " " + serial;
    CutTo(line);
    run.announce->WriteLine(line);
  }
  if (!settings.headerfile.empty()) ExpandTemplate(run, settings.headerfile, false);
}

void FinishAnnouncement(RunContext& run) {
  const Settings& settings = run.settings;
  if (!settings.announce || !run.announce) return;
  if (settings.footerfile.empty()) {
    run.announce->WriteLine();
  } else {
    ExpandTemplate(run, settings.footerfile, true);
  }
  std::string tearline = std::string("--- ") + kProductName;
  run.announce->WriteLine(tearline);
  if (!settings.origin.empty()) {
    std::string line = " * Origin: " + settings.origin + " (" + settings.address + ")";
    CutTo(line);
    run.announce->WriteLine(line);
  }
  run.announce->Close();
  run.announce.reset();
  if (run.stats.files_done == 0) EraseFile(run.host, settings.msgtxtfile);
}

}  // namespace orvane
