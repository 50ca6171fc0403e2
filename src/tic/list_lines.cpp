#include "tic/list_lines.h"

#include <algorithm>

#include "tic/long_names.h"
#include "util/text.h"

namespace orvane {

namespace {

// The longest 8.3 name: eight characters, a period and three more.
constexpr std::size_t kShortKeyLength = 12;
// A short name is padded to this width before its description.
constexpr std::size_t kEntryNameWidth = 13;
// What a scan keeps of a line to tell its kind and name.
constexpr std::size_t kHeadLength = 1024;

std::string_view TrimView(std::string_view text) {
  std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

}  // namespace

LineRule::LineRule(std::string_view longdescstr)
    : marker(TrimCopy(longdescstr)), prefix_length(longdescstr.size()) {}

bool LooksLikeEntryLine(std::string_view line) {
  if (line.empty() || line[0] == ' ' || line[0] == '\t') return false;
  std::size_t word_end = std::min(line.find_first_of(" \t"), line.size());
  if (word_end > kShortKeyLength) return true;
  // For FOO.ZIP the word ends at 7, so columns 7 to 12 must be blank; "FOO.ZIP desc" fails at
  // column 8.
  std::string_view gap = line.substr(word_end, kEntryNameWidth - word_end);
  return gap.find_first_not_of(" \t") == std::string_view::npos;
}

LineKey KeyOf(const LineRule& rule, std::string_view line) {
  LineKey result;
  if (!rule.marker.empty()) {
    // A blank line gives npos, which min turns into an empty rest: it has no marker and counts as
    // an entry line with an empty key.
    std::string_view left = line.substr(std::min(line.find_first_not_of(" \t"), line.size()));
    result.continues = left.substr(0, rule.marker.size()) == rule.marker;
  } else if (rule.prefix_length > 0) {
    // A line shorter than the prefix is tested whole, so an empty line continues too.
    result.continues = TrimView(line.substr(0, rule.prefix_length)).empty();
  } else {
    result.continues = !LooksLikeEntryLine(line);
  }
  // The key is a view into the caller's line and must not outlive it.
  if (!result.continues) result.key = TrimView(line.substr(0, kShortKeyLength));
  return result;
}

void ListKeys::NoteEntryLine(std::string_view line, std::string_view key) {
  entry_keys.emplace(key);
  lead_words.insert(LeadWordKey(line));
}

// The second initializer reads name_, so name_ must stay declared before is_long_.
NameMatch::NameMatch(std::string_view file_name)
    : name_(KeptName(file_name)), is_long_(!IsDosName(name_)) {}

bool NameMatch::Names(std::string_view line, std::string_view key) const {
  return is_long_ ? IsLongNameEntry(line, name_) : key == name_;
}

bool NameMatch::MayBeIn(const ListKeys& keys) const {
  return is_long_ ? keys.lead_words.count(LeadWordKey(name_)) != 0
                  : keys.entry_keys.count(name_) != 0;
}

bool ListScan::Take(std::string_view line, LineEnd end) {
  if (needs_rewrite_) return false;
  // The rewrite writes every line with CR LF: any other end changes it.
  if (end != LineEnd::kCrLf) {
    needs_rewrite_ = true;
    return false;
  }
  LineKey line_key = KeyOf(rule_, line);
  // Continuations leave before the match, so a description that mentions the name is not taken for
  // its entry.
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
