// Keyword/value lines of configuration files and TICs in list order: by
// keyword (byte order, shorter prefix first), the entries of one keyword in
// the order they were added. Entries are kept in the order of adding, and
// the list order is an index over them, brought up to date at the first
// lookup after lines were added: adding one costs the same whether the
// keyword has one entry or a million (a TIC's sender chooses how many lines
// of one keyword it holds), and a TIC of a few lines costs no allocation
// per keyword. A value handed out stays where it is while lines are added.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvane {

// Returned for a keyword (or n-th entry) the list does not hold: one byte 0.
const std::string& AbsentMarker();
inline bool IsAbsent(std::string_view value) { return value.size() == 1 && value[0] == '\0'; }

struct KeywordEntry {
  std::string keyword;  // upper case
  std::string value;    // case kept, whole; may be empty (users cut it to their width)
};

class KeywordList {
 public:
  KeywordList() = default;
  // A copy orders its own entries: the order's views are of the entries
  // they were taken from. A move takes the entries where they are.
  KeywordList(const KeywordList& other) : entries_(other.entries_) {}
  KeywordList& operator=(const KeywordList& other) {
    if (this != &other) {
      entries_ = other.entries_;
      order_.clear();
    }
    return *this;
  }
  KeywordList(KeywordList&&) = default;
  KeywordList& operator=(KeywordList&&) = default;

  // Adds behind every entry of the (upper-cased) keyword.
  void AddLine(std::string_view keyword, std::string_view value);
  // AddLine when the keyword is missing; otherwise nothing.
  void SetDefault(std::string_view keyword, std::string_view value);
  // Value of the first entry, or AbsentMarker.
  const std::string& GetValue(std::string_view keyword) const;
  // Value of the n-th entry (from 1), or AbsentMarker.
  const std::string& GetNthValue(std::string_view keyword, int n) const;
  int CountOf(std::string_view keyword) const;
  // Every entry in list order: by keyword, then in the order of adding.
  std::vector<KeywordEntry> entries() const;

 private:
  // The places in order_ of the entries of a keyword in its stored form.
  std::pair<std::size_t, std::size_t> RangeOf(std::string_view stored) const;
  // Takes the entries added since the last lookup into order_.
  void Order() const;

  std::deque<KeywordEntry> entries_;  // in the order of adding
  // An entry's keyword (a view of the entry's, which stays where it is) and
  // its place among the entries.
  struct Ordered {
    std::string_view keyword;
    uint32_t place = 0;
  };
  // The entries in list order. Brought up to date by the lookups, which are
  // const: the list is used by one thread.
  mutable std::vector<Ordered> order_;
};

// True when the first three characters, upper-cased, are "1", "ON" or "YES".
bool IsTrue(std::string_view text);

}  // namespace orvane
