// Where a filed file's description comes from (LDESC lines, file_id.diz out
// of the archive, DESC), how it is cleaned and shown as it is gathered, and
// its one value (lists/description.h) for the list and the announcement. The
// description file belongs to one TIC; the pipeline deletes it when a TIC
// begins and after filing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/keyword_list.h"
#include "config/settings.h"
#include "lists/desc_clean.h"
#include "lists/desc_show.h"
#include "lists/description.h"
#include "packers/packer_table.h"
#include "platform/host.h"
#include "report/reporter.h"
#include "util/temp_file.h"

namespace orvane {

// Names created on this build are upper case; lookups are case-blind, so an
// archiver's file_id.diz is the same file.
inline constexpr const char* kDescFileName = "FILE_ID.DIZ";
inline constexpr const char* kNoDescription = "No description";

// The description file: tempdir + "FILE_ID.DIZ".
std::string DescFilePath(const Settings& settings);

// The lines of a description file (each cut to 255 characters) as a
// description; not readable when the file cannot be opened.
Description ReadDescriptionFile(Host& host, std::string_view path);

// The three sources, each of which shows (and logs) what it found.
class DescriptionSources {
 public:
  // Reads tempdir, cutgraph and cutlines of `settings`; archives are
  // identified by `packers`.
  DescriptionSources(Host& host, Reporter& reporter, const Settings& settings,
                     TempNames& temp_names, const PackerTable& packers)
      : host_(host),
        reporter_(reporter),
        settings_(settings),
        temp_names_(temp_names),
        packers_(packers) {}

  // Source 1: the LDESC lines into the description file, one line each, then
  // cleaned and shown. Nothing when the file cannot be created. The lines
  // the file now holds come back when they are known without reading it.
  std::optional<std::vector<std::string>> WriteLongDescription(const KeywordList& tic);
  // Source 2: file_id.diz pulled out of the archive (into a directory of its
  // own, at most 64 KiB of it, see lists/archive_description.h) into the
  // description file, then cleaned and shown when the archive held one.
  void ExtractDescription(std::string_view archive_path);
  // Source 3: DESC, or "No description" when it is absent or empty, cleaned
  // under cutgraph's DESC, shown and logged. The text has at most 255
  // characters.
  std::string TicDescription(const KeywordList& tic);

 private:
  Host& host_;
  Reporter& reporter_;
  const Settings& settings_;
  TempNames& temp_names_;
  const PackerTable& packers_;
};

}  // namespace orvane
