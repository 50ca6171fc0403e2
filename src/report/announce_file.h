// The announcement text of a run: MSGID line and header template at start,
// one block per filed file, footer, tearline and origin at the end. Open
// from start to end of the run; a text that cannot be created stops the run
// before it starts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "report/run_stats.h"
#include "util/text_file.h"

namespace orvane {

// What the announcement takes of the main configuration.
struct AnnounceSettings {
  bool announce = false;
  bool addmsgid = false;
  std::string msgtxtfile;
  std::string headerfile;  // empty: none
  std::string footerfile;  // empty: none
  std::string origin;
  std::string address;
};

// What a template that cannot be opened adds.
enum class MissingTemplate { kNothing, kBlankLine };

// One filed file, as its block shows it.
struct AnnouncedFile {
  std::string area;
  std::string sender;
  std::string file;
  std::string replaces;  // empty: no Repl line
  int64_t size = 0;
  std::vector<std::string> description;  // each after the "Desc ..... " label
};

class AnnounceFile {
 public:
  // The macros @TotalFiles and @TotalSize, and whether the text is kept,
  // are read from `stats` as they are when used.
  AnnounceFile(Host& host, AnnounceSettings settings, const RunStats& stats)
      : host_(host), settings_(std::move(settings)), stats_(stats), writer_(host) {}
  AnnounceFile(const AnnounceFile&) = delete;
  AnnounceFile& operator=(const AnnounceFile&) = delete;

  // Creates (or empties) the text; the result is what the creation gave,
  // and `error` (when given) its error.
  bool Create(DosError* error = nullptr) { return writer_.Create(settings_.msgtxtfile, error); }
  // Creates the text, then the MSGID line (with addmsgid) and the header.
  // False, with nothing written, when the text cannot be created; `error`
  // (when given) then holds why.
  bool Start(DosError* error = nullptr);
  // Copies a template into the text, macros replaced.
  void ExpandTemplate(std::string_view template_path, MissingTemplate missing);
  // The block of one filed file: an empty line, its Area, From, File, Repl
  // (when it replaces) and Size lines, and its description lines.
  void AddFile(const AnnouncedFile& file);
  // Footer (or one empty line), tearline and origin; closes the text and
  // deletes it when no file was filed. True when the text is kept: it is
  // then complete at path().
  bool Finish();
  void Close() { writer_.Close(); }
  const std::string& path() const { return settings_.msgtxtfile; }

 private:
  void ExpandMacros(std::string& line);

  Host& host_;
  const AnnounceSettings settings_;
  const RunStats& stats_;
  TextWriter writer_;
};

// The run's announcement, started; null when announce is off, and when the
// text cannot be created (*error then says why; it is 0 otherwise).
std::unique_ptr<AnnounceFile> StartAnnouncement(Host& host, const AnnounceSettings& settings,
                                                const RunStats& stats, DosError* error = nullptr);

}  // namespace orvane
