// Where a filed file's description comes from (LDESC lines, file_id.diz out
// of the archive, DESC), how it is cleaned, and how it is shown on the
// console, in the log and in the announcement.
#pragma once

#include <string>
#include <string_view>

#include "config/keyword_list.h"
#include "util/text.h"

namespace orvane {

struct RunContext;

// The description file: tempdir + "FILE_ID.DIZ".
std::string DescFilePath(const RunContext& run);

// Source 1: writes the LDESC lines into the description file, cleans it and
// shows it.
void WriteLongDescription(RunContext& run, const KeywordList& tic);
// Source 2: extracts file_id.diz from the archive, cleans it and shows it.
void ExtractDescription(RunContext& run, std::string_view archive_path);
// Source 3: DESC or "No description", cleaned, shown and logged.
std::string TicDescription(RunContext& run, const KeywordList& tic);

// Announcement lines of the description file / text.
void AnnounceDescFile(RunContext& run, std::string_view path);
void AnnounceDescText(RunContext& run, std::string_view text);

// Cleaning steps.
void CleanDescFile(RunContext& run, std::string_view path);
std::string CutRuns(std::string_view text);
std::string SqueezeSpaces(std::string_view text);
bool HasLetter(std::string_view text);
const CharSet& GraphicChars();

}  // namespace orvane
