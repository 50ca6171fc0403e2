#include "config/config_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "platform/posix_host.h"
#include "support/fault_host.h"
#include "support/scratch_dir.h"
#include "util/runtime_error.h"

namespace orvane {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Keeps the list's own order, so expected entries have to be written sorted by keyword and not as
// they stand in the file.
Entries EntriesOf(const KeywordList& list) {
  Entries out;
  for (const KeywordEntry& e : list.entries()) out.emplace_back(e.keyword, e.value);
  return out;
}

class ConfigReaderTest : public ::testing::Test {
 protected:
  std::unique_ptr<Host> host_ = MakePosixHost();
  testing::ScratchDir dir_;

  // Each call overwrites main.cfg and fills a fresh list, so the cases of one test do not mix.
  Entries Read(std::string_view content) {
    std::string path = dir_.Write("main.cfg", content);
    KeywordList list;
    EXPECT_TRUE(ReadConfigFile(*host_, list, path));
    return EntriesOf(list);
  }
};

TEST_F(ConfigReaderTest, LineRules) {
  struct Case {
    const char* name;
    std::string text;
    Entries expected;
  };
  const std::string long_value(300, 'v');
  const Case cases[] = {
      {"comment after value",
       "inbound  C:\\FIDO\\IN ;incoming files\r\n",
       {{"INBOUND", "C:\\FIDO\\IN"}}},
      {"inner spacing kept", "Origin   My   Station  \r\n", {{"ORIGIN", "My   Station"}}},
      {"tabs are blanks", "\tlogname\t\tx.log\t\r\n", {{"LOGNAME", "x.log"}}},
      {"keyword only", "announce\r\n", {{"ANNOUNCE", ""}}},
      {"keyword and comment", "announce;yes\r\n", {{"ANNOUNCE", ""}}},
      {"comment line", ";inbound x\r\n", {}},
      {"blank lines", "\r\n   \r\n\t \t\r\n", {}},
      {"no semicolon in a value", "origin Hub ; Node\r\n", {{"ORIGIN", "Hub"}}},
      {"keyword cut to 25", std::string(30, 'k') + " v\r\n", {{std::string(25, 'K'), "v"}}},
      {"a long value is read whole",
       "x " + long_value + "\r\ny 2\r\n",
       {{"X", long_value}, {"Y", "2"}}},
      {"a long line is read whole",
       "x " + std::string(5000, 'w') + "\r\ny 2\r\n",
       {{"X", std::string(5000, 'w')}, {"Y", "2"}}},
      {"a byte-order mark is skipped", "\xEF\xBB\xBFinbound in\r\n", {{"INBOUND", "in"}}},
      {"last line without end", "a 1\r\nb 2", {{"A", "1"}, {"B", "2"}}},
      {"lone CR and lone LF end lines", "a 1\rb 2\nc 3\r\n", {{"A", "1"}, {"B", "2"}, {"C", "3"}}},
      {"Ctrl-Z ends the text", "a 1\r\nb 2\x1A\r\nc 3\r\n", {{"A", "1"}, {"B", "2"}}},
      {"repeated keyword in file order",
       "cutlines b\r\ncutlines a\r\n",
       {{"CUTLINES", "b"}, {"CUTLINES", "a"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Read(c.text), c.expected);
  }
}

// The entry added beforehand shows that a failed call leaves the list as it was. An empty path is
// refused before the host is asked for anything.
TEST_F(ConfigReaderTest, MissingFileIsFalseAndAddsNothing) {
  KeywordList list;
  list.AddLine("kept", "1");
  EXPECT_FALSE(ReadConfigFile(*host_, list, dir_.Sub("absent.cfg")));
  EXPECT_FALSE(ReadConfigFile(*host_, list, ""));
  EXPECT_EQ(EntriesOf(list), (Entries{{"KEPT", "1"}}));
}

TEST_F(ConfigReaderTest, IncludeReadsInPlace) {
  std::string sub = dir_.Write("sub.cfg", "cutlines two\r\nextra yes\r\n");
  // Only the place of "two" between "one" and "three" proves reading in place; EXTRA sorts last
  // wherever it was read. The odd spelling works because the keyword is put in upper case before
  // it is compared.
  Entries got = Read("cutlines one\r\nInClUdE " + sub + " ; more\r\ncutlines three\r\n");
  EXPECT_EQ(
      got,
      (Entries{{"CUTLINES", "one"}, {"CUTLINES", "two"}, {"CUTLINES", "three"}, {"EXTRA", "yes"}}));
}

// Four includes fail in turn: an absent file, no value, a value that is all comment, and a
// directory. The outer file ignores the result and reads on, so "a 2" still arrives.
TEST_F(ConfigReaderTest, IncludeThatCannotBeReadAddsNothing) {
  Entries got = Read("a 1\r\ninclude " + dir_.Sub("nowhere.cfg") +
                     "\r\nINCLUDE\r\ninclude ;empty\r\ninclude " + dir_.Sub("") + "\r\na 2\r\n");
  EXPECT_EQ(got, (Entries{{"A", "1"}, {"A", "2"}}));
}

TEST_F(ConfigReaderTest, IncludeThatClosesACircleAddsNothing) {
  std::string a = dir_.Sub("a.cfg");
  std::string b = dir_.Sub("b.cfg");
  dir_.Write("a.cfg", "fromA x\r\ninclude " + b + "\r\nafterA x\r\n");
  dir_.Write("b.cfg", "fromB y\r\ninclude " + a + "\r\ninclude B.CFG\r\nafterB y\r\n");
  std::string before = host_->CurrentDir();
  // The relative B.CFG in b.cfg is looked up from the current directory, so that has to be the
  // scratch directory.
  ASSERT_EQ(host_->ChangeDir(dir_.path().string()), kDosOk);
  KeywordList list;
  bool read = ReadConfigFile(*host_, list, a);
  // Restored before the assertion, because a failing ASSERT leaves the test at once and later
  // tests would run in the wrong directory.
  host_->ChangeDir(before);
  ASSERT_TRUE(read);
  // b.cfg names a.cfg by its full path and itself by a relative name in
  // other case: both are the files being read.
  EXPECT_EQ(EntriesOf(list),
            (Entries{{"AFTERA", "x"}, {"AFTERB", "y"}, {"FROMA", "x"}, {"FROMB", "y"}}));
}

TEST_F(ConfigReaderTest, FileThatIncludesItsCircleAgainAndAgainIsReadOnce) {
  // Found by fuzzing: with the depth limit alone this took 3^16 reads.
  dir_.Write("a.cfg", "a 1\r\ninclude b.cfg\r\ninclude b.cfg\r\ninclude b.cfg\r\n");
  // While b.cfg is read, a.cfg is still open above it, so all three includes here are refused.
  dir_.Write("b.cfg", "b 2\r\ninclude a.cfg\r\ninclude a.cfg\r\ninclude a.cfg\r\n");
  std::string before = host_->CurrentDir();
  ASSERT_EQ(host_->ChangeDir(dir_.path().string()), kDosOk);
  KeywordList list;
  bool read = ReadConfigFile(*host_, list, "a.cfg");
  host_->ChangeDir(before);
  ASSERT_TRUE(read);
  // A file included three times is read three times; the circle is not.
  EXPECT_EQ(list.CountOf("A"), 1);
  // A path leaves the list of open files when its file is closed, so a.cfg may include b.cfg
  // again. That makes four files read in all: a.cfg once and b.cfg three times.
  EXPECT_EQ(list.CountOf("B"), 3);
}

TEST_F(ConfigReaderTest, DeepChainStopsBelowSixteenIncludes) {
  // The files go on to level 20, so the chain ends by the depth limit and not for want of a file.
  for (int level = 0; level <= 20; ++level) {
    dir_.Write("level" + std::to_string(level) + ".cfg",
               "before " + std::to_string(level) + "\r\ninclude " +
                   dir_.Sub("level" + std::to_string(level + 1) + ".cfg") + "\r\nafter " +
                   std::to_string(level) + "\r\n");
  }
  KeywordList list;
  ASSERT_TRUE(ReadConfigFile(*host_, list, dir_.Sub("level0.cfg")));
  // An include is followed while at most 16 files are open. With levels 0 to 15 open level 16 is
  // still read; then 17 are open and level 17 is passed over.
  ASSERT_EQ(list.CountOf("before"), 17);
  ASSERT_EQ(list.CountOf("after"), 17);
  for (int level = 0; level <= 16; ++level) {
    EXPECT_EQ(list.GetNthValue("before", level + 1), std::to_string(level));
    // The innermost file closes first.
    EXPECT_EQ(list.GetNthValue("after", level + 1), std::to_string(16 - level));
  }
}

// Two files named inc.cfg tell the rules apart: "beside" would mean that the path was taken
// relative to the including file.
TEST_F(ConfigReaderTest, RelativeIncludeUsesCurrentDirectory) {
  dir_.Write("inc.cfg", "where current\r\n");
  dir_.Write("conf/inc.cfg", "where beside\r\n");
  std::string main = dir_.Write("conf/main.cfg", "include inc.cfg\r\n");
  std::string before = host_->CurrentDir();
  ASSERT_EQ(host_->ChangeDir(dir_.path().string()), kDosOk);
  KeywordList list;
  bool read = ReadConfigFile(*host_, list, main);
  host_->ChangeDir(before);
  ASSERT_TRUE(read);
  EXPECT_EQ(EntriesOf(list), (Entries{{"WHERE", "current"}}));
}

// An INCLUDE that cannot be opened is passed over, but a file that opens and then fails to read
// ends the run with the host's error code.
TEST_F(ConfigReaderTest, ReadErrorIsRuntimeError) {
  std::string sub = dir_.Write("sub.cfg", "b 2\r\n");
  std::string main = dir_.Write("main.cfg", "a 1\r\ninclude " + sub + "\r\n");
  FaultHost host(*host_);
  // The second read is the included file's first.
  host.FailNth(FaultHost::kRead, 2, kDosReadFault);
  KeywordList list;
  try {
    // The exception leaves both levels before their own Close calls are reached, so the closing
    // rests on the readers going out of scope.
    ReadConfigFile(host, list, main);
    ADD_FAILURE() << "no stop";
  } catch (const FatalStop& stop) {
    EXPECT_EQ(stop.kind(), FatalStop::Kind::kRuntimeError);
    EXPECT_EQ(stop.code(), kDosReadFault);
  }
  // Both files were closed on the way out.
  EXPECT_EQ(host.calls(FaultHost::kClose), host.calls(FaultHost::kOpen));
}

// Every line keeps the file (as it lies on disk) and the line it came from,
// an included file's lines their own; what the reading passes over is a
// warning at the INCLUDE, a line too long an error at its line, each in
// reading order.
TEST_F(ConfigReaderTest, LinesKeepTheirPlaceAndTheReadingSaysWhatItSkipped) {
  const std::string sub = dir_.Write("Sub.cfg", "b 2\r\n\r\nc 3\r\n");
  const std::string main =
      dir_.Write("main.cfg", "\xEF\xBB\xBF; a comment\r\na 1\r\ninclude " + dir_.Sub("SUB.CFG") +
                                 "\r\ninclude " + dir_.Sub("none.cfg") + "\r\ninclude\r\ninclude " +
                                 dir_.Sub("main.cfg") + "\r\nlong " +
                                 std::string(kMaxConfigLine, 'x') + "\r\nd 4\r\n");
  ConfigText text;
  ASSERT_TRUE(ReadConfigText(*host_, main, &text));
  struct Seen {
    std::string word, value, file;
    int line;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  for (const ConfigLine& line : text.lines) {
    seen.push_back({line.word, line.value, line.place.file, line.place.line});
  }
  EXPECT_EQ(seen,
            (std::vector<Seen>{
                {"a", "1", main, 2}, {"b", "2", sub, 1}, {"c", "3", sub, 3}, {"d", "4", main, 8}}));
  auto at = [&](int line) { return " (" + main + " line " + std::to_string(line) + ")"; };
  EXPECT_EQ(text.problems,
            (ConfigProblems{
                {Severity::kWarning,
                 "can not open INCLUDE file " + dir_.Sub("none.cfg") + ", skipped" + at(4), 3},
                {Severity::kWarning, "INCLUDE names no file, skipped" + at(5), 3},
                {Severity::kWarning,
                 "INCLUDE " + dir_.Sub("main.cfg") + " is a file being read, skipped" + at(6), 3},
                {Severity::kError, "line longer than 65536 characters" + at(7), 3},
            }));
  // A line of the limit itself is read whole.
  const std::string fits = dir_.Write("fits.cfg", "x " + std::string(kMaxConfigLine - 2, 'y'));
  ConfigText whole;
  ASSERT_TRUE(ReadConfigText(*host_, fits, &whole));
  ASSERT_EQ(whole.lines.size(), 1u);
  EXPECT_EQ(whole.lines[0].value.size(), kMaxConfigLine - 2);
  EXPECT_TRUE(whole.problems.empty());
}

TEST_F(ConfigReaderTest, PlacesFollowTheLinesOfEachKeyword) {
  const std::string main = dir_.Write("main.cfg", "link 1\r\nLINK 2\r\nother x\r\nlink 3\r\n");
  ConfigText text;
  ASSERT_TRUE(ReadConfigText(*host_, main, &text));
  const ConfigPlaces places(text);
  EXPECT_EQ(places.Of("link", 1), (LinePlace{main, 1}));
  EXPECT_EQ(places.Of("Link", 3), (LinePlace{main, 4}));
  EXPECT_EQ(places.Of("link", 4), LinePlace{});
  EXPECT_EQ(places.Of("absent"), LinePlace{});
  EXPECT_EQ(PlaceSuffix(places.Of("other")), " (" + main + " line 3)");
  EXPECT_EQ(PlaceSuffix(places.Of("absent")), "");
}

}  // namespace
}  // namespace orvane
