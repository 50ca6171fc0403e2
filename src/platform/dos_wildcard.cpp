#include "platform/dos_wildcard.h"

#include <utility>

#include "platform/dos_case.h"

namespace orvane {

namespace {

std::pair<std::string_view, std::string_view> SplitAtLastPeriod(std::string_view text) {
  std::size_t dot = text.rfind('.');
  if (dot == std::string_view::npos) return {text, {}};
  return {text.substr(0, dot), text.substr(dot + 1)};
}

enum class TrailingQuestion { kMatchesNone, kNeedsOne };

// A text against its pattern. Iterative with one back-track point for the
// last '*', which is enough because '*' is the only variable-length item
// besides a trailing run of '?' (which DOS lets match absent characters).
bool MatchRun(std::string_view pattern, std::string_view text, TrailingQuestion question) {
  std::size_t p = 0;
  std::size_t t = 0;
  std::size_t star = std::string_view::npos;
  std::size_t star_text = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_text = t;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || DosUpper(pattern[p]) == DosUpper(text[t]))) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++star_text;
    } else {
      return false;
    }
  }
  // The text has ended: what is left of the pattern may only be items that
  // match nothing, '*' and, in a DOS part, '?'.
  while (p < pattern.size() &&
         (pattern[p] == '*' || (pattern[p] == '?' && question == TrailingQuestion::kMatchesNone))) {
    ++p;
  }
  return p == pattern.size();
}

bool MatchPart(std::string_view pattern, std::string_view text) {
  return MatchRun(pattern, text, TrailingQuestion::kMatchesNone);
}

}  // namespace

bool DosWildcardMatch(std::string_view pattern, std::string_view name) {
  auto [pattern_name, pattern_ext] = SplitAtLastPeriod(pattern);
  auto [name_name, name_ext] = SplitAtLastPeriod(name);
  return MatchPart(pattern_name, name_name) && MatchPart(pattern_ext, name_ext);
}

bool WholeNameWildcardMatch(std::string_view pattern, std::string_view name) {
  return MatchRun(pattern, name, TrailingQuestion::kNeedsOne);
}

bool HasDosWildcard(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

}  // namespace orvane
