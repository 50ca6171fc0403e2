#include "config/keyword_list.h"

#include <algorithm>

#include "util/text.h"

namespace orvane {

namespace {

// Keywords and lookups are compared in the form they are stored in: a to z
// raised, cut to a text's capacity. A keyword in that form already (every
// TIC's, and the lookups the program makes) is taken as it is; another is
// made in `made`.
std::string_view StoredKeyword(std::string_view keyword, std::string& made) {
  const bool stored =
      keyword.size() <= kTextCapacity &&
      std::none_of(keyword.begin(), keyword.end(), [](char c) { return c >= 'a' && c <= 'z'; });
  if (stored) return keyword;
  made = UpCaseCopy(keyword);
  CutTo(made);
  return made;
}

}  // namespace

const std::string& AbsentMarker() {
  static const std::string marker(1, '\0');
  return marker;
}

const KeywordList::Values* KeywordList::ValuesOf(std::string_view keyword) const {
  std::string made;
  auto found = groups_.find(StoredKeyword(keyword, made));
  return found == groups_.end() ? nullptr : &found->second;
}

void KeywordList::AddLine(std::string_view keyword, std::string_view value) {
  std::string made;
  const std::string_view stored = StoredKeyword(keyword, made);
  auto at = groups_.lower_bound(stored);
  if (at == groups_.end() || at->first != stored) {
    groups_.emplace_hint(at, std::string(stored), Values(std::string(value)));
    return;
  }
  Values& values = at->second;
  if (!values.more) values.more = std::make_unique<std::deque<std::string>>();
  values.more->emplace_back(value);
}

void KeywordList::SetDefault(std::string_view keyword, std::string_view value) {
  if (CountOf(keyword) == 0) AddLine(keyword, value);
}

const std::string& KeywordList::GetValue(std::string_view keyword) const {
  return GetNthValue(keyword, 1);
}

const std::string& KeywordList::GetNthValue(std::string_view keyword, int n) const {
  const Values* values = ValuesOf(keyword);
  if (n < 1 || values == nullptr || static_cast<std::size_t>(n) > values->size()) {
    return AbsentMarker();
  }
  return (*values)[static_cast<std::size_t>(n - 1)];
}

int KeywordList::CountOf(std::string_view keyword) const {
  const Values* values = ValuesOf(keyword);
  return values == nullptr ? 0 : static_cast<int>(values->size());
}

std::vector<KeywordEntry> KeywordList::entries() const {
  std::vector<KeywordEntry> all;
  for (const auto& [keyword, values] : groups_) {
    for (std::size_t i = 0; i < values.size(); ++i) all.push_back(KeywordEntry{keyword, values[i]});
  }
  return all;
}

bool IsTrue(std::string_view text) {
  std::string head = UpCaseCopy(text.substr(0, 3));
  return head == "1" || head == "ON" || head == "YES";
}

}  // namespace orvane
