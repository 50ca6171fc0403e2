#include "lists/purge.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_run.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using testing::TestRun;

constexpr int64_t kDay = 86400;
const std::string k13(13, ' ');

// When the file was filed, as the purge reads it.
int64_t FiledAt(TestRun& t, const std::string& relative) {
  FileStamp changed;
  EXPECT_EQ(t.host.ChangeTime(t.Path(relative), &changed), kDosOk) << relative;
  return changed.seconds;
}

std::vector<std::string> Names(const std::vector<PurgedFile>& files) {
  std::vector<std::string> names;
  for (const PurgedFile& file : files) names.push_back(file.tag + ":" + file.name);
  return names;
}

// An area NODEDIFF whose list names what a purge must take and what it must
// leave, each kind once.
class PurgeTest : public ::testing::Test {
 protected:
  PurgeTest() {
    t_.dir.Write("nodediff/NODEDIFF.A01", "old diff");
    t_.dir.Write("nodediff/NODEDIFF.A02", "old diff 2");
    t_.dir.Write("nodediff/nodediff-long-name.zip", "a long name");
    t_.dir.Write("nodediff/UNLISTED.TXT", "not in the list");
    t_.dir.Write("nodediff/KEEP.ZIP", "read-only");
    ::chmod(t_.Path("nodediff/KEEP.ZIP").c_str(), 0444);
    t_.dir.Write("nodediff/lower.zip", "an entry another tool wrote");
    t_.dir.Write("outside.zip", "outside the area");
    fs::create_symlink(t_.Path("outside.zip"), t_.dir.path() / "nodediff" / "LINK.ZIP");
    fs::create_directories(t_.dir.path() / "nodediff" / "SUB");
    t_.dir.Write("nodediff/FILES.BBS", "NODEDIFF.A01 Day 1\r\n" + k13 +
                                           "of the year\r\n"
                                           "NODEDIFF.A02 Day 2\r\n"
                                           "nodediff-long-name.zip A long name\r\n"
                                           "KEEP.ZIP     Kept by the sysop\r\n"
                                           "lower.zip    Lower case\r\n"
                                           "LINK.ZIP     A link\r\n"
                                           "SUB          A directory\r\n"
                                           "../outside.zip Outside\r\n"
                                           "FILES.BBS    The list itself\r\n"
                                           "MISSING.ZIP  Gone already\r\n");
    t_.dir.Write("tools/TOOLS.ZIP", "tools");
    t_.dir.Write("tools/FILES.BBS", "TOOLS.ZIP    Tools\r\n");
    filed_ = FiledAt(t_, "nodediff/NODEDIFF.A01");
    areas_ = {{"NODEDIFF", t_.Path("NODEDIFF"), false}, {"TOOLS", t_.Path("TOOLS"), false}};
    settings_.purge = {{"NODE*", 14}};
  }

  std::vector<PurgedFile> At(int64_t now) {
    return FilesToPurge(t_.host, areas_, settings_, k13, now);
  }

  TestRun t_;
  std::vector<AreaRecord> areas_;
  HousekeepingSettings settings_;
  int64_t filed_ = 0;
};

TEST_F(PurgeTest, TakesOnlyListedRegularFilesFiledLongerAgoThanTheDays) {
  // The files were filed within a second of each other.
  EXPECT_TRUE(At(filed_ + 14 * kDay - 2).empty());
  const std::vector<std::string> old = {"NODEDIFF:NODEDIFF.A01", "NODEDIFF:NODEDIFF.A02",
                                        "NODEDIFF:nodediff-long-name.zip"};
  const std::vector<PurgedFile> files = At(filed_ + 30 * kDay);
  EXPECT_EQ(Names(files), old);
  EXPECT_EQ(files.at(0).age_days, 30);
  EXPECT_EQ(files.at(0).area_dir, t_.Path("NODEDIFF") + "/");
  EXPECT_EQ(PurgePreviewLine(files.at(0)),
            "purge would delete NODEDIFF.A01 from NODEDIFF, filed 30 days ago");
  // The sender's date of a file plays no part.
  ASSERT_EQ(t_.host.SetStamp(t_.Path("nodediff/NODEDIFF.A01"), {1, 0}), kDosOk);
  EXPECT_EQ(Names(At(FiledAt(t_, "nodediff/NODEDIFF.A01") + 14 * kDay - 2)),
            std::vector<std::string>{});
}

