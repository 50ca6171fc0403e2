#include "lists/list_lines.h"

#include <algorithm>
#include <chrono>

#include "tic/long_names.h"
#include "util/text.h"

namespace orvane {

namespace {

constexpr std::size_t kShortKeyLength = 12;
// A short name is padded to this width before its description.
constexpr std::size_t kEntryNameWidth = 13;
// What a scan keeps of a line to tell its kind and name.
constexpr std::size_t kHeadLength = 1024;

// 64-bit FNV-1a from a start that differs from run to run, with a tag: the
// key of an entry line, its first word, or both when they are the same text
// (one place for the usual 8.3 entry).
enum class KeyTag : uint64_t { kKey = 1, kLeadWord = 2, kBoth = 3 };
uint64_t KeyHash(std::string_view text, KeyTag tag) {
  static const uint64_t start =
      14695981039346656037ull ^
      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  uint64_t hash = start;
  for (char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  hash ^= static_cast<uint64_t>(tag) * 0x9E3779B97F4A7C15ull;
  return hash;
}

// What a place of ListKeys holds of a hash: its upper half, never 0.
uint32_t Held(uint64_t hash) {
  const uint32_t held = static_cast<uint32_t>(hash >> 32);
  return held == 0 ? 1 : held;
}

}  // namespace

LineRule::LineRule(std::string_view longdescstr)
    : marker(TrimCopy(longdescstr)), prefix_length(longdescstr.size()) {}

bool LooksLikeEntryLine(std::string_view line) {
  if (line.empty() || line[0] == ' ' || line[0] == '\t') return false;
  std::size_t word_end = std::min(line.find_first_of(" \t"), line.size());
  if (word_end > kShortKeyLength) return true;
  std::string_view gap = line.substr(word_end, kEntryNameWidth - word_end);
  return gap.find_first_not_of(" \t") == std::string_view::npos;
}

LineKey KeyOf(const LineRule& rule, std::string_view line) {
  LineKey result;
  if (!rule.marker.empty()) {
    std::string_view left = line.substr(std::min(line.find_first_not_of(" \t"), line.size()));
    result.continues = left.substr(0, rule.marker.size()) == rule.marker;
  } else if (rule.prefix_length > 0) {
    result.continues = TrimView(line.substr(0, rule.prefix_length)).empty();
  } else {
    result.continues = !LooksLikeEntryLine(line);
  }
  if (!result.continues) result.key = TrimView(line.substr(0, kShortKeyLength));
  return result;
}

void ListKeys::NoteEntryLine(std::string_view line, std::string_view key) {
  const std::string lead_word = LeadWordKey(line);
  if (lead_word == key) {
    Insert(KeyHash(key, KeyTag::kBoth));
  } else {
    Insert(KeyHash(key, KeyTag::kKey));
    Insert(KeyHash(lead_word, KeyTag::kLeadWord));
  }
}

bool ListKeys::MayHaveKey(std::string_view key) const {
  return Holds(KeyHash(key, KeyTag::kKey)) || Holds(KeyHash(key, KeyTag::kBoth));
}

bool ListKeys::MayHaveLeadWord(std::string_view upper_word) const {
  return Holds(KeyHash(upper_word, KeyTag::kLeadWord)) || Holds(KeyHash(upper_word, KeyTag::kBoth));
}

void ListKeys::Insert(uint64_t hash) {
  if ((used_ + 1) * 4 > slots_.size() * 3) {
    std::vector<uint32_t> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? 16 : old.size() * 2, 0);
    used_ = 0;
    for (uint32_t kept : old) {
      if (kept != 0) Insert(uint64_t{kept} << 32);
    }
  }
  const uint32_t held = Held(hash);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = held & mask;; i = (i + 1) & mask) {
    if (slots_[i] == held) return;
    if (slots_[i] == 0) {
      slots_[i] = held;
      ++used_;
      return;
    }
  }
}

bool ListKeys::Holds(uint64_t hash) const {
  if (slots_.empty()) return false;
  const uint32_t held = Held(hash);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = held & mask;; i = (i + 1) & mask) {
    if (slots_[i] == held) return true;
    if (slots_[i] == 0) return false;
  }
}

NameMatch::NameMatch(std::string_view file_name)
    : name_(KeptName(file_name)), is_long_(!IsDosName(name_)) {}

bool NameMatch::Names(std::string_view line, std::string_view key) const {
  return is_long_ ? IsLongNameEntry(line, name_) : key == name_;
}

bool NameMatch::MayBeIn(const ListKeys& keys) const {
  return is_long_ ? keys.MayHaveLeadWord(LeadWordKey(name_)) : keys.MayHaveKey(name_);
}

bool ListScan::Take(std::string_view line, LineEnd end) {
  if (needs_rewrite_) return false;
  // The rewrite writes every line with CR LF: any other end changes it.
  if (end != LineEnd::kCrLf) {
    needs_rewrite_ = true;
    return false;
  }
  LineKey line_key = KeyOf(rule_, line);
  if (line_key.continues) return true;
  if (match_.Names(line, line_key.key)) {
    needs_rewrite_ = true;
    return false;
  }
  keys_.NoteEntryLine(line, line_key.key);
  return true;
}

void ListScan::Finish(LineEnd end_after_last) {
  if (end_after_last == LineEnd::kCtrlZ) needs_rewrite_ = true;
}

std::size_t ListScan::HeadLength(const LineRule& rule) { return kHeadLength + rule.prefix_length; }

}  // namespace orvane
