// Cleaning of descriptions: the DOS code page's character sets, the text
// steps (runs of marker characters, spaces), and the cleaning of a
// description file according to cutgraph and cutlines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/settings.h"
#include "platform/host.h"
#include "util/temp_file.h"
#include "util/text.h"

namespace orvane {

// Control characters, '|', the box-drawing block 176..223 and 242..255.
const CharSet& GraphicChars();
// A..Z, a..z, the accented letters 128..175 and the Greek letters 224..239.
const CharSet& LetterChars();
// The characters whose runs CutRuns removes, in the order of its passes.
inline constexpr std::string_view kRunChars = "-=*>_<+#%~!@$^&:";

// For each run character in turn, drops every occurrence that has the same
// character as a neighbour: a single one stays, a run of two or more goes.
std::string CutRuns(std::string_view text);
// Spaces (code 32 only) removed at both ends and squeezed to one inside.
std::string SqueezeSpaces(std::string_view text);
// True when a character of the text is a letter.
bool HasLetter(std::string_view text);
// True when cutgraph's SPC (a blank text) or NOTXT (no letter) drops a
// description text, or a piece of one.
bool CutgraphDropsText(const CutGraph& cutgraph, std::string_view text);
// True when the text contains one of the cutlines texts, case exact.
bool MatchesCutLine(const Settings& settings, std::string_view text);

// The cleaning of description lines, one line after the other: whether each
// stays, and what it becomes. The last line has to be told as such.
class DescCleaner {
 public:
  explicit DescCleaner(const Settings& settings) : settings_(settings) {}
  // False when the line is dropped; otherwise `line` now holds it cleaned.
  bool Keep(std::string& line, bool is_last);

 private:
  const Settings& settings_;
  int lines_read_ = 0;
  int blank_run_ = 0;
};

// The lines as CleanDescFile leaves a file that holds them (each line at
// most 255 characters, none holding a line end or Ctrl-Z).
std::vector<std::string> CleanDescLines(const Settings& settings, std::vector<std::string> lines);

// Cleans the description file in place: cut lines, NOTXT, DIZ cleaning, SPC
// and the blank-line rules. Goes through a temporary "$nnnnnn$.$$d" in
// tempdir; when that cannot be made the file stays as it was. The cleaned
// copy replaces the file only once complete.
void CleanDescFile(Host& host, TempNames& temp_names, const Settings& settings,
                   std::string_view path);

}  // namespace orvane
