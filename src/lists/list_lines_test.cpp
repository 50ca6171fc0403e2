#include "lists/list_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane {
namespace {

const std::string k13(13, ' ');  // the default longdescstr

TEST(ListLinesTest, KeyOfUnderEachLongdescstr) {
  struct Row {
    const char* name;
    std::string longdescstr;
    std::string line;
    bool continues;
    std::string key;  // of a line that continues none
  };
  const std::vector<Row> rows = {
      {"an entry line", k13, "FOO.ZIP      desc", false, "FOO.ZIP"},
      {"13 blanks continue", k13, k13 + "more", true, ""},
      {"12 blanks do not", k13, std::string(12, ' ') + "x", false, ""},
      {"the key is the first 12 characters, trimmed", k13, "LONGNAME.ZIPx", false, "LONGNAME.ZIP"},
      {"a marker after blanks continues", " | ", "    | more", true, ""},
      {"a line without the marker is an entry line", " | ", k13 + "text", false, ""},
      {"an empty longdescstr: a description line continues", "", "second line", true, ""},
      {"an empty longdescstr: an entry line as written", "", "FOO.ZIP      a", false, "FOO.ZIP"},
      {"an empty longdescstr: a name alone", "", "BAR.ZIP", false, "BAR.ZIP"},
      {"an empty longdescstr: a long name", "", "sysop-tools-1.01.tar.gz t", false, "sysop-tools-"},
      {"an empty longdescstr: an indented line continues", "", " indented", true, ""},
  };
  for (const Row& row : rows) {
    const LineRule rule(row.longdescstr);
    LineKey key = KeyOf(rule, row.line);
    EXPECT_EQ(key.continues, row.continues) << row.name;
    if (!row.continues) {
      EXPECT_EQ(std::string(key.key), row.key) << row.name;
    }
  }
}

TEST(ListLinesTest, NameMatchOfShortAndLongNames) {
  const LineRule rule(k13);
  struct Row {
    const char* name;
    std::string file;
    std::string line;
    bool names;
  };
  const std::vector<Row> rows = {
      {"an 8.3 name by its key, upper-cased", "foo.zip", "FOO.ZIP      x", true},
      {"an 8.3 name is compared exactly", "FOO.ZIP", "foo.zip      x", false},
      {"one blank after a short name is no entry of it", "FOO.ZIP", "FOO.ZIP desc", false},
      {"a long name case-blind at the start", "Tools-1.0.tar.gz", "tools-1.0.TAR.GZ t", true},
      {"a long name is no entry of a longer one", "tools.tar.gz", "tools.tar.gz.sig s", false},
  };
  for (const Row& row : rows) {
    const NameMatch match(row.file);
    LineKey key = KeyOf(rule, row.line);
    EXPECT_EQ(match.Names(row.line, key.key), row.names) << row.name;
  }
}

// Lines as TextReader gives them, with their ends; the end after the last.
struct ScanRow {
  const char* name;
  std::vector<std::pair<std::string, LineEnd>> lines;
  LineEnd after_last;
  bool needs_rewrite;
};

TEST(ListLinesTest, ScanStopsAtTheFirstLineARemovalChanges) {
  const LineRule rule(k13);
  const NameMatch match("FOO.ZIP");
  const std::vector<ScanRow> rows = {
      {"plain lines without the name",
       {{"AAA.ZIP      a", LineEnd::kCrLf}, {k13 + "a2", LineEnd::kCrLf}},
       LineEnd::kNone,
       false},
      {"an empty list", {}, LineEnd::kNone, false},
      {"an entry of the name",
       {{"AAA.ZIP      a", LineEnd::kCrLf}, {"FOO.ZIP      f", LineEnd::kCrLf}},
       LineEnd::kNone,
       true},
      {"a lone LF", {{"AAA.ZIP      a", LineEnd::kLf}}, LineEnd::kNone, true},
      {"a lone CR", {{"AAA.ZIP      a", LineEnd::kCr}}, LineEnd::kNone, true},
      {"a last line without its end", {{"AAA.ZIP      a", LineEnd::kNone}}, LineEnd::kNone, true},
      {"a Ctrl-Z in a line", {{"AAA.ZIP      a", LineEnd::kCtrlZ}}, LineEnd::kNone, true},
      {"a Ctrl-Z after the last line", {{"AAA.ZIP      a", LineEnd::kCrLf}}, LineEnd::kCtrlZ, true},
      {"a continuation line that reads like the name",
       {{k13 + "FOO.ZIP", LineEnd::kCrLf}},
       LineEnd::kNone,
       false},
  };
  for (const ScanRow& row : rows) {
    ListScan scan(rule, match);
    bool more = true;
    for (const auto& [line, end] : row.lines) {
      if (!more) break;
      more = scan.Take(line, end);
    }
    if (more) scan.Finish(row.after_last);
    EXPECT_EQ(scan.needs_rewrite(), row.needs_rewrite) << row.name;
  }
}

TEST(ListLinesTest, ScanKnowsTheEntryLinesOfAListItLeavesAlone) {
  const LineRule rule(k13);
  const NameMatch match("FOO.ZIP");
  ListScan scan(rule, match);
  ASSERT_TRUE(scan.Take("AAA.ZIP      a", LineEnd::kCrLf));
  ASSERT_TRUE(scan.Take(k13 + "more", LineEnd::kCrLf));
  ASSERT_TRUE(scan.Take("sysop-tools-1.01.tar.gz Tools", LineEnd::kCrLf));
  scan.Finish(LineEnd::kNone);
  ASSERT_FALSE(scan.needs_rewrite());
  EXPECT_TRUE(NameMatch("AAA.ZIP").MayBeIn(scan.keys()));
  EXPECT_TRUE(NameMatch("SYSOP-TOOLS-1.01.tar.gz").MayBeIn(scan.keys()));
  EXPECT_FALSE(NameMatch("BBB.ZIP").MayBeIn(scan.keys()));
  EXPECT_FALSE(NameMatch("other-tools.tar.gz").MayBeIn(scan.keys()));
}

}  // namespace
}  // namespace orvane
