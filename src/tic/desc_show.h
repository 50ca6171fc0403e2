// Description lines on the console, in the log (class '>') and in the
// announcement text: each line split into pieces at the target's width and
// written after the target's prefix.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvane {

struct RunContext;

inline constexpr std::size_t kConsoleDescWidth = 66;
inline constexpr std::size_t kLogDescWidth = 49;
inline constexpr std::size_t kAnnounceDescWidth = 65;
inline constexpr std::string_view kDescPrefix = "Desc ..... ";
inline constexpr std::string_view kLogDescPrefix = "Desc: ";

// The pieces of one line at `width`, split at word ends; an empty line is
// one empty piece, a word longer than the width is cut.
std::vector<std::string> DescPieces(std::string_view line, std::size_t width);

// Every line of the description file on the console, then in the log. The
// file was cleaned before; nothing is left out here.
void ShowDescFile(RunContext& run, std::string_view path);
// The same for lines held in memory (as a description file would give them).
void ShowDescLines(RunContext& run, const std::vector<std::string>& lines);
// Every line of the description file into the announcement text.
void AnnounceDescFile(RunContext& run, std::string_view path);

// The description text on the console / in the log / in the announcement
// text. Pieces that cutgraph's SPC (blank) or NOTXT (no letter) rules out
// are skipped.
void ShowDescText(RunContext& run, std::string_view text);
void LogDescText(RunContext& run, std::string_view text);
void AnnounceDescText(RunContext& run, std::string_view text);

}  // namespace orvane
