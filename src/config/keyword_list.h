// Keyword/value lines of configuration files and TICs, listed by keyword
// (byte order, shorter prefix first) and within one keyword in the order they
// were added. A keyword is found by a scan of a short list and by binary
// search in a longer one, so that adding a line costs the same whether its
// keyword has one entry or a million: a TIC's sender chooses how many lines
// of one keyword it holds. A list cleared for the next TIC keeps the room its
// entries took, so that reading TIC after TIC into one list allocates next to
// nothing.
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
  // A copy holds the entries, not the room nor the look-up order.
  KeywordList(const KeywordList& other);
  KeywordList& operator=(const KeywordList& other);
  // The list moved from is left empty.
  KeywordList(KeywordList&& other);
  KeywordList& operator=(KeywordList&& other);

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
  // Forgets every entry; values handed out before are no longer valid.
  void Clear();

 private:
  // Up to this many entries are looked up by a scan in the order added,
  // which costs less than keeping them sorted: a TIC mostly has fewer.
  static constexpr std::size_t kScannedLines = 16;
  struct Found {
    std::size_t count = 0;             // entries of the keyword
    const std::string* nth = nullptr;  // the value of the n-th, when there is one
  };
  Found Look(std::string_view keyword, std::size_t n) const;
  // The look-up order of a list longer than kScannedLines, brought up to
  // date with the entries added since the last look-up.
  void Index() const;
  struct Indexed {
    std::string_view keyword;  // of entries_[entry], where it lies
    uint32_t entry;
  };
  void Append(std::string_view stored_keyword, std::string_view value);

  // entries_[0, used_) in the order added; those behind are room kept by
  // Clear. A deque, so that a value handed out stays where it is while more
  // lines come.
  std::deque<KeywordEntry> entries_;
  std::size_t used_ = 0;
  // The first sorted_.size() entries in list order. Sorted on the first
  // look-up after lines were added rather than on each line, so that lines
  // that come in any order cost no more than one sort. Its keywords lie in
  // the entries, which a move takes along and a copy does not.
  mutable std::vector<Indexed> sorted_;
};

// True when the first three characters, upper-cased, are "1", "ON" or "YES".
bool IsTrue(std::string_view text);

}  // namespace orvane
