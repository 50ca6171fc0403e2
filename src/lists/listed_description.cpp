#include "lists/listed_description.h"

#include <algorithm>

#include "lists/list_lines.h"
#include "tic/long_names.h"
#include "util/text.h"
#include "util/text_file.h"

namespace orvane {

namespace {

// Longer than a line the lists are written with; a longer one is cut.
constexpr std::size_t kMaxLine = 4096;

// A continuation line's text without the blanks around it: a TIC's LDesc
// line, unlike the list's own ContinuationText, keeps no indentation.
std::string TrimmedContinuation(const LineRule& rule, std::string_view line) {
  std::string text = TrimCopy(line);
  if (!rule.marker.empty() && text.compare(0, rule.marker.size(), rule.marker) == 0) {
    text = TrimCopy(std::string_view(text).substr(rule.marker.size()));
  }
  return text;
}

}  // namespace

std::vector<std::string> ListedDescription(Host& host, std::string_view longdescstr,
                                           std::string_view list_path, std::string_view file_name) {
  const LineRule rule(longdescstr);
  const NameMatch match(file_name);
  std::vector<std::string> lines;
  TextReader reader(host);
  if (!reader.Open(list_path)) return lines;
  bool in_entry = false;
  std::string line;
  while (reader.ReadLine(&line, kMaxLine)) {
    const LineKey key = KeyOf(rule, line);
    if (key.continues) {
      if (in_entry) lines.push_back(TrimmedContinuation(rule, line));
      continue;
    }
    if (in_entry) break;
    if (!match.Names(line, key.key)) continue;
    in_entry = true;
    // The entry line: the name (a long one may hold blanks), then blanks up
    // to the description.
    const std::size_t name_end = IsDosName(file_name)
                                     ? std::min(line.find_first_of(" \t"), line.size())
                                     : std::min(file_name.size(), line.size());
    lines.push_back(TrimCopy(std::string_view(line).substr(name_end)));
  }
  return lines;
}

}  // namespace orvane
