// A FILES.BBS read whole into its entries, for the readers of every entry:
// the lists of all files and the purge. Each entry is an entry line with
// the continuation lines right after it, told apart by longdescstr
// (lists/list_lines.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lists/list_lines.h"
#include "platform/host.h"

namespace orvane {

struct ListEntry {
  std::string name;  // the entry line's first word, as written
  // The entry line after the name and its blanks, then each continuation
  // line's text (ContinuationText).
  std::vector<std::string> description;
  // The list's own removal of `name` (FileLists::RemoveEntry) takes this
  // entry: an 8.3 name as this program writes it, upper case in the first
  // 12 columns, or a long name followed by a blank or the line's end.
  bool removable = false;
};

// The entries of the list at `path`, in its order. Lines
// that continue no entry, and entry lines that name nothing (they begin with
// blanks), are left out with the continuation lines after them. False, with
// no entry, when the list cannot be opened; a read error raises a runtime
// error.
bool ReadListEntries(Host& host, std::string_view path, const LineRule& rule,
                     std::vector<ListEntry>* entries);

// The text of a continuation line: the line without longdescstr's mark.
// With a marker, what follows it after blanks; with a blank longdescstr,
// the line after its length (deeper indentation stays); with an empty one,
// the whole line.
std::string ContinuationText(const LineRule& rule, std::string_view line);

}  // namespace orvane
