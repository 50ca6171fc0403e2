// The lines of a FILES.BBS: how an entry line is told from a continuation
// line under longdescstr, which entry lines name a file, and the scan that
// tells whether removing a name would change a list. Pure: the file lists
// (lists/file_lists.h) read and write the lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "util/text_file.h"

namespace orvane {

// How the lines of a list are told apart, fixed by longdescstr.
struct LineRule {
  explicit LineRule(std::string_view longdescstr);
  std::string marker;         // longdescstr trimmed
  std::size_t prefix_length;  // the length of longdescstr as configured
};

// What one line of a list is: a continuation line, or a line whose key (the
// name of its entry, for an entry line) is `key`.
struct LineKey {
  bool continues = false;
  std::string_view key;
};

// The rule holds for every longdescstr: a marker is found after leading
// blanks; a blank longdescstr of N characters marks a continuation by N
// leading blanks; with an empty one, continuation lines carry no mark, and
// every line that does not read as an entry line (LooksLikeEntryLine)
// continues the entry. The key of an entry line is its first 12 characters,
// trimmed, whatever the setting.
LineKey KeyOf(const LineRule& rule, std::string_view line);
// An entry line as this program writes it (ListEntryHead): from the first
// column a name of at most 12 characters and blanks up to the description's
// column (or to the end of the line), or a longer name. A description line
// that reads so is taken for an entry: keeping a stray line is better than
// dropping a real entry.
bool LooksLikeEntryLine(std::string_view line);

// The names a list's entry lines give, to tell without reading it again
// whether a list may hold an entry of a name. Only hashes are kept, a few
// bytes an entry: a name whose hash is among them may be in the list (which
// is then read), one whose hash is not is not in it.
class ListKeys {
 public:
  // Notes an entry line (one that continues none) with its key.
  void NoteEntryLine(std::string_view line, std::string_view key);
  // Whether an entry line may have this key, or this first word (upper case).
  bool MayHaveKey(std::string_view key) const;
  bool MayHaveLeadWord(std::string_view upper_word) const;

 private:
  void Insert(uint64_t hash);
  bool Holds(uint64_t hash) const;
  // 32 bits of each hash: a key that shares them with another only costs a
  // read of the list, and the hashes start from a point no sender knows.
  std::vector<uint32_t> slots_;  // open addressing, a power of two; 0 is empty
  std::size_t used_ = 0;
};

// Which entry lines name a file: an 8.3 name by the line's key, exactly
// (upper-cased); a long name by the start of the line, case-blind, since its
// entry is the name and one space.
class NameMatch {
 public:
  explicit NameMatch(std::string_view file_name);
  bool Names(std::string_view line, std::string_view key) const;
  // Whether a list of these entry lines may hold an entry of the name.
  bool MayBeIn(const ListKeys& keys) const;

 private:
  std::string name_;
  bool is_long_;
};

// One sequential read of a list, line by line as TextReader gives them with
// their ends, that stops at the first line a removal of the name would drop
// or change: an entry of the name, or a line not ended by CR LF (which the
// rewrite ends so), or a Ctrl-Z. Without such a line the list stays as it is,
// and the scan knows its entry lines.
class ListScan {
 public:
  ListScan(const LineRule& rule, const NameMatch& match) : rule_(rule), match_(match) {}
  // Takes the next line; false once the list needs a rewrite (no more lines
  // need be given). The line may be cut at HeadLength: only its beginning
  // tells its kind and key.
  bool Take(std::string_view line, LineEnd end);
  // After the last line: the end TextReader gave for the read that found no
  // more line (a Ctrl-Z there needs a rewrite too).
  void Finish(LineEnd end_after_last);
  bool needs_rewrite() const { return needs_rewrite_; }
  // The entry lines seen; complete only when no rewrite is needed.
  const ListKeys& keys() const { return keys_; }
  ListKeys TakeKeys() { return std::move(keys_); }
  // How much of a line the scan needs: room for the longest name with its
  // space, and for longdescstr.
  static std::size_t HeadLength(const LineRule& rule);

 private:
  const LineRule& rule_;
  const NameMatch& match_;
  ListKeys keys_;
  bool needs_rewrite_ = false;
};

}  // namespace orvane
