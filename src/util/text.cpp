#include "util/text.h"

#include <algorithm>
#include <utility>

namespace orvane {

namespace {

// The replacement loops stop here even when each replacement brings the
// pattern back, as the DOS routines did with their byte counter.
constexpr int kMaxReplacements = 255;

// The characters of Blanks(), asked for every byte a trim passes.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

CharSet::CharSet(std::string_view chars) {
  for (char c : chars) Add(static_cast<unsigned char>(c));
}

void CharSet::AddRange(unsigned char first, unsigned char last) {
  for (unsigned c = first; c <= last; ++c) bits_.set(c);
}

const CharSet& Blanks() {
  static const CharSet blanks(" \t");
  return blanks;
}

void CutTo(std::string& text, std::size_t capacity) {
  if (text.size() > capacity) text.resize(capacity);
}

std::string CutCopy(std::string_view text, std::size_t capacity) {
  return std::string(text.substr(0, std::min(text.size(), capacity)));
}

std::string Spaces(std::size_t count) { return std::string(count, ' '); }

std::string PadRight(std::string_view text, std::size_t width) {
  std::string result(text);
  if (result.size() < width) result.append(width - result.size(), ' ');
  return result;
}

void TrimLeft(std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  text.erase(0, i);
}

std::string_view TrimView(std::string_view text) {
  std::size_t first = 0;
  while (first < text.size() && IsBlank(text[first])) ++first;
  std::size_t end = text.size();
  while (end > first && IsBlank(text[end - 1])) --end;
  return text.substr(first, end - first);
}

void Trim(std::string& text) {
  const std::string_view kept = TrimView(text);
  const auto first = static_cast<std::size_t>(kept.data() - text.data());
  text.resize(first + kept.size());
  text.erase(0, first);
}

std::string TrimCopy(std::string_view text) { return std::string(TrimView(text)); }

void CutComment(std::string& text) {
  std::size_t semicolon = text.find(';');
  if (semicolon != std::string::npos) text.resize(semicolon);
}

char UpCaseChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

char LowCaseChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

void UpCaseInPlace(std::string& text) {
  for (char& c : text) c = UpCaseChar(c);
}

void LowCaseInPlace(std::string& text) {
  for (char& c : text) c = LowCaseChar(c);
}

std::string UpCaseCopy(std::string_view text) {
  std::string result(text);
  UpCaseInPlace(result);
  return result;
}

void ProperCase(std::string& text, std::string_view delimiters) {
  LowCaseInPlace(text);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i == 0 || delimiters.find(text[i - 1]) != std::string_view::npos) {
      text[i] = UpCaseChar(text[i]);
    }
  }
}

std::size_t WordPosition(std::size_t n, std::string_view text, const CharSet& delimiters) {
  auto is_delimiter = [&](std::size_t i) {
    return delimiters.Contains(static_cast<unsigned char>(text[i]));
  };
  std::size_t count = 0;
  std::size_t i = 0;  // 0-based here; the result is 1-based
  while (count != n && i < text.size()) {
    while (i < text.size() && is_delimiter(i)) ++i;
    if (i < text.size()) ++count;
    if (count == n) return i + 1;
    while (i < text.size() && !is_delimiter(i)) ++i;
  }
  return 0;
}

std::string ExtractWord(std::size_t n, std::string_view text, const CharSet& delimiters) {
  std::size_t position = WordPosition(n, text, delimiters);
  if (position == 0) return std::string();
  std::size_t end = position - 1;
  while (end < text.size() && !delimiters.Contains(static_cast<unsigned char>(text[end]))) ++end;
  return std::string(text.substr(position - 1, end - (position - 1)));
}

void ReplaceAll(std::string& text, std::size_t capacity, std::string_view pattern,
                std::string_view replacement) {
  if (pattern.empty()) return;
  for (int count = 0; count < kMaxReplacements; ++count) {
    std::size_t at = text.find(pattern);
    if (at == std::string::npos) return;
    text.replace(at, pattern.size(), replacement);
    CutTo(text, capacity);
  }
}

void ReplaceAllNoCase(std::string& text, std::size_t capacity, std::string_view pattern,
                      std::string_view replacement) {
  if (pattern.empty()) return;
  // The search copy takes the replacement as it is, so a lower-case
  // replacement is not found again by an upper-case pattern.
  std::string search = UpCaseCopy(text);
  CutTo(search, kTextCapacity);
  const std::string upper_pattern = UpCaseCopy(pattern);
  for (int count = 0; count < kMaxReplacements; ++count) {
    std::size_t at = search.find(upper_pattern);
    if (at == std::string::npos) return;
    search.replace(at, upper_pattern.size(), replacement);
    CutTo(search, kTextCapacity);
    // With a capacity below 255 the text can be shorter than the search copy;
    // DOS's Delete then removes nothing and Insert appends.
    std::size_t text_at = std::min(at, text.size());
    text.erase(text_at, pattern.size());
    text.insert(text_at, replacement);
    CutTo(text, capacity);
  }
}

std::string RemoveChars(std::string_view text, std::string_view chars) {
  return RemoveCharSet(text, CharSet(chars));
}

std::string RemoveCharSet(std::string_view text, const CharSet& set) {
  std::string result;
  result.reserve(text.size());
  for (char c : text) {
    if (!set.Contains(static_cast<unsigned char>(c))) result.push_back(c);
  }
  return result;
}

std::string Reverse(std::string_view text) { return std::string(text.rbegin(), text.rend()); }

void SplitAtWidth(std::string_view text, std::string* head, std::string* rest, std::size_t width,
                  bool pad) {
  // Positions c and j count from 1 as in the rule the layout of descriptions
  // depends on; position 0 and positions past the end are never spaces.
  const std::size_t length = text.size();
  auto is_space = [&](std::size_t pos) {
    return pos >= 1 && pos <= length && text[pos - 1] == ' ';
  };

  std::size_t c = length;
  if (length > width) {
    c = width;
    while (!is_space(c) && c <= length) ++c;
    if (c > length) c = length;
    while (c > 0 && is_space(c)) --c;
    if (c > width) {
      while (c > 0 && !is_space(c)) --c;
      if (c == 0) {
        c = width;  // the first word alone is longer than the width
      } else {
        while (c > 0 && is_space(c)) --c;
      }
    }
  }
  std::size_t j = c + 1;
  while (j <= length && is_space(j)) ++j;

  // Built before assigning: `text` may be a view of *head or *rest.
  std::string new_head(text.substr(0, c));
  std::string new_rest = j <= length ? std::string(text.substr(j - 1)) : std::string();
  if (pad && new_head.size() < width) new_head.append(width - new_head.size(), ' ');
  if (head != nullptr) *head = std::move(new_head);
  if (rest != nullptr) *rest = std::move(new_rest);
}

}  // namespace orvane
