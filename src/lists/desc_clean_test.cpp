#include "lists/desc_clean.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lists/descriptions.h"
#include "support/test_run.h"

namespace orvane {
namespace {

using testing::TestRun;

TEST(DescCharSetsTest, MembersAreThoseOfTheDosCodePage) {
  int graphic = 0;
  int letters = 0;
  for (int c = 0; c < 256; ++c) {
    if (GraphicChars().Contains(static_cast<unsigned char>(c))) ++graphic;
    if (LetterChars().Contains(static_cast<unsigned char>(c))) ++letters;
  }
  EXPECT_EQ(graphic, 95);
  EXPECT_EQ(letters, 116);
  for (int c : {0, 31, 124, 176, 223, 242, 255}) EXPECT_TRUE(GraphicChars().Contains(c)) << c;
  for (int c : {32, 123, 125, 175, 224, 241}) EXPECT_FALSE(GraphicChars().Contains(c)) << c;
  for (int c : {65, 90, 97, 122, 128, 175, 224, 239}) EXPECT_TRUE(LetterChars().Contains(c)) << c;
  for (int c : {64, 91, 96, 123, 127, 176, 223, 240}) EXPECT_FALSE(LetterChars().Contains(c)) << c;
}

TEST(DescCutRunsTest, RemovesRunsOfEachRunCharacterInTurn) {
  struct Row {
    std::string in, out;
  };
  const std::vector<Row> rows = {
      {"", ""},
      {"a-b", "a-b"},
      {"a--b", "ab"},
      {"a -- b", "a  b"},
      {"a---b", "ab"},
      // Neighbours are those before the pass: "**" goes, the dashes that
      // then meet stay until a second pass.
      {"-**-", "--"},
      {"x=-=y", "x=-=y"},
      {"==--==", ""},
      {"x->>y", "x-y"},
      {"--==**>>__<<++##%%~~!!@@$$^^&&::", ""},
      {"..  ..", "..  .."},
      {"a-*-b", "a-*-b"},
  };
  for (const Row& row : rows) EXPECT_EQ(CutRuns(row.in), row.out) << "input: " << row.in;
  EXPECT_EQ(CutRuns(CutRuns("-**-")), "");
}

TEST(DescSqueezeSpacesTest, OnlySpacesCount) {
  EXPECT_EQ(SqueezeSpaces("  a   b  "), "a b");
  EXPECT_EQ(SqueezeSpaces("   "), "");
  EXPECT_EQ(SqueezeSpaces(""), "");
  EXPECT_EQ(SqueezeSpaces("\ta  \t b\t"), "\ta \t b\t");
}

TEST(DescHasLetterTest, LettersOfTheCodePage) {
  EXPECT_FALSE(HasLetter(""));
  EXPECT_FALSE(HasLetter("1234 -=!"));
  EXPECT_FALSE(HasLetter("\xB0\xF0"));
  EXPECT_TRUE(HasLetter("12a"));
  EXPECT_TRUE(HasLetter("\x82"));  // e acute
  EXPECT_TRUE(HasLetter("\xE0"));  // alpha
}

TEST(DescMatchesCutLineTest, CaseExactSubstring) {
  Settings settings;
  settings.cutlines = {"Visit us", "BBS"};
  EXPECT_TRUE(MatchesCutLine(settings, "Please Visit us at"));
  EXPECT_TRUE(MatchesCutLine(settings, "xBBSx"));
  EXPECT_FALSE(MatchesCutLine(settings, "please visit us"));
  EXPECT_FALSE(MatchesCutLine(settings, "bbs"));
  EXPECT_FALSE(MatchesCutLine(Settings{}, "anything"));
}

struct CleanRow {
  const char* name;
  CutGraph cutgraph;
  std::set<std::string> cutlines;
  std::string in;
  std::string out;
};

CutGraph Graph(bool desc, bool diz, bool spc, bool notxt) {
  CutGraph g;
  g.desc = desc;
  g.diz = diz;
  g.spc = spc;
  g.notxt = notxt;
  return g;
}

std::vector<CleanRow> CleanRows() {
  const CutGraph none;
  return {
      {"blank lines at the start go", none, {}, "\r\n  \r\n\tA\r\nB\r\n", "\tA\r\nB\r\n"},
      {"one blank line between paragraphs stays, further ones go",
       none,
       {},
       "A\r\n\r\n \r\n\r\nB\r\n",
       "A\r\n\r\nB\r\n"},
      {"a blank last line goes", none, {}, "A\r\n \r\n", "A\r\n"},
      {"of two blank lines at the end the first stays", none, {}, "A\r\n\r\n\r\n", "A\r\n\r\n"},
      {"blank lines only come out empty", none, {}, "\r\n \r\n\t\r\n", ""},
      {"a blank line after a dropped first line stays",
       none,
       {"CUT"},
       "CUT me\r\n\r\nA\r\n",
       "\r\nA\r\n"},
      {"cut lines are case exact",
       none,
       {"Visit"},
       "visit us\r\nVisit us\r\nok\r\n",
       "visit us\r\nok\r\n"},
      {"SPC drops every blank line",
       Graph(false, false, true, false),
       {},
       "\r\nA\r\n\r\n\r\nB\r\n  \r\n",
       "A\r\nB\r\n"},
      {"NOTXT drops lines without a letter, blank ones too",
       Graph(false, false, false, true),
       {},
       "A\r\n----\r\n\r\n1234\r\nB\r\n",
       "A\r\nB\r\n"},
      {"DIZ removes graphics, cuts runs once and squeezes spaces",
       Graph(false, true, false, false),
       {},
       "\xC9\xCD\xCD\xBB Foo  --  bar |\r\n-**-\r\n",
       "Foo bar\r\n--\r\n"},
      {"a line that DIZ leaves blank counts as blank",
       Graph(false, true, false, false),
       {},
       "\xCD\xCD\xCD\r\nText\r\n",
       "Text\r\n"},
      {"without DIZ a kept line keeps its blanks", none, {}, "  Foo  \r\n", "  Foo  \r\n"},
      {"NOTXT looks at the line before DIZ cleaning",
       Graph(false, true, false, true),
       {},
       "\xB0\xB0 12\r\nA \xB0\r\n",
       "A\r\n"},
      {"LF line ends of a Unix packer", none, {}, "A\n\n\nB\n", "A\r\n\r\nB\r\n"},
      {"lone CR line ends", none, {}, "A\rB", "A\r\nB\r\n"},
      {"DESC alone leaves the file as it is",
       Graph(true, false, false, false),
       {},
       "-**-\r\n",
       "-**-\r\n"},
      {"a line over 255 characters is cut",
       none,
       {},
       std::string(300, 'x') + "\r\n",
       std::string(255, 'x') + "\r\n"},
  };
}

// The lines of a text as a TIC or a file gives them: CR LF, lone CR, lone LF.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.push_back(line);
      line.clear();
    } else {
      line.push_back(text[i]);
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

TEST(CleanDescFileTest, EveryStepInItsOrder) {
  for (const CleanRow& row : CleanRows()) {
    TestRun t;
    t.settings.cutgraph = row.cutgraph;
    t.settings.cutlines = row.cutlines;
    std::string path = t.dir.Write("TEMP/FILE_ID.DIZ", row.in);
    CleanDescFile(t.host, t.temp_names, t.settings, path);
    EXPECT_EQ(t.dir.Read("TEMP/FILE_ID.DIZ"), row.out) << row.name;
    EXPECT_EQ(t.Names("TEMP"), std::vector<std::string>{"FILE_ID.DIZ"}) << row.name;
  }
}

// LDESC lines are cleaned before they are written: the file, the console
// and the log come out as when the raw lines are written and the file is
// cleaned, and no temporary file is made on the way.
TEST(CleanDescFileTest, LongDescriptionCleanedBeforeWritingGivesTheSameFile) {
  std::vector<CleanRow> rows = CleanRows();
  // A value that a file would read back as two lines takes the way through
  // the file.
  rows.push_back({"a Ctrl-Z inside a value",
                  CutGraph{},
                  {},
                  "A\x1a"
                  "B\r\nC\r\n",
                  ""});
  for (const CleanRow& row : rows) {
    std::vector<std::string> lines = SplitLines(row.in);
    TestRun through_file;
    through_file.settings.cutgraph = row.cutgraph;
    through_file.settings.cutlines = row.cutlines;
    std::string raw;
    for (const std::string& line : lines) raw += line + "\r\n";
    std::string path = through_file.dir.Write("TEMP/FILE_ID.DIZ", raw);
    CleanDescFile(through_file.host, through_file.temp_names, through_file.settings, path);
    ShowDescFile(through_file.host, through_file.reporter, path);

    TestRun in_memory;
    in_memory.settings.cutgraph = row.cutgraph;
    in_memory.settings.cutlines = row.cutlines;
    KeywordList tic;
    for (const std::string& line : lines) tic.AddLine("LDESC", line);
    in_memory.Sources().WriteLongDescription(tic);
    EXPECT_EQ(in_memory.dir.Read("TEMP/FILE_ID.DIZ"), through_file.dir.Read("TEMP/FILE_ID.DIZ"))
        << row.name;
    EXPECT_EQ(in_memory.TakeConsole(), through_file.TakeConsole()) << row.name;
    EXPECT_EQ(in_memory.log, through_file.log) << row.name;
    EXPECT_EQ(in_memory.Names("TEMP"), std::vector<std::string>{"FILE_ID.DIZ"}) << row.name;
    if (row.in.find('\x1a') == std::string::npos) {
      EXPECT_EQ(in_memory.dir.Read("TEMP/FILE_ID.DIZ"), row.out) << row.name;
      // Written once: no temporary file was created.
      EXPECT_EQ(in_memory.host.calls(FaultHost::kOpen), 1) << row.name;
    }
  }
}

TEST(CleanDescFileTest, ArchiversLowerCaseFileIsCleanedInPlace) {
  TestRun t;
  t.dir.Write("TEMP/file_id.diz", "\r\nA\n");
  CleanDescFile(t.host, t.temp_names, t.settings, DescFilePath(t.settings));
  EXPECT_EQ(t.Names("TEMP"), std::vector<std::string>{"file_id.diz"});
  EXPECT_EQ(t.dir.Read("TEMP/file_id.diz"), "A\r\n");
}

TEST(CleanDescFileTest, UncreatableTemporaryFileLeavesTheFileUncleaned) {
  TestRun t;
  std::string path = t.dir.Write("TEMP/FILE_ID.DIZ", "\r\nA\n");
  // The first open reads the description file, the second creates the
  // temporary file.
  t.host.FailNth(FaultHost::kOpen, 2, kDosAccessDenied);
  CleanDescFile(t.host, t.temp_names, t.settings, path);
  EXPECT_EQ(t.dir.Read("TEMP/FILE_ID.DIZ"), "\r\nA\n");
  EXPECT_EQ(t.Names("TEMP"), std::vector<std::string>{"FILE_ID.DIZ"});
}

TEST(CleanDescFileTest, FailedReplacementKeepsTheOldFileAndDropsTheTemporary) {
  TestRun t;
  std::string path = t.dir.Write("TEMP/FILE_ID.DIZ", "\r\nA\n");
  t.host.FailNth(FaultHost::kRenameReplacing, 1, kDosAccessDenied);
  CleanDescFile(t.host, t.temp_names, t.settings, path);
  EXPECT_EQ(t.dir.Read("TEMP/FILE_ID.DIZ"), "\r\nA\n");
  EXPECT_EQ(t.Names("TEMP"), std::vector<std::string>{"FILE_ID.DIZ"});
}

TEST(CleanDescFileTest, MissingFileChangesNothing) {
  TestRun t;
  CleanDescFile(t.host, t.temp_names, t.settings, DescFilePath(t.settings));
  EXPECT_TRUE(t.Names("TEMP").empty());
}

}  // namespace
}  // namespace orvane
