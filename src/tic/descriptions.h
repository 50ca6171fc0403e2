// Where a filed file's description comes from (LDESC lines, file_id.diz out
// of the archive, DESC), how it is cleaned, and how it is shown on the
// console, in the log and in the announcement. The description file belongs
// to one TIC; the pipeline deletes it when a TIC begins and after filing.
#pragma once

#include <string>
#include <string_view>

#include "config/keyword_list.h"
#include "tic/desc_clean.h"
#include "tic/desc_show.h"

namespace orvane {

struct RunContext;

// Names created on this build are upper case; lookups are case-blind, so an
// archiver's file_id.diz is the same file.
inline constexpr const char* kDescFileName = "FILE_ID.DIZ";
inline constexpr const char* kNoDescription = "No description";

// The description file: tempdir + "FILE_ID.DIZ".
std::string DescFilePath(const RunContext& run);

// Source 1: the LDESC lines into the description file, one line each, then
// cleaned and shown. Nothing when the file cannot be created.
void WriteLongDescription(RunContext& run, const KeywordList& tic);
// Source 2: file_id.diz pulled out of the archive (into a directory of its
// own, at most 64 KiB of it, see tic/archive_description.h) into the
// description file, then cleaned and shown when the archive held one.
void ExtractDescription(RunContext& run, std::string_view archive_path);
// Source 3: DESC, or "No description" when it is absent or empty, cleaned
// under cutgraph's DESC, shown and logged. The text has at most 255
// characters.
std::string TicDescription(RunContext& run, const KeywordList& tic);

}  // namespace orvane
