// Purge at the end of each run: a file the station filed more than its
// area's days ago goes with its FILES.BBS entry, named on the console and in
// the log; --check shows what would go and changes nothing. The files are
// filed by a real run; the later days are a run of the same program on a
// clock that reads days ahead (the crash build's ORVANE_DAYS_AHEAD), so that
// the files' change times are the real ones their filing gave them.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/crash_run.h"
#include "support/station.h"

namespace orvane::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

class PurgeRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    station_.Setup(StationConfig("link 2:5020/1\npurge NODE* 14\npurge TOOLS 60\n"),
                   "NODEDIFF files/nodediff\nTOOLS files/tools\n", {"in"});
    const struct {
      const char* tic;
      const char* area;
      const char* file;
    } tics[] = {{"A01.TIC", "NODEDIFF", "NODEDIFF.A01"},
                {"A02.TIC", "NODEDIFF", "NODEDIFF.A02"},
                {"TOOLS.TIC", "TOOLS", "TOOLS.ZIP"}};
    for (const auto& tic : tics) {
      const std::string file = tic.file;
      station_.Write("in/" + file, "content of " + file);
      station_.WriteDos(std::string("in/") + tic.tic, std::string("Area ") + tic.area + "\nFile " +
                                                          file + "\nFrom 2:5020/1\nLdesc " + file +
                                                          "\nLdesc its second line\n");
      // The sender's date of the file, which the mailer keeps: long ago.
      const struct timespec times[2] = {{978307200, 0}, {978307200, 0}};
      utimensat(AT_FDCWD, station_.Path("in/" + file).c_str(), times, 0);
    }
    RunResult filed = station_.Run();
    ASSERT_EQ(filed.exit_code, 0) << filed.output;
    ASSERT_THAT(filed.output, HasSubstr("Inbound files processed: 3\n"));
    ASSERT_THAT(filed.output, Not(HasSubstr("Purged")));
    // Beside what the station filed: a file the list does not name, and one
    // the sysop keeps by making it read-only.
    station_.Write("files/NODEDIFF/UNLISTED.TXT", "not listed");
    station_.Write("files/NODEDIFF/KEEP.ZIP", "kept");
    chmod(station_.Path("files/NODEDIFF/KEEP.ZIP").c_str(), 0444);
    station_.Write("files/NODEDIFF/FILES.BBS",
                   station_.Read("files/NODEDIFF/FILES.BBS") + Dos("KEEP.ZIP     Kept\n"));
  }

  RunResult RunDaysLater(int days, const std::string& args = {}) {
    return RunCrashBuild(station_, {"ORVANE_DAYS_AHEAD=" + std::to_string(days)}, args,
                         CrashOutput::kConsoleToo);
  }

  std::map<std::string, std::string> Files() const {
    return station_.Snapshot([](const std::string& relative) {
      return relative == "pelmark" || relative == "pelmark.log" || relative == "pelmark.LCK";
    });
  }

  Station station_;
};

TEST_F(PurgeRunTest, FilesFiledLongerAgoThanTheirAreasDaysGoWithTheirEntries) {
  const std::string list_before = station_.Read("files/NODEDIFF/FILES.BBS");
  ASSERT_THAT(list_before, HasSubstr("NODEDIFF.A01 NODEDIFF.A01\r\n"
                                     "             its second line\r\n"));

  // Thirteen days on: nothing is old enough, whatever the sender's dates.
  const auto before = Files();
  RunResult early = RunDaysLater(13);
  ASSERT_EQ(early.exit_code, 0) << early.output;
  EXPECT_THAT(early.output, Not(HasSubstr("urge")));
  EXPECT_EQ(Files(), before);

  // Fifteen days on: the check shows what would go and changes nothing.
  const auto log_before = station_.Read("pelmark.log");
  RunResult check = RunDaysLater(15, "--check");
  EXPECT_EQ(check.exit_code, 0) << check.output;
  EXPECT_THAT(check.output,
              HasSubstr("Note: purge would delete NODEDIFF.A01 from NODEDIFF, filed 15 days ago\n"
                        "Note: purge would delete NODEDIFF.A02 from NODEDIFF, filed 15 days ago\n"
                        "Checked: 0 errors, 0 warnings, 2 notes\n"));
  EXPECT_EQ(Files(), before);
  EXPECT_EQ(station_.Read("pelmark.log"), log_before);

  // The run: each named, on the console and in the log.
  RunResult run = RunDaysLater(15);
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("\nPurged NODEDIFF.A01 from NODEDIFF, filed 15 days ago\n"
                                    "Purged NODEDIFF.A02 from NODEDIFF, filed 15 days ago\n\n"
                                    "No TIC's found\n"));
  const std::string log = station_.Read("pelmark.log");
  EXPECT_THAT(log, HasSubstr(" ORVAN Purged NODEDIFF.A01 from NODEDIFF, filed 15 days ago\r\n"));
  EXPECT_THAT(log, HasSubstr(" ORVAN Purged NODEDIFF.A02 from NODEDIFF, filed 15 days ago\r\n"));
  EXPECT_EQ(log.substr(log.rfind("Purged NODEDIFF.A01") - 24, 1), "*");
  EXPECT_EQ(station_.Read("files/NODEDIFF/FILES.BBS"), Dos("KEEP.ZIP     Kept\n"));
  EXPECT_FALSE(station_.Exists("files/NODEDIFF/NODEDIFF.A01"));
  EXPECT_FALSE(station_.Exists("files/NODEDIFF/NODEDIFF.A02"));
  EXPECT_EQ(station_.Read("files/NODEDIFF/UNLISTED.TXT"), "not listed");
  EXPECT_EQ(station_.Read("files/NODEDIFF/KEEP.ZIP"), "kept");
  // TOOLS keeps its files for 60 days.
  EXPECT_EQ(station_.Read("files/TOOLS/TOOLS.ZIP"), "content of TOOLS.ZIP");

  RunResult later = RunDaysLater(61);
  ASSERT_EQ(later.exit_code, 0) << later.output;
  EXPECT_THAT(later.output, HasSubstr("\nPurged TOOLS.ZIP from TOOLS, filed 61 days ago\n\n"));
  EXPECT_EQ(station_.Read("files/TOOLS/FILES.BBS"), "");
  EXPECT_EQ(station_.Read("files/NODEDIFF/KEEP.ZIP"), "kept");
}

TEST_F(PurgeRunTest, APurgeLineTheProgramCannotReadStopsTheRunBeforeAnything) {
  station_.WriteDos("pelmark.cfg", StationConfig("purge NODEDIFF two weeks\n"));
  const auto before = Files();
  RunResult run = station_.Run();
  EXPECT_EQ(run.exit_code, 1) << run.output;
  EXPECT_THAT(run.output, HasSubstr("Error: purge NODEDIFF: two weeks is no number of days (1 or "
                                    "more) (" +
                                    station_.Path("pelmark.cfg") + " line 8)\n"));
  EXPECT_EQ(Files(), before);
}

}  // namespace
}  // namespace orvane::testing
