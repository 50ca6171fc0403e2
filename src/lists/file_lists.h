// The FILES.BBS lists of the areas: removing an entry with its continuation
// lines, appending a new entry, and deleting replaced files with their
// entries. A rewritten list replaces the old one only once it is complete,
// and a list that holds nothing to change is not rewritten at all. The
// FileLists object owns what the run knows of each list it has checked or
// written, so that a list is read only when its size or stamp differ from
// what it saw last; its own appends keep that knowledge true. The lists it
// appended to last stay open between TICs (a few of them), so that the next
// entry of such a list costs one look at its name and the write.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "areas/area_list_names.h"
#include "config/settings.h"
#include "lists/description.h"
#include "lists/list_lines.h"
#include "platform/host.h"
#include "util/temp_file.h"
#include "util/text_file.h"

namespace orvane {

class FileLists {
 public:
  // Reads tempdir, longdescstr and cutgraph of `settings`; the temporary
  // files of rewrites are named by `temp_names`.
  FileLists(Host& host, const Settings& settings, TempNames& temp_names)
      : host_(host), settings_(settings), temp_names_(temp_names) {}
  FileLists(const FileLists&) = delete;
  FileLists& operator=(const FileLists&) = delete;

  // Removes every entry whose name is `file_name` with the continuation
  // lines right after it (NameMatch). The rewrite goes through
  // "$nnnnnn$.$$$" in tempdir (beside the list when tempdir takes no file)
  // and replaces the list only once it is complete; a failed rewrite leaves
  // the old list whole, and a rewrite keeps every other line whole, whatever
  // its length. A list without such an entry, whose lines all end in CR LF,
  // is left untouched, since the rewrite would give the same bytes. A
  // read-only list stays as it is.
  void RemoveEntry(std::string_view file_name, std::string_view list_path);
  // Appends the file's entry: for a text, the name padded to 13 (a name of
  // more than 12 characters followed by one space), then the text unless
  // cutgraph's SPC (blank) or NOTXT (no letter) drops it; for the lines of a
  // description file, the first line after the name and longdescstr before
  // each further line (the name alone for no line). Nothing for a
  // description file that could not be read, or a list that cannot be
  // opened.
  void AddEntry(std::string_view file_name, const Description& description,
                std::string_view list_path);
  // RemoveEntry and AddEntry in one opening of the list, where that is
  // known to be all they would do: the list is the one remembered (it shows
  // the size and stamp this run saw last), every line ends in CR LF, and
  // the name is not among its entries. True when done; false with nothing
  // done otherwise, for RemoveEntry and AddEntry to do it.
  bool AddEntryToKnownList(std::string_view file_name, const Description& description,
                           std::string_view list_path);
  // Closes the lists held open between appends (also done when the object
  // goes).
  void Release();
  // Deletes the files of the area directory that `pattern` matches
  // (ReplacesMatch; ordinary files only; a pattern with a drive or directory
  // part replaces nothing), except the protected names and the new file
  // itself, and removes their entries. A read-only match stays; its entry
  // goes.
  void ReplaceFiles(std::string_view area_dir, std::string_view new_file_name,
                    std::string_view pattern);

 private:
  // What is known of one list.
  struct KnownList {
    int64_t size = 0;
    FileStamp stamp;
    bool plain = true;  // every line ends in CR LF
    ListKeys keys;
    // The list as this run last appended to it, still open; or null.
    std::unique_ptr<TextWriter> held;
  };
  // Lists held open at most: one per area of a run that goes round its
  // areas, and few handles all the same.
  static constexpr std::size_t kHeldLists = 16;

  std::string MemoryKey(std::string_view list_path);
  KnownList* ValidRecord(const std::string& key, const DirEntry& entry);
  // Keeps the record as that of the list with `entry`'s size and stamp;
  // Remember takes them from the list on disk (forgetting a list gone).
  void Keep(const std::string& key, const DirEntry& entry, KnownList record);
  void Remember(const std::string& key, std::string_view list_path, KnownList record);
  void NoteLine(const LineRule& rule, std::string_view line, KnownList* record);
  enum class Scanned { kUnreadable, kNeedsRewrite, kAsItIs };
  Scanned Scan(std::string_view list_path, const LineRule& rule, const NameMatch& match,
               KnownList* record);
  void RewriteList(const LineRule& rule, const NameMatch& match, std::string_view list_path,
                   const std::string& memory_key);
  KnownList* RecordAtAppend(const std::string& key, std::string_view list_path, TextWriter& list);
  void RememberAfterAppend(const std::string& key, std::string_view list_path, TextWriter& list,
                           KnownList record);
  // Writes the entry's lines to the open list; a record (or null) notes the
  // lines and takes the list's new size and stamp, and then keeps the list
  // open. Without a record the list is closed.
  void WriteEntry(std::unique_ptr<TextWriter> list, const std::string& key,
                  std::string_view list_path, const std::vector<std::string>& lines,
                  KnownList* record);
  // Keeps the list open in its record, closing the one used longest ago
  // beyond kHeldLists.
  void Hold(const std::string& key, std::unique_ptr<TextWriter> list);
  void AppendLines(std::string_view list_path, const std::vector<std::string>& lines);
  // The entry's lines; false for a description file that could not be read.
  bool EntryLines(std::string_view file_name, const Description& description,
                  std::vector<std::string>* lines) const;

  Host& host_;
  const Settings& settings_;
  TempNames& temp_names_;
  // The rule of longdescstr, for every line looked at; made again only when
  // the setting is another than the one it was made of.
  const LineRule& Rule();
  LineRule rule_{""};
  std::string rule_of_;                     // the setting rule_ was made of
  std::map<std::string, KnownList> lists_;  // by expanded, upper-cased path
  std::vector<std::string> held_keys_;      // of the lists held open, the latest last
};

}  // namespace orvane
