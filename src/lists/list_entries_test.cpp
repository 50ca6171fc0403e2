#include "lists/list_entries.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/test_run.h"

namespace orvane {
namespace {

using testing::TestRun;

const std::string k13(13, ' ');

struct Entry {
  std::string name;
  std::vector<std::string> description;
  bool removable;
  friend bool operator==(const Entry&, const Entry&) = default;
  friend void PrintTo(const Entry& e, std::ostream* os) {
    *os << e.name << (e.removable ? " (removable)" : "") << ":";
    for (const std::string& line : e.description) *os << " [" << line << "]";
  }
};

std::vector<Entry> Read(TestRun& t, const std::string& longdescstr, const std::string& list) {
  const std::string path = t.dir.Write("AREA/FILES.BBS", list);
  std::vector<ListEntry> entries;
  EXPECT_TRUE(ReadListEntries(t.host, path, LineRule(longdescstr), &entries));
  std::vector<Entry> read;
  for (const ListEntry& e : entries) read.push_back({e.name, e.description, e.removable});
  return read;
}

TEST(ListEntriesTest, EntriesWithTheirContinuationLines) {
  const struct {
    const char* name;
    std::string longdescstr;
    std::string list;
    std::vector<Entry> entries;
  } rows[] = {
      {"entries as the program writes them",
       k13,
       "FOO.ZIP      Foo\r\n" + k13 + "second\r\n" + k13 + "  indented\r\n" + k13 +
           "\r\nLONGNAME.ZIP x\r\nALONE.TXT\r\n",
       {{"FOO.ZIP", {"Foo", "second", "  indented", ""}, true},
        {"LONGNAME.ZIP", {"x"}, true},
        {"ALONE.TXT", {""}, true}}},
      {"a long name and a name another tool wrote",
       k13,
       "sysop-tools-1.0.tar.gz The tools\r\nfoo.zip      lower case\r\nBAR.ZIP one blank\r\n",
       {{"sysop-tools-1.0.tar.gz", {"The tools"}, true},
        {"foo.zip", {"lower case"}, false},
        {"BAR.ZIP", {"one blank"}, false}}},
      {"lines that continue no entry",
       k13,
       k13 + "before any entry\r\n            stray line\r\n" + k13 +
           "its continuation\r\n"
           "A.ZIP        a\r\n",
       {{"A.ZIP", {"a"}, true}}},
      {"a marker",
       " | ",
       "A.ZIP        a\r\n    |  more\r\n|x\r\n",
       {{"A.ZIP", {"a", "more", "x"}, true}}},
      {"an empty longdescstr",
       "",
       "A.ZIP        a\r\nthe second line\r\nB.ZIP        b\r\n",
       {{"A.ZIP", {"a", "the second line"}, true}, {"B.ZIP", {"b"}, true}}},
      {"other line ends and a Ctrl-Z",
       k13,
       "A.ZIP        a\nB.ZIP        b\rC.ZIP        c\x1A"
       "D.ZIP        d\r\n",
       {{"A.ZIP", {"a"}, true}, {"B.ZIP", {"b"}, true}, {"C.ZIP", {"c"}, true}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TestRun t;
    EXPECT_EQ(Read(t, row.longdescstr, row.list), row.entries);
  }
}

TEST(ListEntriesTest, ALineIsReadWholeAndAMissingListIsNoList) {
  TestRun t;
  const std::string long_line(2000, 'x');
  EXPECT_EQ(Read(t, k13, "A.ZIP        " + long_line + "\r\n"),
            (std::vector<Entry>{{"A.ZIP", {long_line}, true}}));
  std::vector<ListEntry> entries(1);
  EXPECT_FALSE(ReadListEntries(t.host, t.Path("NONE/FILES.BBS"), LineRule(k13), &entries));
  EXPECT_TRUE(entries.empty());
}

}  // namespace
}  // namespace orvane
