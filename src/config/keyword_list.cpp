#include "config/keyword_list.h"

#include "util/text.h"

namespace orvane {

namespace {

// Keywords and lookups are compared in the form they are stored in.
std::string StoredKeyword(std::string_view keyword) {
  std::string upper = UpCaseCopy(keyword);
  CutTo(upper);
  return upper;
}

}  // namespace

const std::string& AbsentMarker() {
  static const std::string marker(1, '\0');
  return marker;
}

// std::string_view::compare compares as unsigned bytes, a shorter prefix
// first: the order the list is kept in.
std::size_t KeywordList::LowerBound(std::string_view upper_keyword) const {
  std::size_t low = 0;
  std::size_t high = entries_.size();
  while (low < high) {
    std::size_t mid = low + (high - low) / 2;
    if (std::string_view(entries_[mid].keyword).compare(upper_keyword) < 0) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return low;
}

void KeywordList::AddLine(std::string_view keyword, std::string_view value) {
  std::string upper = StoredKeyword(keyword);
  std::size_t at = LowerBound(upper);
  while (at < entries_.size() && entries_[at].keyword == upper) ++at;
  entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at),
                  KeywordEntry{std::move(upper), std::string(value)});
}

void KeywordList::SetDefault(std::string_view keyword, std::string_view value) {
  if (CountOf(keyword) == 0) AddLine(keyword, value);
}

const std::string& KeywordList::GetValue(std::string_view keyword) const {
  return GetNthValue(keyword, 1);
}

const std::string& KeywordList::GetNthValue(std::string_view keyword, int n) const {
  if (n < 1) return AbsentMarker();
  std::string upper = StoredKeyword(keyword);
  std::size_t at = LowerBound(upper) + static_cast<std::size_t>(n - 1);
  if (at >= entries_.size() || entries_[at].keyword != upper) return AbsentMarker();
  return entries_[at].value;
}

int KeywordList::CountOf(std::string_view keyword) const {
  std::string upper = StoredKeyword(keyword);
  int count = 0;
  for (std::size_t at = LowerBound(upper); at < entries_.size() && entries_[at].keyword == upper;
       ++at) {
    ++count;
  }
  return count;
}

bool IsTrue(std::string_view text) {
  std::string head = UpCaseCopy(text.substr(0, 3));
  return head == "1" || head == "ON" || head == "YES";
}

}  // namespace orvane
