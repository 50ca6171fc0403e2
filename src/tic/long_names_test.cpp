/*
 * Checks the border between 8.3 and long names and what follows from it for case, wildcards and
 * list lines. The tables sit close to the limits, where one character more changes the rule that
 * applies.
 */
#include "tic/long_names.h"

#include <gtest/gtest.h>

#include "util/text.h"

namespace orvane {
namespace {

TEST(LongNamesTest, DosNamesAndLongNames) {
  // "a." passes with an empty extension, while READMEFIL, nine characters without a period, is one
  // over the limit.
  const struct {
    const char* name;
    bool dos;
  } cases[] = {
      {"FOO.ZIP", true},
      {"ABCDEFGH.ZIP", true},
      {"README", true},
      {"a.", true},
      {"", true},
      {"ABCDEFGHI.ZIP", false},
      {"A.ZIPX", false},
      {"a.b.c", false},
      {"READMEFIL", false},
      {".profile", false},
      {"tools-1.02.tar.gz", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsDosName(c.name), c.dos) << c.name;
    EXPECT_EQ(KeptName(c.name), c.dos ? UpCaseCopy(c.name) : std::string(c.name)) << c.name;
  }
}

TEST(LongNamesTest, ReplacesPatterns) {
  // "file-?" has a base of six characters, so DOS's rules apply and '?' may match none.
  // "release-?" has nine, which makes the pattern a long name: '?' then needs one character,
  // although release-.txt itself is an 8.3 name.
  const struct {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      // 8.3 against 8.3: DOS's rules, '*' within its part, '?' also none.
      {"TOOLS1*.ZIP", "TOOLS101.ZIP", true},
      {"*", "FOO.ZIP", false},
      {"FOO?.ZIP", "FOO.ZIP", true},
      {"*.ZIP", "foo.zip", true},
      // A long name or pattern: '*' any run, periods included; '?' one.
      {"sysop-tools-*.tar.gz", "SYSOP-TOOLS-1.00.TAR.GZ", true},
      {"sysop-tools-*.tar.gz", "sysop-tools-1.02.tar.gz", true},
      {"sysop-tools-*.tar.gz", "sysop-tools.tar.gz", false},
      {"sysop-tools-*.tar.gz", "sysop-tools-1.02.tar.gz.sig", false},
      {"*", "tools-1.02.tar.gz", true},
      {"*.ZIP", "my-long-name.zip", true},
      {"release-?.txt", "release-1.txt", true},
      {"release-?.txt", "release-12.txt", false},
      {"release-?.txt", "release-.txt", false},
      {"file-?.txt", "file-.txt", true},  // both 8.3: DOS lets "?" match none
      {"TOOLS*", "tools-1.02.tar.gz", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReplacesMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
  }
}

TEST(LongNamesTest, EntryLinesOfLongNames) {
  // Seven characters get six blanks and twelve get one, so both descriptions start in the same
  // column.
  EXPECT_EQ(ListEntryHead("FOO.ZIP"), "FOO.ZIP      ");
  EXPECT_EQ(ListEntryHead("LONGNAME.ZIP"), "LONGNAME.ZIP ");
  EXPECT_EQ(ListEntryHead("tools-1.02.tar.gz"), "tools-1.02.tar.gz ");
  EXPECT_TRUE(IsLongNameEntry("my-file.tar.gz desc", "MY-FILE.TAR.GZ"));
  EXPECT_TRUE(IsLongNameEntry("my-file.tar.gz\tdesc", "my-file.tar.gz"));
  EXPECT_TRUE(IsLongNameEntry("my-file.tar.gz", "my-file.tar.gz"));
  // The name is followed by an "i" here, not by a blank or the line's end.
  EXPECT_FALSE(IsLongNameEntry("my-file.tar.gzip desc", "my-file.tar.gz"));
  EXPECT_FALSE(IsLongNameEntry("  my-file.tar.gz desc", "my-file.tar.gz"));
  EXPECT_FALSE(IsLongNameEntry("my-file", "my-file.tar.gz"));
  EXPECT_EQ(LeadWordKey("my-file.tar.gz desc"), "MY-FILE.TAR.GZ");
  // A leading blank ends the first word at once.
  EXPECT_EQ(LeadWordKey("  indented"), "");
}

}  // namespace
}  // namespace orvane
