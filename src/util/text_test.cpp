#include "util/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane {
namespace {

TEST(TextBlanksTest, OnlySpaceAndTabAreBlanks) {
  EXPECT_TRUE(Blanks().Contains(' '));
  EXPECT_TRUE(Blanks().Contains('\t'));
  // CR, LF, form feed, vertical tab, NUL and the byte 0xA0 must survive trimming, though isspace
  // accepts some of them.
  for (int c : {0x0D, 0x0A, 0x0C, 0x0B, 0x00, 0xA0}) {
    EXPECT_FALSE(Blanks().Contains(static_cast<unsigned char>(c))) << c;
  }
}

TEST(TextCharSetTest, BuildsFromCharactersAndRanges) {
  // 0xFF is negative where char is signed; it lands at bit 255 only because the constructor
  // converts to unsigned char first.
  CharSet set(std::string("a;\xFF", 3));
  EXPECT_TRUE(set.Contains('a'));
  EXPECT_TRUE(set.Contains(';'));
  EXPECT_TRUE(set.Contains(0xFF));
  EXPECT_FALSE(set.Contains('b'));
  // A range ending at 255 must still terminate: AddRange counts in an unsigned int, as an unsigned
  // char would wrap to 0 and never pass the last value.
  set.AddRange(250, 255);
  EXPECT_TRUE(set.Contains(250));
  EXPECT_FALSE(set.Contains(249));
}

TEST(TextTrimTest, RemovesOnlyBlanksAtTheEnds) {
  struct Case {
    std::string in, trimmed, left_trimmed;
  };
  const Case cases[] = {
      {"  a\tb \t", "a\tb", "a\tb \t"},
      {" \t \t ", "", ""},
      {"", "", ""},
      {"\r a \n", "\r a \n", "\r a \n"},  // CR and LF are not blanks
      {"word", "word", "word"},
      {"  lead", "lead", "lead"},
      {"trail \t", "trail", "trail \t"},
  };
  for (const Case& c : cases) {
    std::string t = c.in;
    Trim(t);
    EXPECT_EQ(t, c.trimmed) << "Trim '" << c.in << "'";
    EXPECT_EQ(TrimCopy(c.in), c.trimmed) << "TrimCopy '" << c.in << "'";
    EXPECT_EQ(TrimView(c.in), c.trimmed) << "TrimView '" << c.in << "'";
    std::string l = c.in;
    TrimLeft(l);
    EXPECT_EQ(l, c.left_trimmed) << "TrimLeft '" << c.in << "'";
  }
}

TEST(TextCutCommentTest, CutsAtFirstSemicolonKeepingBlanksBefore) {
  struct Case {
    std::string in, out;
  };
  // Blanks before the semicolon stay, so a caller that wants "key value" without the trailing
  // space has to trim after cutting.
  const Case cases[] = {
      {"key value ; note", "key value "},
      {"no comment", "no comment"},
      {";all; comment", ""},
      {"a;b;c", "a"},
  };
  for (const Case& c : cases) {
    std::string t = c.in;
    CutComment(t);
    EXPECT_EQ(t, c.out) << "'" << c.in << "'";
  }
}

TEST(TextCutTest, KeepsTheFirstCharactersUpToCapacity) {
  std::string t(300, 'x');
  CutTo(t);
  EXPECT_EQ(t.size(), kTextCapacity);
  t = "abcdef";
  CutTo(t, 3);
  EXPECT_EQ(t, "abc");
  // A capacity above the size must leave the text alone; an unconditional resize would fill it up
  // with NUL bytes.
  CutTo(t, 10);
  EXPECT_EQ(t, "abc");
  EXPECT_EQ(CutCopy("abcdef", 4), "abcd");
  EXPECT_EQ(CutCopy("ab", 4), "ab");
}

TEST(TextPadTest, SpacesAndPadRight) {
  EXPECT_EQ(Spaces(0), "");
  EXPECT_EQ(Spaces(3), "   ");
  EXPECT_EQ(PadRight("ab", 5), "ab   ");
  EXPECT_EQ(PadRight("abcdef", 3), "abcdef");
  EXPECT_EQ(PadRight("abc", 3), "abc");
  EXPECT_EQ(PadRight("", 2), "  ");
}

TEST(TextCaseTest, ChangesOnlyAsciiLetters) {
  // Bytes above 127 (here Latin-1 and CP437 letters) and punctuation stay.
  const std::string mixed = "az AZ @[`{ \x84\xE4\xC4\x8E 09";
  // The characters @ [ ` { lie directly outside the ranges A-Z and a-z, so a bound that is off by
  // one would change them.
  EXPECT_EQ(UpCaseCopy(mixed), "AZ AZ @[`{ \x84\xE4\xC4\x8E 09");
  std::string lower = mixed;
  LowCaseInPlace(lower);
  EXPECT_EQ(lower, "az az @[`{ \x84\xE4\xC4\x8E 09");
  std::string upper = mixed;
  UpCaseInPlace(upper);
  EXPECT_EQ(upper, UpCaseCopy(mixed));
  EXPECT_EQ(mixed, "az AZ @[`{ \x84\xE4\xC4\x8E 09");  // the copy left it alone
  EXPECT_EQ(UpCaseChar('\xE4'), '\xE4');
  EXPECT_EQ(LowCaseChar('\xC4'), '\xC4');
}

TEST(TextProperCaseTest, CapitalisesFirstAndAfterDelimiters) {
  const std::string area_delimiters = ":.\\-0123456789 ";
  struct Case {
    std::string in, delimiters, out;
  };
  // Digits are among the area delimiters, so the x after 2 and the s after 1 become capitals. With
  // no delimiters only the first character is raised.
  const Case cases[] = {
      {"MY AREA-NAME2x", area_delimiters, "My Area-Name2X"},
      {"c:\\files\\new.area", area_delimiters, "C:\\Files\\New.Area"},
      {"", area_delimiters, ""},
      {"ABC DEF", "", "Abc def"},
      {"  two", " ", "  Two"},
      {"x\xE4y", "\xE4", "X\xE4Y"},  // a high byte as delimiter still works
      {"1st", area_delimiters, "1St"},
  };
  for (const Case& c : cases) {
    std::string t = c.in;
    ProperCase(t, c.delimiters);
    EXPECT_EQ(t, c.out) << "'" << c.in << "' with '" << c.delimiters << "'";
  }
}

TEST(TextWordTest, PositionAndExtraction) {
  const CharSet space(" ");
  const CharSet space_comma(" ,");
  struct Case {
    std::size_t n;
    std::string text;
    const CharSet* delimiters;
    std::size_t position;
    std::string word;
  };
  // Positions count from 1: in "  one   two  " the t has index 8, which gives 9. Trailing
  // delimiters start no further word, and word 0 gives 0 without any scan.
  const Case cases[] = {
      {2, "  one   two  ", &space, 9, "two"},
      {1, "  one   two  ", &space, 3, "one"},
      {3, "  one   two  ", &space, 0, ""},
      {0, "  one   two  ", &space, 0, ""},
      {1, "", &space, 0, ""},
      {1, "    ", &space, 0, ""},
      {1, "single", &space, 1, "single"},
      {2, "a,, b", &space_comma, 5, "b"},
      {3, "a,, b,c", &space_comma, 7, "c"},
      {2, "tab\tword next", &space, 10, "next"},  // tab is no delimiter here
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WordPosition(c.n, c.text, *c.delimiters), c.position)
        << "word " << c.n << " of '" << c.text << "'";
    EXPECT_EQ(ExtractWord(c.n, c.text, *c.delimiters), c.word)
        << "word " << c.n << " of '" << c.text << "'";
  }
}

