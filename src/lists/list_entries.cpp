#include "lists/list_entries.h"

#include <algorithm>

#include "util/text_file.h"

namespace orvane {

namespace {

std::string_view WithoutLeadingBlanks(std::string_view text) {
  return text.substr(std::min(text.find_first_not_of(" \t"), text.size()));
}

}  // namespace

std::string ContinuationText(const LineRule& rule, std::string_view line) {
  if (!rule.marker.empty()) {
    return std::string(WithoutLeadingBlanks(WithoutLeadingBlanks(line).substr(rule.marker.size())));
  }
  return std::string(line.substr(std::min(rule.prefix_length, line.size())));
}

bool ReadListEntries(Host& host, std::string_view path, const LineRule& rule,
                     std::vector<ListEntry>* entries) {
  entries->clear();
  TextReader in(host);
  if (!in.Open(path)) return false;
  std::string line;
  // Continuation lines belong to the entry before them, while there is one.
  bool in_entry = false;
  while (in.ReadLine(&line, std::string::npos)) {
    const LineKey key = KeyOf(rule, line);
    if (key.continues) {
      if (in_entry) entries->back().description.push_back(ContinuationText(rule, line));
      continue;
    }
    const std::size_t name_end = std::min(line.find_first_of(" \t"), line.size());
    in_entry = name_end > 0;
    if (!in_entry) continue;
    ListEntry entry;
    entry.name = line.substr(0, name_end);
    entry.removable = NameMatch(entry.name).Names(line, key.key);
    entry.description.emplace_back(WithoutLeadingBlanks(std::string_view(line).substr(name_end)));
    entries->push_back(std::move(entry));
  }
  in.Close();
  return true;
}

}  // namespace orvane
