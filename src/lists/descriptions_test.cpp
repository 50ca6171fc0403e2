#include "lists/descriptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packers/packer_table.h"
#include "support/test_run.h"

namespace orvane {
namespace {

using testing::TestRun;

std::vector<std::string> Pieces(std::string_view line, std::size_t width) {
  return DescPieces(line, width);
}

TEST(DescPiecesTest, SplitsAtWordEndsUntilTheRestIsEmpty) {
  const std::string word70(70, 'w');
  EXPECT_EQ(Pieces("", 66), std::vector<std::string>{""});
  EXPECT_EQ(Pieces("   ", 66), std::vector<std::string>{"   "});
  EXPECT_EQ(Pieces(word70, 66), (std::vector<std::string>{std::string(66, 'w'), "wwww"}));
  EXPECT_EQ(Pieces(word70, 49),
            (std::vector<std::string>{std::string(49, 'w'), std::string(21, 'w')}));
  EXPECT_EQ(Pieces("aaa bbb ccc", 7), (std::vector<std::string>{"aaa bbb", "ccc"}));
  EXPECT_EQ(Pieces("aaa    bbb", 5), (std::vector<std::string>{"aaa", "bbb"}));
  EXPECT_EQ(
      Pieces(std::string(150, 'x'), 66),
      (std::vector<std::string>{std::string(66, 'x'), std::string(66, 'x'), std::string(18, 'x')}));
}

TEST(DescriptionFileTest, LongDescriptionIsWrittenCleanedAndShown) {
  TestRun t;
  KeywordList tic;
  const std::vector<std::string> lines = {"", "Line one", "", "", std::string(70, 'w'), ""};
  for (const std::string& line : lines) tic.AddLine("LDESC", line);
  tic.AddLine("DESC", "not used");
  t.Sources().WriteLongDescription(tic);
  EXPECT_EQ(t.dir.Read("TEMP/FILE_ID.DIZ"), "Line one\r\n\r\n" + std::string(70, 'w') + "\r\n");
  EXPECT_EQ(t.TakeConsole(),
            "Desc ..... Line one\n"
            "Desc ..... \n"
            "Desc ..... " +
                std::string(66, 'w') +
                "\n"
                "Desc ..... wwww\n");
  EXPECT_EQ(t.log, (std::vector<std::string>{"> Desc: Line one",
                                             "> Desc: ", "> Desc: " + std::string(49, 'w'),
                                             "> Desc: " + std::string(21, 'w')}));
}

TEST(DescriptionFileTest, UncreatableFileLeavesNoDescriptionFile) {
  TestRun t;
  t.settings.tempdir = t.Path("MISSING") + "/";
  KeywordList tic;
  tic.AddLine("LDESC", "text");
  t.Sources().WriteLongDescription(tic);
  EXPECT_FALSE(t.dir.Exists("MISSING"));
  EXPECT_EQ(t.TakeConsole(), "");
}

TEST(DescriptionFileTest, ArchiveDescriptionIsCleanedAndShown) {
  TestRun t;
  // An archiver of a Unix system: LF line ends, a blank last line.
  t.packers.Add(testing::TestZipPacker("printf 'Foo  bar\\n\\nBaz\\n\\n' > %pfile_id.diz"));
  std::string archive = t.dir.Write("IN/FOO.ZIP", "PK\x03\x04 rest");
  t.Sources().ExtractDescription(archive);
  EXPECT_EQ(t.dir.Read("TEMP/FILE_ID.DIZ"), "Foo  bar\r\n\r\nBaz\r\n");
  // The archiver's directory is gone.
  EXPECT_EQ(t.Names("TEMP"), std::vector<std::string>{"FILE_ID.DIZ"});
  EXPECT_EQ(t.TakeConsole(),
            "Arch ..... TESTZIP\n"
            "Desc ..... Foo  bar\n"
            "Desc ..... \n"
            "Desc ..... Baz\n");
}

TEST(DescriptionFileTest, AnnouncedAtWidth65) {
  TestRun t;
  std::string path =
      t.dir.Write("TEMP/FILE_ID.DIZ", "First\r\n\r\n" + std::string(70, 'w') + "\r\n");
  // Every piece of a file's line is announced, blank ones included.
  t.settings.cutgraph.spc = true;
  EXPECT_EQ(AnnouncedDescLines(ReadDescriptionFile(t.host, path), t.settings.cutgraph),
            (std::vector<std::string>{"First", "", std::string(65, 'w'), "wwwww"}));
}

struct TextRow {
  const char* name;
  CutGraph cutgraph;
  const char* desc;  // nullptr: no DESC line
  std::string text;
  std::string console;
};

CutGraph DescOnly() {
  CutGraph g;
  g.desc = true;
  return g;
}

TEST(DescriptionTextTest, DescIsCleanedUnderCutgraph) {
  const std::vector<TextRow> rows = {
      {"absent DESC", {}, nullptr, "No description", "Desc ..... No description\n"},
      {"empty DESC", {}, "", "No description", "Desc ..... No description\n"},
      {"kept as it is without DESC in cutgraph",
       {},
       "a  --  b",
       "a  --  b",
       "Desc ..... a  --  b\n"},
      {"words around dashes and spaces", DescOnly(), "Foo  ----  bar", "Foo bar",
       "Desc ..... Foo bar\n"},
      {"words joined by two dashes", DescOnly(), "foo--bar", "foobar", "Desc ..... foobar\n"},
      {"a single dash stays", DescOnly(), "foo-bar", "foo-bar", "Desc ..... foo-bar\n"},
      {"two passes of CutRuns empty a dash, two stars, a dash", DescOnly(), "-**-", "",
       "Desc ..... \n"},
      {"graphic characters go", DescOnly(),
       "\xB0\xB1"
       "Foo|bar\x07 \xFE",
       "Foobar", "Desc ..... Foobar\n"},
  };
  for (const TextRow& row : rows) {
    TestRun t;
    t.settings.cutgraph = row.cutgraph;
    KeywordList tic;
    if (row.desc != nullptr) tic.AddLine("DESC", row.desc);
    EXPECT_EQ(t.Sources().TicDescription(tic), row.text) << row.name;
    EXPECT_EQ(t.TakeConsole(), row.console) << row.name;
    EXPECT_EQ(t.log, std::vector<std::string>{"> Desc: " + row.text}) << row.name;
  }
}

TEST(DescriptionTextTest, LongDescIsCutTo255) {
  TestRun t;
  KeywordList tic;
  tic.AddLine("DESC", std::string(300, 'x'));
  EXPECT_EQ(t.Sources().TicDescription(tic), std::string(255, 'x'));
}

TEST(DescriptionTextTest, SpcAndNotxtSkipPiecesPerTarget) {
  TestRun t;
  t.settings.cutgraph.notxt = true;
  // At 66 the digits are a piece of their own; at 49 they share one with
  // the tail of the long word.
  const std::string text = std::string(60, 'a') + " 12345678";
  ShowDescText(t.reporter, t.settings.cutgraph, text);
  LogDescText(t.reporter, t.settings.cutgraph, text);
  EXPECT_EQ(t.TakeConsole(), "Desc ..... " + std::string(60, 'a') + "\n");
  EXPECT_EQ(t.log, (std::vector<std::string>{"> Desc: " + std::string(49, 'a'),
                                             "> Desc: " + std::string(11, 'a') + " 12345678"}));
  EXPECT_EQ(AnnouncedDescLines(Description::Text(text), t.settings.cutgraph),
            std::vector<std::string>{std::string(60, 'a')});

  TestRun s;
  s.settings.cutgraph.spc = true;
  ShowDescText(s.reporter, s.settings.cutgraph, "   ");
  LogDescText(s.reporter, s.settings.cutgraph, "   ");
  EXPECT_EQ(s.TakeConsole(), "");
  EXPECT_TRUE(s.log.empty());
  ShowDescText(s.reporter, s.settings.cutgraph, "");
  EXPECT_EQ(s.TakeConsole(), "");
}

}  // namespace
}  // namespace orvane