TEST(TextReplaceAllTest, ReplacesFromTheStartEachTime) {
  struct Case {
    std::string text, pattern, replacement;
    std::size_t capacity;
    std::string out;
  };
  // In the "aab" row the first hit at index 1 leaves "ab", which matches again and leaves "b".
  // With capacity 4, "aXYZc" loses its last character.
  const Case cases[] = {
      {"a-b-c", "-", "+", 255, "a+b+c"},
      {"abc", "x", "y", 255, "abc"},
      {"abc", "", "y", 255, "abc"},
      // A single left-to-right pass would leave "ab"; every search restarts.
      {"aab", "ab", "b", 255, "b"},
      {"abc", "b", "XYZ", 4, "aXYZ"},
      {"abc", "b", "", 255, "ac"},
      {"Case", "case", "x", 255, "Case"},  // exact comparison
  };
  for (const Case& c : cases) {
    std::string t = c.text;
    ReplaceAll(t, c.capacity, c.pattern, c.replacement);
    EXPECT_EQ(t, c.out) << "'" << c.text << "' '" << c.pattern << "' -> '" << c.replacement << "'";
  }
}

TEST(TextReplaceAllTest, StopsAfter255Replacements) {
  // Each replacement brings the pattern back; with room to spare only the
  // limit ends the loop.
  std::string t = "a";
  // Every round puts one x in front of the a, so 255 rounds give 256 characters, well inside the
  // capacity of 1000.
  ReplaceAll(t, 1000, "a", "xa");
  EXPECT_EQ(t, std::string(255, 'x') + "a");

  t = "a";
  // Here the capacity holds the size: 254 rounds grow the text to 255, and the last round makes
  // 256, which is cut back.
  ReplaceAll(t, 255, "a", "aa");
  EXPECT_EQ(t, std::string(255, 'a'));
}

