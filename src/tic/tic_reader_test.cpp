/*
 * Runs ReadTic on files written to a scratch directory, through the POSIX host, and checks the
 * entries it leaves in a KeywordList. A table of small contents covers the line rules one file at
 * a time; separate tests cover repeated keywords, a missing file, the size limit and a name stored
 * in another case. A fresh list goes into each call, because ReadTic adds to the list it is given
 * and does not empty it first.
 */
#include "tic/tic_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/posix_host.h"
#include "support/scratch_dir.h"

namespace orvane {
namespace {

using testing::ScratchDir;
using Entries = std::vector<std::pair<std::string, std::string>>;

struct TicCase {
  const char* name;
  std::string content;
  Entries expected;  // in list order: by keyword, then file order
};

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

// The cuts follow from keyword length plus one. In "ldesc    word" the keyword takes 5 characters
// and its separator 1, so 3 of the 4 blanks stay in the value. The 30-character word keeps A to Y
// as its keyword; the erase of 26 characters takes the Z as well, and "1234 value" is left. In the
// very long line "Desc " uses 5 of the 1024 characters, which leaves 1019 for the value.
std::vector<TicCase> Cases() {
  return {
      {"blank lines only", "\r\n   \r\n\t \r\n", {}},
      // TICs have no comments: a ";" is text, in DESC and LDESC alike.
      {"semicolon is text of a description",
       "Desc Sysop tools v1.02; bugfix release\r\n",
       {{"DESC", "Sysop tools v1.02; bugfix release"}}},
      {"a line starting with a semicolon is a keyword line",
       "; not a comment\r\n",
       {{";", "not a comment"}}},
      {"ldesc keeps all but its separator", "ldesc    word\r\n", {{"LDESC", "   word"}}},
      {"ldesc keeps its semicolons, loses trailing blanks",
       "LDesc \t x ;c;  \r\n",
       {{"LDESC", "\t x ;c;"}}},
      {"keyword alone has an empty value", "DESC\r\n", {{"DESC", ""}}},
      {"keyword case does not matter",
       "dEsC one\r\nFile A.ZIP\r\nfile b.zip\r\n",
       {{"DESC", "one"}, {"FILE", "A.ZIP"}, {"FILE", "b.zip"}}},
      {"tab separates and blanks around the value go",
       "\t Area\t  NODELIST  \r\n",
       {{"AREA", "NODELIST"}}},
      {"long first word cut to 25, value 26 in",
       "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234 value\r\n",
       {{"ABCDEFGHIJKLMNOPQRSTUVWXY", "1234 value"}}},
      {"a name longer than the host takes is read whole",
       "File " + Repeat('n', 300) + "\r\nArea A\r\n",
       {{"AREA", "A"}, {"FILE", Repeat('n', 300)}}},
      {"a very long line keeps 1024 characters, the rest skipped",
       "Desc " + Repeat('x', 2000) + "\r\nFile A.ZIP\r\n",
       {{"DESC", Repeat('x', 1019)}, {"FILE", "A.ZIP"}}},
      {"LF only", "Area FOO\nFile A.ZIP\n", {{"AREA", "FOO"}, {"FILE", "A.ZIP"}}},
      {"CR only", "Area FOO\rFile A.ZIP\r", {{"AREA", "FOO"}, {"FILE", "A.ZIP"}}},
      {"mixed line ends and no last line end",
       "Area FOO\r\n\nFile A.ZIP\rCrc 1234",
       {{"AREA", "FOO"}, {"CRC", "1234"}, {"FILE", "A.ZIP"}}},
      {"Ctrl-Z ends the file",
       "Area FOO\r\nFile A.Z\x1AIP\r\nDesc gone\r\n",
       {{"AREA", "FOO"}, {"FILE", "A.Z"}}},
      {"keywords nobody uses are kept",
       "To Sysop, 2:5020/1\r\nPw secret\r\nSize 1024\r\nPath 2:5020/1 1700000000\r\n"
       "Seenby 2:5020/2\r\nCreated by hand\r\n",
       {{"CREATED", "by hand"},
        {"PATH", "2:5020/1 1700000000"},
        {"PW", "secret"},
        {"SEENBY", "2:5020/2"},
        {"SIZE", "1024"},
        {"TO", "Sysop, 2:5020/1"}}},
  };
}

TEST(TicReaderTest, LineRules) {
  ScratchDir dir;
  std::unique_ptr<Host> host = MakePosixHost();
  for (const TicCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    std::string path = dir.Write("CASE.TIC", c.content);
    KeywordList list;
    // A TicRead is true as soon as the file was opened; this says nothing of too_large or of the
    // proof. A failure here ends the whole test, while a mismatch below lets the next cases run.
    ASSERT_TRUE(ReadTic(*host, list, path));
    Entries got;
    for (const KeywordEntry& e : list.entries()) got.emplace_back(e.keyword, e.value);
    EXPECT_EQ(got, c.expected);
  }
}

// Entries of one keyword stay in the order of their lines, even with other keywords between them,
// and GetNthValue counts from 1. Of the two blanks in "LDESC  one" only the first is the
// separator, so the value is " one". The bare "Ldesc" still counts as a third entry, with an empty
// value.
TEST(TicReaderTest, RepeatedKeywordsKeepFileOrder) {
  ScratchDir dir;
  std::unique_ptr<Host> host = MakePosixHost();
  std::string path = dir.Write(
      "A.TIC", "File FIRST.ZIP\r\nLDESC  one\r\nFile SECOND.ZIP\r\nldesc two\r\nLdesc\r\n");
  KeywordList list;
  ASSERT_TRUE(ReadTic(*host, list, path));
  EXPECT_EQ(list.GetValue("FILE"), "FIRST.ZIP");
  EXPECT_EQ(list.CountOf("FILE"), 2);
  ASSERT_EQ(list.CountOf("LDESC"), 3);
  EXPECT_EQ(list.GetNthValue("LDESC", 1), " one");
  EXPECT_EQ(list.GetNthValue("LDESC", 2), "two");
  EXPECT_EQ(list.GetNthValue("LDESC", 3), "");
  EXPECT_TRUE(IsAbsent(list.GetValue("AREA")));
}

// The open fails before a line is read, so nothing reaches the list.
TEST(TicReaderTest, UnreadableFileGivesFalseAndNoEntries) {
  ScratchDir dir;
  std::unique_ptr<Host> host = MakePosixHost();
  KeywordList list;
  EXPECT_FALSE(ReadTic(*host, list, dir.Sub("MISSING.TIC")));
  EXPECT_TRUE(list.entries().empty());
}

// A TIC of kMaxTicSize bytes is read whole; one byte more makes it too
// large, and only the lines of its first kMaxTicSize bytes are read, the last
// of them cut where the limit falls.
TEST(TicReaderTest, TicsAboveOneMebibyteAreTooLarge) {
  ScratchDir dir;
  std::unique_ptr<Host> host = MakePosixHost();
  const std::string head = "File BIG.ZIP\r\n";
  const std::string line = "LDesc 123456789\r\n";  // 17 bytes
  // The 100 bytes held back leave room for the last line whatever the division drops. With 14
  // bytes of head, (1048576 - 14 - 100) / 17 gives 61674 lines.
  const std::size_t lines = (kMaxTicSize - head.size() - 100) / line.size();
  std::string text = head;
  for (std::size_t i = 0; i < lines; ++i) text += line;
  // What is missing up to the limit, here 104 bytes. "Desc " and the line end take 7 of them, so
  // the value is 97 characters long, well within the line capacity.
  const std::size_t fill = static_cast<std::size_t>(kMaxTicSize) - text.size();
  text += "Desc " + std::string(fill - 7, 'd') + "\r\n";
  ASSERT_EQ(text.size(), static_cast<std::size_t>(kMaxTicSize));
  const std::string desc(fill - 7, 'd');
  struct {
    const char* name;
    std::string content;
    bool too_large;
    std::string desc;
  } cases[] = {
      {"exactly the limit", text, false, desc},
      {"one byte more", text + "X", true, desc},
      {"a line across the limit", text.substr(0, text.size() - 2) + "dddd\r\n", true, desc + "dd"},
  };
  // In the last case the 2 bytes of the line end are replaced by 6, so the content is 4 bytes over
  // the limit. Two of the four added d's fall inside it and the other two are lost, hence the
  // expected desc + "dd".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir.Write("BIG.TIC", c.content);
    KeywordList list;
    TicRead read = ReadTic(*host, list, path);
    EXPECT_TRUE(read.opened);
    EXPECT_EQ(read.too_large, c.too_large);
    EXPECT_EQ(list.GetValue("FILE"), "BIG.ZIP");
    EXPECT_EQ(list.CountOf("LDESC"), static_cast<int>(lines));
    EXPECT_EQ(list.GetValue("DESC"), c.desc);
    // The "X" of the second case is the first byte past the limit and must not become a keyword.
    EXPECT_TRUE(IsAbsent(list.GetValue("X")));
  }
}

// The file is stored in lower case and asked for in upper case, so the open has to find it even
// where the file system tells case apart.
TEST(TicReaderTest, NameIsMatchedWithoutCase) {
  ScratchDir dir;
  std::unique_ptr<Host> host = MakePosixHost();
  dir.Write("node0001.tic", "Area NODES\r\n");
  KeywordList list;
  ASSERT_TRUE(ReadTic(*host, list, dir.Sub("NODE0001.TIC")));
  EXPECT_EQ(list.GetValue("AREA"), "NODES");
}

}  // namespace
}  // namespace orvane
