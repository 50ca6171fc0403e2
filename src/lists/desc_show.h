// Description lines on the console, in the log (class '>') and in the
// announcement: each line split into pieces at the target's width and
// written after the target's prefix.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/settings.h"
#include "lists/description.h"
#include "platform/host.h"
#include "report/reporter.h"

namespace orvane {

inline constexpr std::size_t kConsoleDescWidth = 66;
inline constexpr std::size_t kLogDescWidth = 49;
inline constexpr std::size_t kAnnounceDescWidth = 65;
inline constexpr std::string_view kLogDescPrefix = "Desc: ";

// The pieces of one line at `width`, split at word ends; an empty line is
// one empty piece, a word longer than the width is cut.
std::vector<std::string> DescPieces(std::string_view line, std::size_t width);

// Every line of the description file on the console, then in the log. The
// file was cleaned before; nothing is left out here.
void ShowDescFile(Host& host, Reporter& reporter, std::string_view path);
// The same for lines held in memory (as a description file would give them).
void ShowDescLines(Reporter& reporter, const std::vector<std::string>& lines);

// The description text on the console / in the log. Pieces that cutgraph's
// SPC (blank) or NOTXT (no letter) rules out are skipped.
void ShowDescText(Reporter& reporter, const CutGraph& cutgraph, std::string_view text);
void LogDescText(Reporter& reporter, const CutGraph& cutgraph, std::string_view text);

// The description's lines as the announcement shows them after its label:
// every line of a description file in pieces, and the pieces of a text that
// the cutgraph rules keep (as ShowDescText).
std::vector<std::string> AnnouncedDescLines(const Description& description,
                                            const CutGraph& cutgraph);

}  // namespace orvane
