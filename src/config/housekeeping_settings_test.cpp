#include "config/housekeeping_settings.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

namespace orvane {
namespace {

KeywordList ListOf(std::initializer_list<std::pair<const char*, std::string>> lines) {
  KeywordList list;
  for (const auto& [keyword, value] : lines) list.AddLine(keyword, value);
  return list;
}

TEST(HousekeepingSettings, PurgeLinesInTheirOrderAndTheListsAsWritten) {
  HousekeepingSettings settings;
  ASSERT_EQ(ReadHousekeepingSettings(ListOf({{"purge", "nodediff 14"},
                                             {"PURGE", "fido.*\t 365 "},
                                             {"purge", "* 1000"},
                                             {"filelist", "/srv/www/All Files.txt"},
                                             {"htmllist", "files.html"},
                                             {"origin", "\"  My Station  \""},
                                             {"address", "2:5020/9999"}}),
                                     &settings),
            "");
  EXPECT_EQ(settings.purge,
            (std::vector<PurgeRule>{{"NODEDIFF", 14}, {"FIDO.*", 365}, {"*", 1000}}));
  EXPECT_EQ(settings.filelist, "/srv/www/All Files.txt");
  EXPECT_EQ(settings.htmllist, "files.html");
  EXPECT_EQ(settings.origin, "  My Station  ");
  EXPECT_EQ(settings.address, "2:5020/9999");

  // The first line that takes a tag rules it; '*' also takes periods.
  const struct {
    const char* tag;
    int64_t days;  // 0: no line takes it
  } tags[] = {{"NODEDIFF", 14},
              {"nodediff", 14},
              {"FIDO.NODE.DIFFS", 365},
              {"FIDO", 1000},
              {"NODEDIFFS", 1000}};
  for (const auto& t : tags) {
    SCOPED_TRACE(t.tag);
    const PurgeRule* rule = settings.PurgeRuleOf(t.tag);
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->days, t.days);
  }
  HousekeepingSettings narrow;
  ASSERT_EQ(ReadHousekeepingSettings(ListOf({{"purge", "NODEDIFF.?? 7"}}), &narrow), "");
  EXPECT_NE(narrow.PurgeRuleOf("NODEDIFF.A2"), nullptr);
  EXPECT_EQ(narrow.PurgeRuleOf("NODEDIFF.A23"), nullptr);
  EXPECT_EQ(narrow.PurgeRuleOf("NODEDIFF"), nullptr);
}

TEST(HousekeepingSettings, NothingConfiguredIsNothingToDo) {
  HousekeepingSettings settings;
  settings.filelist = "stale";
  ASSERT_EQ(ReadHousekeepingSettings(ListOf({{"inbound", "in"}}), &settings), "");
  EXPECT_EQ(settings, HousekeepingSettings{});
  EXPECT_EQ(settings.PurgeRuleOf("NODEDIFF"), nullptr);
}

// A purge line the program cannot read is a start-up error: guessing its
// meaning could delete files the sysop wants.
TEST(HousekeepingSettings, PurgeLinesThatAreRefused) {
  const struct {
    std::string value;
    const char* error;
  } cases[] = {
      {"", "purge without an area tag"},
      {"   ", "purge without an area tag"},
      {"nodediff", "purge NODEDIFF names no number of days"},
      {"nodediff 0", "purge NODEDIFF: 0 is no number of days (1 or more)"},
      {"nodediff -3", "purge NODEDIFF: -3 is no number of days (1 or more)"},
      {"nodediff 2w", "purge NODEDIFF: 2w is no number of days (1 or more)"},
      {"nodediff 14 days", "purge NODEDIFF: 14 days is no number of days (1 or more)"},
      {"nodediff 1000000000", "purge NODEDIFF: 1000000000 is no number of days (1 or more)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    HousekeepingSettings settings;
    settings.filelist = "untouched";
    EXPECT_EQ(ReadHousekeepingSettings(ListOf({{"purge", "* 30"}, {"purge", c.value}}), &settings),
              c.error);
    EXPECT_EQ(settings.filelist, "untouched");
  }
  HousekeepingSettings settings;
  ASSERT_EQ(ReadHousekeepingSettings(ListOf({{"purge", "A 999999999"}}), &settings), "");
  EXPECT_EQ(settings.purge.at(0).days, kMaxPurgeDays);
}

}  // namespace
}  // namespace orvane
