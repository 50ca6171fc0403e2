// Keyword/value lines of configuration files and TICs, kept sorted by keyword
// (byte order, shorter prefix first) so that a keyword is found by binary
// search; entries of one keyword stay in the order they were added.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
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
  // Adds behind every entry of the (upper-cased) keyword.
  void AddLine(std::string_view keyword, std::string_view value);
  // AddLine when the keyword is missing; otherwise nothing.
  void SetDefault(std::string_view keyword, std::string_view value);
  // Value of the first entry, or AbsentMarker.
  const std::string& GetValue(std::string_view keyword) const;
  // Value of the n-th entry (from 1), or AbsentMarker.
  const std::string& GetNthValue(std::string_view keyword, int n) const;
  int CountOf(std::string_view keyword) const;
  const std::vector<KeywordEntry>& entries() const { return entries_; }

 private:
  std::size_t LowerBound(std::string_view upper_keyword) const;
  std::vector<KeywordEntry> entries_;
};

// True when the first three characters, upper-cased, are "1", "ON" or "YES".
bool IsTrue(std::string_view text);

}  // namespace orvane
