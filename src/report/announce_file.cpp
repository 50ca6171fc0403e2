#include "report/announce_file.h"

#include "report/tic_labels.h"
#include "util/files.h"
#include "util/format.h"
#include "util/product.h"
#include "util/text.h"
#include "util/text_file.h"

namespace orvane {

// The macros in the order they are replaced: a value inserted by one is
// searched again by the later ones, never by the earlier.
void AnnounceFile::ExpandMacros(std::string& line) {
  // One clock reading serves both macros, so date and time cannot fall on different sides of
  // midnight.
  LocalTime now = host_.Now();
  ReplaceAllNoCase(line, kTextCapacity, "@DateStr", DateText(now));
  ReplaceAllNoCase(line, kTextCapacity, "@TimeStr", TimeText(now));
  ReplaceAllNoCase(line, kTextCapacity, "@TotalFiles", DecimalText(stats_.files_done));
  ReplaceAllNoCase(line, kTextCapacity, "@TotalSize", DecimalText(stats_.total_size));
  // An address containing "@Origin" is expanded by the next call, while an origin containing
  // "@Address" stays as written.
  ReplaceAllNoCase(line, kTextCapacity, "@Address", settings_.address);
  ReplaceAllNoCase(line, kTextCapacity, "@Origin", settings_.origin);
}

void AnnounceFile::ExpandTemplate(std::string_view template_path, MissingTemplate missing) {
  TextReader reader(host_);
  if (!reader.Open(template_path)) {
    if (missing == MissingTemplate::kBlankLine) writer_.WriteLine();
    return;
  }
  std::string line;
  while (reader.ReadLine(&line, kTextCapacity)) {
    // Measured before Trim, which also shortens the line: a line of spaces alone must not pass for
    // a removed comment.
    std::size_t length = line.size();
    CutComment(line);
    bool had_comment = line.size() < length;
    Trim(line);
    // A line that only held a comment vanishes; a blank line stays blank.
    if (had_comment && line.empty()) continue;
    // Expanded after the comment is cut, so inserted values are never cut as comments.
    ExpandMacros(line);
    writer_.WriteLine(line);
  }
  reader.Close();
}

bool AnnounceFile::Start(DosError* error) {
  if (!Create(error)) return false;
  if (settings_.addmsgid) {
    std::string serial = HexLong(NowSeconds(host_.Now()));
    LowCaseInPlace(serial);
    std::string line = "\x01MSGID: " + settings_.address + " " + serial;
    CutTo(line);
    writer_.WriteLine(line);
  }
  if (!settings_.headerfile.empty()) {
    ExpandTemplate(settings_.headerfile, MissingTemplate::kNothing);
  }
  return true;
}

void AnnounceFile::AddFile(const AnnouncedFile& file) {
  // Label and value go into the writer's buffer one after the other, with
  // no line joined first.
  auto labelled = [this](std::string_view label, std::string_view value) {
    writer_.Write(label);
    writer_.WriteLine(value);
  };
  writer_.WriteLine();
  labelled(kAreaLabel, file.area);
  labelled(kFromLabel, file.sender);
  labelled(kFileLabel, file.file);
  if (!file.replaces.empty()) labelled(kReplLabel, file.replaces);
  writer_.Write(kSizeLabel);
  labelled(DecimalText(file.size), " bytes");
  for (const std::string& line : file.description) labelled(kDescLabel, line);
}

bool AnnounceFile::Finish() {
  if (settings_.footerfile.empty()) {
    writer_.WriteLine();
  } else {
    ExpandTemplate(settings_.footerfile, MissingTemplate::kBlankLine);
  }
  writer_.WriteLine(std::string("--- ") + kProductName);
  if (!settings_.origin.empty()) {
    std::string line = " * Origin: " + settings_.origin + " (" + settings_.address + ")";
    CutTo(line);
    writer_.WriteLine(line);
  }
  writer_.Close();
  if (stats_.files_done != 0) return true;
  EraseRegularFile(host_, settings_.msgtxtfile);
  return false;
}

std::unique_ptr<AnnounceFile> StartAnnouncement(Host& host, const AnnounceSettings& settings,
                                                const RunStats& stats, DosError* error) {
  if (error != nullptr) *error = kDosOk;
  if (!settings.announce) return nullptr;
  auto text = std::make_unique<AnnounceFile>(host, settings, stats);
  if (!text->Start(error)) return nullptr;
  return text;
}

}  // namespace orvane