TEST_F(PurgeTest, TheFirstLineThatTakesAnAreaRulesIt) {
  const int64_t now = filed_ + 20 * kDay;
  settings_.purge = {{"TOOLS", 30}, {"*", 10}};
  EXPECT_EQ(Names(At(now)),
            (std::vector<std::string>{"NODEDIFF:NODEDIFF.A01", "NODEDIFF:NODEDIFF.A02",
                                      "NODEDIFF:nodediff-long-name.zip"}));
  settings_.purge = {{"*", 10}};
  EXPECT_EQ(Names(At(now)).back(), "TOOLS:TOOLS.ZIP");
  settings_.purge = {{"NODELIST", 1}};
  EXPECT_TRUE(At(now).empty());
  // Two areas in one directory: each file once.
  settings_.purge = {{"*", 1}};
  areas_.push_back({"NODES.TOO", t_.Path("nodediff"), false});
  EXPECT_EQ(At(now).size(), 4u);
}

TEST_F(PurgeTest, EntriesGoFirstThenTheFiles) {
  const std::vector<PurgedFile> files = At(filed_ + 15 * kDay);
  PurgeFiles(t_.host, t_.lists, t_.reporter, k13, files);
  EXPECT_EQ(t_.dir.Read("nodediff/FILES.BBS"),
            "KEEP.ZIP     Kept by the sysop\r\n"
            "lower.zip    Lower case\r\n"
            "LINK.ZIP     A link\r\n"
            "SUB          A directory\r\n"
            "../outside.zip Outside\r\n"
            "FILES.BBS    The list itself\r\n"
            "MISSING.ZIP  Gone already\r\n");
  EXPECT_EQ(t_.Names("nodediff"), (std::vector<std::string>{"FILES.BBS", "KEEP.ZIP", "LINK.ZIP",
                                                            "SUB", "UNLISTED.TXT", "lower.zip"}));
  EXPECT_TRUE(t_.dir.Exists("outside.zip"));
  EXPECT_EQ(t_.TakeConsole(),
            "Purged NODEDIFF.A01 from NODEDIFF, filed 15 days ago\n"
            "Purged NODEDIFF.A02 from NODEDIFF, filed 15 days ago\n"
            "Purged nodediff-long-name.zip from NODEDIFF, filed 15 days ago\n"
            "\n");
  EXPECT_EQ(t_.log, (std::vector<std::string>{
                        "* Purged NODEDIFF.A01 from NODEDIFF, filed 15 days ago",
                        "* Purged NODEDIFF.A02 from NODEDIFF, filed 15 days ago",
                        "* Purged nodediff-long-name.zip from NODEDIFF, filed 15 days ago"}));
  // Nothing old is left, and nothing is said.
  PurgeFiles(t_.host, t_.lists, t_.reporter, k13, At(filed_ + 15 * kDay));
  EXPECT_EQ(t_.TakeConsole(), "");
}

// What cannot go says why; a file whose entry stays is never deleted.
TEST_F(PurgeTest, WhatCannotGoStays) {
  std::vector<PurgedFile> files = At(filed_ + 15 * kDay);
  files.resize(2);
  t_.host.FailNth(FaultHost::kDelete, 1, kDosAccessDenied);
  PurgeFiles(t_.host, t_.lists, t_.reporter, k13, files);
  EXPECT_EQ(t_.TakeConsole(),
            "Not purged: NODEDIFF.A01 from NODEDIFF can not be deleted (File access denied); it "
            "is listed no more\n"
            "Purged NODEDIFF.A02 from NODEDIFF, filed 15 days ago\n"
            "\n");
  EXPECT_TRUE(t_.dir.Exists("nodediff/NODEDIFF.A01"));

  ::chmod(t_.Path("nodediff/FILES.BBS").c_str(), 0444);
  const std::string list = t_.dir.Read("nodediff/FILES.BBS");
  // The file that stayed is listed no more: no purge takes it again.
  files = At(filed_ + 15 * kDay);
  ASSERT_EQ(Names(files), (std::vector<std::string>{"NODEDIFF:nodediff-long-name.zip"}));
  PurgeFiles(t_.host, t_.lists, t_.reporter, k13, files);
  EXPECT_EQ(t_.TakeConsole(),
            "Not purged: nodediff-long-name.zip from NODEDIFF, its list can not be changed\n"
            "\n");
  EXPECT_EQ(t_.dir.Read("nodediff/FILES.BBS"), list);
  EXPECT_TRUE(t_.dir.Exists("nodediff/nodediff-long-name.zip"));
  EXPECT_EQ(t_.log.back(),
            "! Not purged: nodediff-long-name.zip from NODEDIFF, its list can not "
            "be changed");
}

}  // namespace
}  // namespace orvane
