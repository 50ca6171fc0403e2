// Operations on the program's texts: byte strings of at most 255 characters
// (longer results are cut to the capacity of their destination). Positions in
// the contracts below count from 1, as the file formats describe them. Case
// conversion knows only the ASCII letters; bytes above 127 never change.
#pragma once

#include <bitset>
#include <cstddef>
#include <string>
#include <string_view>

namespace orvane {

inline constexpr std::size_t kTextCapacity = 255;

// A set of byte values.
class CharSet {
 public:
  CharSet() = default;
  // The set of the characters of `chars`.
  explicit CharSet(std::string_view chars);
  void Add(unsigned char c) { bits_.set(c); }
  void AddRange(unsigned char first, unsigned char last);
  bool Contains(unsigned char c) const { return bits_.test(c); }

 private:
  std::bitset<256> bits_;
};

// Space and tab: the blanks of trimming and of configuration words.
const CharSet& Blanks();

// Cuts `text` to at most `capacity` characters.
void CutTo(std::string& text, std::size_t capacity = kTextCapacity);
std::string CutCopy(std::string_view text, std::size_t capacity = kTextCapacity);

std::string Spaces(std::size_t count);
// The text followed by spaces up to `width`; unchanged when long enough.
std::string PadRight(std::string_view text, std::size_t width);
// Removes spaces and tabs at both ends / at the start only.
void Trim(std::string& text);
// The text without the blanks at its start and end.
std::string_view TrimView(std::string_view text);
void TrimLeft(std::string& text);
std::string TrimCopy(std::string_view text);
// Removes the first ';' and everything after it.
void CutComment(std::string& text);

char UpCaseChar(char c);
char LowCaseChar(char c);
void UpCaseInPlace(std::string& text);
void LowCaseInPlace(std::string& text);
std::string UpCaseCopy(std::string_view text);
// Lower-cases the text, then upper-cases the first character and every
// character that follows one of `delimiters`.
void ProperCase(std::string& text, std::string_view delimiters);

// Position (from 1) of the first character of word `n`, 0 when there is none.
// Words are maximal runs of characters outside `delimiters`.
std::size_t WordPosition(std::size_t n, std::string_view text, const CharSet& delimiters);
// Word `n`, or the empty text.
std::string ExtractWord(std::size_t n, std::string_view text, const CharSet& delimiters);

// Replaces the first occurrence of `pattern` again and again, each search from
// the start, at most 255 times; the text keeps at most `capacity` characters.
// An empty pattern is never found.
void ReplaceAll(std::string& text, std::size_t capacity, std::string_view pattern,
                std::string_view replacement);
// As ReplaceAll, finding the pattern regardless of ASCII case; the
// replacement goes into the search copy unchanged (not upper-cased).
void ReplaceAllNoCase(std::string& text, std::size_t capacity, std::string_view pattern,
                      std::string_view replacement);

// A copy without the characters that occur in `chars` / belong to `set`.
std::string RemoveChars(std::string_view text, std::string_view chars);
std::string RemoveCharSet(std::string_view text, const CharSet& set);
std::string Reverse(std::string_view text);

// Splits at a word boundary (words separated by spaces only): `head` is the
// longest beginning that ends at the end of a word and has at most `width`
// characters (the first `width` characters when the first word is longer),
// `rest` what follows after the spaces at the break. With `pad`, the head is
// filled with spaces to `width`.
void SplitAtWidth(std::string_view text, std::string* head, std::string* rest, std::size_t width,
                  bool pad);

// The UTF-8 byte-order mark some editors put at the start of a text file.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// True when `text` begins with it.
inline bool StartsWithByteOrderMark(std::string_view text) {
  return text.substr(0, kByteOrderMark.size()) == kByteOrderMark;
}
// Drops it from the start of the first line of a file (line 1).
inline void SkipByteOrderMark(int line_number, std::string& line) {
  if (line_number == 1 && StartsWithByteOrderMark(line)) line.erase(0, kByteOrderMark.size());
}

}  // namespace orvane
