#include "config/keyword_list.h"

#include <algorithm>
#include <utility>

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
  // Count and byte are given apart because a plain "\0" literal would make an empty string.
  static const std::string marker(1, '\0');
  return marker;
}

KeywordList::KeywordList(const KeywordList& other) { *this = other; }

KeywordList& KeywordList::operator=(const KeywordList& other) {
  if (this == &other) return *this;
  Clear();
  for (std::size_t i = 0; i < other.used_; ++i) {
    Append(other.entries_[i].keyword, other.entries_[i].value);
  }
  return *this;
}

KeywordList::KeywordList(KeywordList&& other) { *this = std::move(other); }

KeywordList& KeywordList::operator=(KeywordList&& other) {
  if (this == &other) return *this;
  // The deque's blocks change owner, so the keywords the look-up order
  // points at stay where they are.
  entries_ = std::move(other.entries_);
  used_ = std::exchange(other.used_, 0);
  sorted_ = std::move(other.sorted_);
  other.entries_.clear();
  other.sorted_.clear();
  return *this;
}

void KeywordList::Index() const {
  const std::size_t indexed = sorted_.size();
  if (indexed == used_) return;
  for (std::size_t i = indexed; i < used_; ++i) {
    sorted_.push_back(Indexed{entries_[i].keyword, static_cast<uint32_t>(i)});
  }
  const auto by_keyword = [](const Indexed& x, const Indexed& y) { return x.keyword < y.keyword; };
  const auto first_new = sorted_.begin() + static_cast<std::ptrdiff_t>(indexed);
  // The few lines added since the last look-up (a default, a completed
  // hatch TIC) are put in place one by one, which needs no buffer; many are
  // sorted and merged, which is stable too.
  constexpr std::size_t kFewLines = 16;
  if (used_ - indexed <= kFewLines) {
    for (auto at = first_new; at != sorted_.end(); ++at) {
      const Indexed added = *at;
      const auto place = std::upper_bound(sorted_.begin(), at, added, by_keyword);
      std::move_backward(place, at, at + 1);
      *place = added;
    }
    return;
  }
  std::stable_sort(first_new, sorted_.end(), by_keyword);
  std::inplace_merge(sorted_.begin(), first_new, sorted_.end(), by_keyword);
}

KeywordList::Found KeywordList::Look(std::string_view keyword, std::size_t n) const {
  std::string made;
  const std::string_view stored = StoredKeyword(keyword, made);
  Found found;
  if (used_ <= kScannedLines) {
    const auto end = entries_.begin() + static_cast<std::ptrdiff_t>(used_);
    for (auto entry = entries_.begin(); entry != end; ++entry) {
      if (entry->keyword == stored && ++found.count == n) found.nth = &entry->value;
    }
    return found;
  }
  Index();
  const auto by_keyword = [](const Indexed& x, const Indexed& y) { return x.keyword < y.keyword; };
  const Indexed wanted{stored, 0};
  const auto [from, to] = std::equal_range(sorted_.begin(), sorted_.end(), wanted, by_keyword);
  found.count = static_cast<std::size_t>(to - from);
  if (n >= 1 && n <= found.count) found.nth = &entries_[from[n - 1].entry].value;
  return found;
}

void KeywordList::AddLine(std::string_view keyword, std::string_view value) {
  std::string made;
  Append(StoredKeyword(keyword, made), value);
}

void KeywordList::Append(std::string_view stored_keyword, std::string_view value) {
  if (used_ == entries_.size()) entries_.emplace_back();
  KeywordEntry& entry = entries_[used_++];
  entry.keyword.assign(stored_keyword);
  entry.value.assign(value);
}

void KeywordList::Clear() {
  used_ = 0;
  sorted_.clear();
}

void KeywordList::SetDefault(std::string_view keyword, std::string_view value) {
  if (CountOf(keyword) == 0) AddLine(keyword, value);
}

const std::string& KeywordList::GetValue(std::string_view keyword) const {
  return GetNthValue(keyword, 1);
}

const std::string& KeywordList::GetNthValue(std::string_view keyword, int n) const {
  if (n < 1) return AbsentMarker();
  const Found found = Look(keyword, static_cast<std::size_t>(n));
  return found.nth == nullptr ? AbsentMarker() : *found.nth;
}

int KeywordList::CountOf(std::string_view keyword) const {
  return static_cast<int>(Look(keyword, 0).count);
}

std::vector<KeywordEntry> KeywordList::entries() const {
  Index();
  std::vector<KeywordEntry> all;
  all.reserve(sorted_.size());
  for (const Indexed& indexed : sorted_) all.push_back(entries_[indexed.entry]);
  return all;
}

bool IsTrue(std::string_view text) {
  // So "yesterday" counts as YES, but "on " keeps its blank and fails.
  std::string head = UpCaseCopy(text.substr(0, 3));
  return head == "1" || head == "ON" || head == "YES";
}

}  // namespace orvane
