// The FILES.BBS list of an area: removing an entry with its continuation
// lines, appending a new entry, and deleting replaced files with their
// entries. A rewritten list replaces the old one only once it is complete,
// and a list that holds nothing to change is not rewritten at all.
#pragma once

#include <cstdint>
#include <map>
#include <unordered_set>
#include <string>
#include <string_view>

#include "platform/host.h"
#include "util/temp_file.h"

namespace orvane {

struct RunContext;

// The list's name in an area directory.
inline constexpr const char* kFileListName = "FILES.BBS";
// Names the list shares a directory with that a replacement never deletes.
bool IsProtectedListName(std::string_view upper_name);

// Removes every entry whose name is `file_name` with the continuation lines
// right after it: an 8.3 name is compared upper-cased and exactly with the
// line's key, a long name case-blind with the start of the line. The rewrite goes
// through "$nnnnnn$.$$$" in tempdir and replaces the list only once it is
// complete; a failed rewrite leaves the old list whole, and a rewrite keeps
// every other line whole, whatever its length. A list without such an
// entry, whose lines all end in CR LF, is left untouched, since the rewrite
// would give the same bytes. Entry and continuation lines are told apart for
// every longdescstr (see KeyOf in the source).
void RemoveListEntry(RunContext& run, std::string_view file_name, std::string_view list_path);
// Appends the entry line: the name padded to 13 (a name of more than 12
// characters followed by one space), then the description text
// unless cutgraph's SPC (blank) or NOTXT (no letter) drops it.
void AddListEntry(RunContext& run, std::string_view file_name, std::string_view description,
                  std::string_view list_path);
// Appends an entry whose description lines are those of the description
// file, longdescstr before each line after the first. Nothing when either
// file cannot be opened.
void AddListEntryFromFile(RunContext& run, std::string_view file_name,
                          std::string_view desc_file_path, std::string_view list_path);
// Deletes the files of the area directory that `pattern` matches
// (ReplacesMatch; ordinary files only; a pattern with a drive or directory
// part replaces nothing), except the protected names and the new file itself,
// and removes their entries. A read-only match stays; its entry goes.
void ReplaceFiles(RunContext& run, std::string_view area_dir, std::string_view new_file_name,
                  std::string_view pattern);

// ---- what the run knows of the lists it has checked or written -------------
// A list is read only when its size or stamp differ from what the run saw
// last; appends made by this module keep the record true.
struct KnownList {
  int64_t size = 0;
  FileStamp stamp;
  // Every line ends in CR LF.
  bool plain = true;
  // Keys of the lines that are not continuation lines.
  std::unordered_set<std::string> entry_keys;
  // First words of those lines, upper case: where long names are looked for.
  std::unordered_set<std::string> lead_words;
};
struct FileListMemory {
  std::map<std::string, KnownList> lists;  // by expanded, upper-cased path
};

}  // namespace orvane
