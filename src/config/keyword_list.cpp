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

// Byte order, a shorter prefix first, as std::string compares: keywords are
// short, and a loop over their bytes is cheaper than a call for each.
int CompareKeywords(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (a[i] != b[i]) {
      return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]) ? -1 : 1;
    }
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

}  // namespace

const std::string& AbsentMarker() {
  static const std::string marker(1, '\0');
  return marker;
}

void KeywordList::Order() const {
  const std::size_t known = order_.size();
  if (known == entries_.size()) return;
  order_.reserve(entries_.size());
  for (std::size_t i = known; i < entries_.size(); ++i) {
    order_.push_back(Ordered{entries_[i].keyword, static_cast<uint32_t>(i)});
  }
  // By keyword; among equal keywords the one added first.
  auto before = [](const Ordered& a, const Ordered& b) {
    const int order = CompareKeywords(a.keyword, b.keyword);
    return order < 0 || (order == 0 && a.place < b.place);
  };
  std::sort(order_.begin() + static_cast<std::ptrdiff_t>(known), order_.end(), before);
  if (known > 0) {
    std::inplace_merge(order_.begin(), order_.begin() + static_cast<std::ptrdiff_t>(known),
                       order_.end(), before);
  }
}

std::pair<std::size_t, std::size_t> KeywordList::RangeOf(std::string_view stored) const {
  Order();
  auto first = std::lower_bound(order_.begin(), order_.end(), stored,
                                [](const Ordered& entry, std::string_view keyword) {
                                  return CompareKeywords(entry.keyword, keyword) < 0;
                                });
  auto last = first;
  // Mostly a keyword has one entry; many are passed by a search.
  if (last != order_.end() && last->keyword == stored) {
    ++last;
    if (last != order_.end() && last->keyword == stored) {
      last = std::upper_bound(last, order_.end(), stored,
                              [](std::string_view keyword, const Ordered& entry) {
                                return CompareKeywords(keyword, entry.keyword) < 0;
                              });
    }
  }
  return {static_cast<std::size_t>(first - order_.begin()),
          static_cast<std::size_t>(last - order_.begin())};
}

void KeywordList::AddLine(std::string_view keyword, std::string_view value) {
  std::string made;
  entries_.push_back(KeywordEntry{std::string(StoredKeyword(keyword, made)), std::string(value)});
}

void KeywordList::SetDefault(std::string_view keyword, std::string_view value) {
  if (CountOf(keyword) == 0) AddLine(keyword, value);
}

const std::string& KeywordList::GetValue(std::string_view keyword) const {
  return GetNthValue(keyword, 1);
}

const std::string& KeywordList::GetNthValue(std::string_view keyword, int n) const {
  std::string made;
  const auto [first, last] = RangeOf(StoredKeyword(keyword, made));
  if (n < 1 || static_cast<std::size_t>(n) > last - first) return AbsentMarker();
  return entries_[order_[first + static_cast<std::size_t>(n - 1)].place].value;
}

int KeywordList::CountOf(std::string_view keyword) const {
  std::string made;
  const auto [first, last] = RangeOf(StoredKeyword(keyword, made));
  return static_cast<int>(last - first);
}

std::vector<KeywordEntry> KeywordList::entries() const {
  Order();
  std::vector<KeywordEntry> all;
  all.reserve(order_.size());
  for (const Ordered& entry : order_) all.push_back(entries_[entry.place]);
  return all;
}

bool IsTrue(std::string_view text) {
  std::string head = UpCaseCopy(text.substr(0, 3));
  return head == "1" || head == "ON" || head == "YES";
}

}  // namespace orvane
