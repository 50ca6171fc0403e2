// Reads a configuration text file: comments after ';', blanks, keywords cut
// to 25 characters, INCLUDE read in place, a UTF-8 byte-order mark at the
// start of a file skipped. Each line is kept with the file and line it came
// from, so that what is wrong with it can be shown there.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_problem.h"
#include "config/keyword_list.h"
#include "platform/host.h"

namespace orvane {

// The longest line the reader takes; a longer one is an error of its own,
// never cut into another value.
inline constexpr std::size_t kMaxConfigLine = 65536;

struct ConfigLine {
  std::string word;     // the keyword as written (whole)
  std::string keyword;  // upper case, cut to 25 characters: as KeywordList keeps it
  std::string value;
  LinePlace place;
};

// A configuration as read: its keyword lines in reading order (an included
// file's lines where its INCLUDE stood), and what the reading found wrong.
struct ConfigText {
  std::vector<ConfigLine> lines;
  ConfigProblems problems;
};

// Reads `path` into `out`. False when the file cannot be opened (`out` is
// then unchanged). An INCLUDE is read relative to the current directory;
// one that cannot be opened, is empty, names a file being read (it would
// close a circle) or lies deeper than 16 levels is skipped with a warning.
// A line longer than kMaxConfigLine is skipped with an error.
bool ReadConfigText(Host& host, std::string_view path, ConfigText* out);

// Where the n-th line of each keyword of a text came from, for readers that
// take their values from a KeywordList filled from that text.
class ConfigPlaces {
 public:
  ConfigPlaces() = default;
  explicit ConfigPlaces(const ConfigText& text);
  // The place of the n-th line (from 1) of `keyword`; no line (0) when the
  // text has none, as for a default.
  LinePlace Of(std::string_view keyword, int n = 1) const;

 private:
  std::map<std::string, std::vector<LinePlace>, std::less<>> places_;
};

// The lines of `text` added to `list` in reading order.
void AddConfigLines(const ConfigText& text, KeywordList& list);

// ReadConfigText into `list`; the problems go to `problems` when it is
// given. False when the file cannot be opened (the list is then unchanged).
bool ReadConfigFile(Host& host, KeywordList& list, std::string_view path,
                    ConfigProblems* problems = nullptr);

}  // namespace orvane