TEST(TextReplaceAllNoCaseTest, FindsRegardlessOfCase) {
  struct Case {
    std::string text, pattern, replacement;
    std::string out;
  };
  // Hits are found in an upper-cased copy and applied to the text at the same index, so both must
  // take each replacement to keep later hits aligned, as in the rows with two matches.
  const Case cases[] = {
      {"Date: @datestr", "@DateStr", "Mon 01 Jan 2001", "Date: Mon 01 Jan 2001"},
      {"Hello WORLD world", "world", "Earth", "Hello Earth Earth"},
      {"@TIME @time", "@Time", "12:00", "12:00 12:00"},
      {"abc", "", "x", "abc"},
      {"\xE4\xC4", "\xC4", "x", "\xE4x"},  // high bytes compare exactly
  };
  for (const Case& c : cases) {
    std::string t = c.text;
    ReplaceAllNoCase(t, 255, c.pattern, c.replacement);
    EXPECT_EQ(t, c.out) << "'" << c.text << "' '" << c.pattern << "'";
  }
}

TEST(TextReplaceAllNoCaseTest, LowerCaseReplacementIsNotFoundAgain) {
  std::string t = "x";
  // The search copy becomes "xx" after one round, and the upper-cased pattern "X" no longer occurs
  // in it.
  ReplaceAllNoCase(t, 1000, "X", "xx");
  EXPECT_EQ(t, "xx");

  // An upper-case replacement holding the pattern is found again, up to 255.
  t = "x";
  ReplaceAllNoCase(t, 1000, "x", "XX");
  // The search copy is held to 255 characters, but the text has room for 1000 and gains one X in
  // each of 255 rounds.
  EXPECT_EQ(t, std::string(256, 'X'));
}

TEST(TextReplaceAllNoCaseTest, TextKeptToItsCapacity) {
  std::string t = "ab@Xcd";
  // The full result "ab12345cd" is cut to six characters, which drops the end of the replacement
  // as well as the tail.
  ReplaceAllNoCase(t, 6, "@x", "12345");
  EXPECT_EQ(t, "ab1234");
}

TEST(TextRemoveTest, RemoveCharsSetAndReverse) {
  EXPECT_EQ(RemoveChars("a-b_c-d", "-_"), "abcd");
  EXPECT_EQ(RemoveChars("abc", ""), "abc");
  CharSet controls;
  controls.AddRange(0, 31);
  // The literal is split because b is a hex digit and would otherwise be read as part of the \x01
  // escape.
  EXPECT_EQ(RemoveCharSet("a\x01"
                          "b\tc\x1F",
                          controls),
            "abc");
  EXPECT_EQ(RemoveCharSet("", controls), "");
  EXPECT_EQ(Reverse("abc"), "cba");
  EXPECT_EQ(Reverse(""), "");
}

TEST(TextSplitAtWidthTest, CutsAtWordBoundaries) {
  struct Case {
    std::string text;
    std::size_t width;
    bool pad;
    std::string head, rest;
  };
  // For "hello world foo" at width 8 the break search runs on to the space at 12, steps back to
  // 11, finds that too wide and falls back to 5. "helloworld" has no earlier space, so it is cut
  // at 8. Leading spaces can leave an empty head, and a text that fits keeps its trailing spaces.
  const Case cases[] = {
      {"hello world foo", 8, false, "hello", "world foo"},
      {"hello world foo", 8, true, "hello   ", "world foo"},
      {"helloworld foo", 8, false, "hellowor", "ld foo"},
      {"fits  ", 8, false, "fits  ", ""},
      {"fits  ", 8, true, "fits    ", ""},
      {"   abc def", 4, false, "", "abc def"},
      {"hello world", 5, false, "hello", "world"},
      {"hello   world", 6, false, "hello", "world"},
      {"ab cd ef gh", 7, false, "ab cd", "ef gh"},
      {"abc      ", 5, false, "abc", ""},
      {"", 5, false, "", ""},
      {"", 3, true, "   ", ""},
      {"tab\tword next", 8, false, "tab\tword", "next"},
      {"ab cd", 0, false, "", "ab cd"},
      {"x  ab", 3, false, "x", "ab"},
  };
  for (const Case& c : cases) {
    // Both outputs start non-empty, so a row expecting an empty result fails if SplitAtWidth
    // leaves one unassigned.
    std::string head = "old", rest = "old";
    SplitAtWidth(c.text, &head, &rest, c.width, c.pad);
    EXPECT_EQ(head, c.head) << "'" << c.text << "' width " << c.width << " pad " << c.pad;
    EXPECT_EQ(rest, c.rest) << "'" << c.text << "' width " << c.width << " pad " << c.pad;
  }
}

TEST(TextSplitAtWidthTest, CuttingTheRestAgainGivesLines) {
  std::string rest = "the quick brown fox jumps over the lazy dog";
  std::vector<std::string> lines;
  std::string head;
  // The bound of 20 lines ends the loop even if a split stops consuming text, so such a failure
  // shows up as a wrong list instead of a hang.
  while (!rest.empty() && lines.size() < 20) {
    SplitAtWidth(rest, &head, &rest, 10, false);  // rest read and written at once
    lines.push_back(head);
  }
  // "jumps over" fills the width of 10 exactly. "the lazy dog" has 12 characters, so it breaks
  // after "lazy".
  const std::vector<std::string> expected = {"the quick", "brown fox", "jumps over", "the lazy",
                                             "dog"};
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace orvane
