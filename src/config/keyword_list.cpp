/*
 * Stores values in one deque per keyword inside a sorted map and answers lookups from it. Adding
 * and looking up both pass the keyword through StoredKeyword, so they agree on case and length. A
 * missing keyword or entry comes back as a shared one-byte marker, which keeps it apart from an
 * empty value.
 */
#include "config/keyword_list.h"

#include "util/text.h"

namespace orvane {

namespace {

// Keywords and lookups are compared in the form they are stored in.
std::string StoredKeyword(std::string_view keyword) {
  std::string upper = UpCaseCopy(keyword);
  // Keywords alike up to the cut share one group.
  CutTo(upper);
  return upper;
}

}  // namespace

const std::string& AbsentMarker() {
  // Count and byte are given apart because a plain "\0" literal would make an empty string.
  static const std::string marker(1, '\0');
  return marker;
}

const std::deque<std::string>* KeywordList::ValuesOf(std::string_view keyword) const {
  auto found = groups_.find(StoredKeyword(keyword));
  return found == groups_.end() ? nullptr : &found->second;
}

void KeywordList::AddLine(std::string_view keyword, std::string_view value) {
  groups_[StoredKeyword(keyword)].emplace_back(value);
}

void KeywordList::SetDefault(std::string_view keyword, std::string_view value) {
  if (CountOf(keyword) == 0) AddLine(keyword, value);
}

const std::string& KeywordList::GetValue(std::string_view keyword) const {
  return GetNthValue(keyword, 1);
}

const std::string& KeywordList::GetNthValue(std::string_view keyword, int n) const {
  const std::deque<std::string>* values = ValuesOf(keyword);
  // Without the test for n < 1, n = 0 would pass the size check and index before the first entry.
  if (n < 1 || values == nullptr || static_cast<std::size_t>(n) > values->size()) {
    return AbsentMarker();
  }
  return (*values)[static_cast<std::size_t>(n - 1)];
}

int KeywordList::CountOf(std::string_view keyword) const {
  const std::deque<std::string>* values = ValuesOf(keyword);
  return values == nullptr ? 0 : static_cast<int>(values->size());
}

std::vector<KeywordEntry> KeywordList::entries() const {
  std::vector<KeywordEntry> all;
  for (const auto& [keyword, values] : groups_) {
    for (const std::string& value : values) all.push_back(KeywordEntry{keyword, value});
  }
  return all;
}

bool IsTrue(std::string_view text) {
  // So "yesterday" counts as YES, but "on " keeps its blank and fails.
  std::string head = UpCaseCopy(text.substr(0, 3));
  return head == "1" || head == "ON" || head == "YES";
}

}  // namespace orvane
