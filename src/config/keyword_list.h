// Keyword/value lines of configuration files and TICs, kept sorted by keyword
// (byte order, shorter prefix first) so that a keyword is found by binary
// search; entries of one keyword stay in the order they were added. The
// entries of one keyword are kept together, so that adding one costs the same
// whether the keyword has one entry or a million: a TIC's sender chooses how
// many lines of one keyword it holds.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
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
  // Values of one upper-cased keyword, in the order they were added: the
  // first kept in place (a TIC or a configuration mostly has one of each),
  // the others in a deque, which grows without moving what it holds.
  struct Values {
    explicit Values(std::string value) : first(std::move(value)) {}
    Values(const Values& other)
        : first(other.first),
          more(other.more ? std::make_unique<std::deque<std::string>>(*other.more) : nullptr) {}
    Values& operator=(const Values& other) {
      if (this != &other) *this = Values(other);
      return *this;
    }
    Values(Values&&) = default;
    Values& operator=(Values&&) = default;
    std::string first;
    std::unique_ptr<std::deque<std::string>> more;
    std::size_t size() const { return 1 + (more ? more->size() : 0); }
    const std::string& operator[](std::size_t i) const { return i == 0 ? first : (*more)[i - 1]; }
  };
  // std::less<std::string> compares as unsigned bytes, a shorter prefix
  // first: the order the list is kept in.
  using Groups = std::map<std::string, Values, std::less<>>;
  const Values* ValuesOf(std::string_view keyword) const;
  Groups groups_;
};

// True when the first three characters, upper-cased, are "1", "ON" or "YES".
bool IsTrue(std::string_view text);

}  // namespace orvane
