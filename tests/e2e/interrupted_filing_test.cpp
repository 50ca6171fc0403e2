// Filings that a run did not finish, end to end: what the next run takes up
// and what it refuses. The state of a filing under way is kept in a journal
// beside the configuration; nothing a sender puts into the inbound can
// claim that a filing was under way, and a filing is taken up only for the
// same TIC and only with the file it moved. A TIC that cannot be removed
// after its file was filed is reported once and not filed again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/crash_run.h"
#include "support/scratch_dir.h"
#include "support/station.h"
#include "support/tic_builder.h"
#include "support/tool_check.h"

namespace orvane::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string kConfig = StationConfig(
    "announce   yes\n"
    "msgtxtfile announce.txt\n");
const char kJournal[] = "pelmark.JNL";
const char kOldList[] =
    "NODELIST.Z23 The nodelist of week 23\n"
    "OTHER.ZIP    Another sender's file\n";

// An area NODELIST holding two files and their list.
void MakeStation(Station& station, const std::string& config = kConfig) {
  station.Setup(config, "NODELIST files/nodelist\n", {"temp"});
  station.Write("files/nodelist/NODELIST.Z23", "nodelist 23");
  station.Write("files/nodelist/OTHER.ZIP", "other file");
  station.WriteDos("files/nodelist/FILES.BBS", kOldList);
}

void ExpectAreaUntouched(const Station& station) {
  EXPECT_EQ(station.Read("files/nodelist/NODELIST.Z23"), "nodelist 23");
  EXPECT_EQ(station.Read("files/nodelist/OTHER.ZIP"), "other file");
  EXPECT_EQ(station.Read("files/nodelist/FILES.BBS"), Dos(kOldList));
}

std::string HostileTic(const std::string& file) {
  return TicBuilder()
      .Line("Area NODELIST")
      .Line("File " + file)
      .Line("Desc Planted by the sender")
      .Line("Replaces *.*")
      .Text();
}

// A sender's file named like a TIC that a run left half filed is no TIC at
// all; a TIC naming a file that already lies in the area finds no file.
TEST(InterruptedFilingTest, NothingInTheInboundClaimsAFilingUnderWay) {
  Station station;
  MakeStation(station);
  station.WriteDos("in/EVIL.TI$", HostileTic("NODELIST.Z23"));
  station.WriteDos("in/EVIL.TIC", HostileTic("NODELIST.Z23"));
  RunResult run = station.Run();
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_THAT(run.output, Not(HasSubstr("EVIL.TI$")));
  EXPECT_THAT(run.output, HasSubstr("Tic ...... EVIL.TIC\n"));
  EXPECT_THAT(run.output, HasSubstr("\nFile not found...\n\n"));
  EXPECT_THAT(run.output, HasSubstr("\nErrors found: 1\n"));
  ExpectAreaUntouched(station);
  EXPECT_EQ(station.Read("in/EVIL.TI$"), Dos(HostileTic("NODELIST.Z23")));
  EXPECT_TRUE(station.Exists("bad/EVIL.TIC"));
  EXPECT_FALSE(station.Exists("announce.txt"));
  EXPECT_FALSE(station.Exists(kJournal));
}

// The first crash point after which the area holds the incoming file (sent
// as `name`) while its TIC is still in the inbound: a filing under way. -1
// when none.
int CrashPointAfterTheMove(const std::string& tic, const std::string& file,
                           const std::string& name = "NEW.ZIP") {
  auto make = [&](Station& station) {
    MakeStation(station);
    station.Write("in/" + name, file);
    station.WriteDos("in/NEW.TIC", tic);
  };
  Station counting;
  make(counting);
  const int calls = CountChangingCalls(counting);
  for (int k = 1; k <= calls + 1; ++k) {
    Station station;
    make(station);
    RunResult crashed = RunCrashBuild(station, {"ORVANE_CRASH_AT=" + std::to_string(k)});
    if (crashed.exit_code != 99) return -1;
    if (station.Exists("files/nodelist/" + name) && station.Exists("in/NEW.TIC")) return k;
  }
  return -1;
}

// A filing under way is taken up only for the same TIC and only with the
// file it moved: a changed area file or another TIC under the name finds no
// file, and nothing of the area is replaced or described by it.
TEST(InterruptedFilingTest, AResumedFilingMustProveItsFile) {
  const std::string file = "the new nodelist archive";
  const std::string tic = TicBuilder()
                              .Line("Area NODELIST")
                              .Line("File NEW.ZIP")
                              .Line("Desc The new archive")
                              .Line("Crc " + Crc32Hex(file))
                              .Text();
  const int k = CrashPointAfterTheMove(tic, file);
  ASSERT_GT(k, 0);
  const struct {
    const char* what;
    std::string area_file;  // what the area's file holds before the next run
    std::string tic;        // what the TIC holds before the next run
    bool resumed;
  } cases[] = {
      {"untouched", file, tic, true},
      {"area file changed, same size", std::string(file.size(), 'x'), tic, false},
      {"area file changed, other size", file + "!", tic, false},
      {"another TIC under the name", file, HostileTic("NEW.ZIP"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Station station;
    MakeStation(station);
    station.Write("in/NEW.ZIP", file);
    station.WriteDos("in/NEW.TIC", tic);
    ASSERT_EQ(RunCrashBuild(station, {"ORVANE_CRASH_AT=" + std::to_string(k)}).exit_code, 99);
    ASSERT_TRUE(station.Exists(kJournal));
    station.Write("files/nodelist/NEW.ZIP", c.area_file);
    station.WriteDos("in/NEW.TIC", c.tic);

    RunResult run = station.Run();
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_FALSE(station.Exists("in/NEW.TIC"));
    EXPECT_FALSE(station.Exists(kJournal));
    EXPECT_EQ(station.Read("files/nodelist/NEW.ZIP"), c.area_file);
    EXPECT_EQ(station.Read("files/nodelist/NODELIST.Z23"), "nodelist 23");
    EXPECT_EQ(station.Read("files/nodelist/OTHER.ZIP"), "other file");
    if (c.resumed) {
      EXPECT_EQ(station.Read("files/nodelist/FILES.BBS"),
                Dos(std::string(kOldList) + "NEW.ZIP      The new archive\n"));
      EXPECT_THAT(run.output, Not(HasSubstr("Errors found")));
      EXPECT_THAT(station.Read("announce.txt"), HasSubstr("File ..... NEW.ZIP\r\n"));
    } else {
      ExpectAreaUntouched(station);
      EXPECT_THAT(run.output, HasSubstr("\nFile not found...\n\n"));
      EXPECT_TRUE(station.Exists("bad/NEW.TIC"));
      EXPECT_FALSE(station.Exists("announce.txt"));
    }
  }
}

// A file sent under the long name of its TIC's Lfile line is taken up under
// the name it was filed under, though the TIC's File line names its alias.
TEST(InterruptedFilingTest, AResumedLongNameKeepsTheNameItWasFiledUnder) {
  const std::string file = "the new nodelist archive";
  const std::string name = "New-Nodelist-Archive.zip";
  const std::string tic = TicBuilder()
                              .Line("Area NODELIST")
                              .Line("File NEW.ZIP")
                              .Line("Lfile " + name)
                              .Line("Desc The new archive")
                              .Line("Crc " + Crc32Hex(file))
                              .Text();
  const int k = CrashPointAfterTheMove(tic, file, name);
  ASSERT_GT(k, 0);
  Station station;
  MakeStation(station);
  station.Write("in/" + name, file);
  station.WriteDos("in/NEW.TIC", tic);
  ASSERT_EQ(RunCrashBuild(station, {"ORVANE_CRASH_AT=" + std::to_string(k)}).exit_code, 99);
  ASSERT_TRUE(station.Exists(kJournal));

  RunResult run = station.Run();
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_THAT(run.output, Not(HasSubstr("Errors found")));
  EXPECT_THAT(run.output, HasSubstr("File ..... " + name + "\n"));
  EXPECT_FALSE(station.Exists("in/NEW.TIC"));
  EXPECT_FALSE(station.Exists(kJournal));
  EXPECT_EQ(station.Read("files/nodelist/" + name), file);
  EXPECT_EQ(station.Read("files/nodelist/FILES.BBS"),
            Dos(std::string(kOldList) + name + " The new archive\n"));
  EXPECT_THAT(station.Read("announce.txt"), HasSubstr("File ..... " + name + "\r\n"));
}

// A read-only TIC cannot be removed once its file is filed: the file is
// filed and announced once, the TIC reported once, and later runs pass it by
// until it is gone.
TEST(InterruptedFilingTest, AReadOnlyTicIsFiledAndReportedOnce) {
  Station station;
  MakeStation(station);
  station.Write("in/NEW.ZIP", "new");
  station.WriteDos("in/RO.TIC",
                   "Area NODELIST\nFile NEW.ZIP\nDesc Filed once\nCrc " + Crc32Hex("new") + "\n");
  fs::permissions(station.Path("in/RO.TIC"), fs::perms::owner_read | fs::perms::group_read);
  const std::string list = Dos(std::string(kOldList) + "NEW.ZIP      Filed once\n");

  RunResult first = station.Run();
  ASSERT_EQ(first.exit_code, 0) << first.output;
  EXPECT_THAT(first.output, HasSubstr("\nCrc ...... " + Crc32Hex("new") +
                                      "\nError deleting TIC...\n\nInbound files processed: 1\n"
                                      "Total runtime: "));
  EXPECT_EQ(station.Read("files/nodelist/NEW.ZIP"), "new");
  EXPECT_EQ(station.Read("files/nodelist/FILES.BBS"), list);
  EXPECT_THAT(station.Read("announce.txt"), HasSubstr("File ..... NEW.ZIP\r\n"));
  EXPECT_THAT(station.Read("pelmark.log"), HasSubstr(" ORVAN Error deleting TIC...\r\n"));
  EXPECT_TRUE(station.Exists("in/RO.TIC"));
  fs::remove(station.Path("announce.txt"));

  for (int again = 1; again <= 2; ++again) {
    SCOPED_TRACE("run " + std::to_string(again + 1));
    RunResult later = station.Run();
    ASSERT_EQ(later.exit_code, 0) << later.output;
    EXPECT_THAT(later.output, Not(HasSubstr("RO.TIC")));
    EXPECT_THAT(later.output, HasSubstr("No TIC's found"));
    EXPECT_EQ(station.Read("files/nodelist/FILES.BBS"), list);
    EXPECT_FALSE(station.Exists("announce.txt"));
    EXPECT_TRUE(station.Exists("in/RO.TIC"));
  }

  // Once the sysop removed it, the record goes; a new TIC of the name is a
  // new TIC.
  fs::permissions(station.Path("in/RO.TIC"), fs::perms::owner_write, fs::perm_options::add);
  fs::remove(station.Path("in/RO.TIC"));
  station.Write("in/NEXT.ZIP", "next");
  station.WriteDos("in/RO.TIC", "Area NODELIST\nFile NEXT.ZIP\nDesc The next one\n");
  RunResult next = station.Run();
  ASSERT_EQ(next.exit_code, 0) << next.output;
  EXPECT_THAT(next.output, Not(HasSubstr("Errors found")));
  EXPECT_EQ(station.Read("files/nodelist/NEXT.ZIP"), "next");
  EXPECT_FALSE(station.Exists("in/RO.TIC"));
  EXPECT_FALSE(station.Exists(kJournal));
}

// An archive filed by a run that ended after moving it is described, by the
// run that finishes the filing, from its file_id.diz as the uninterrupted
// run described it, whatever changing call the run ended at.
TEST(InterruptedFilingTest, AResumedArchiveKeepsItsFileIdDescription) {
  ORVANE_REQUIRE_TOOL("zip");
  ScratchDir work;
  work.Write("FILE_ID.DIZ", "Described by the archive\r\nin two lines\r\n");
  ASSERT_EQ(std::system(("cd '" + work.path().string() +
                         "' && zip -q -X out.zip FILE_ID.DIZ > /dev/null 2>&1")
                            .c_str()),
            0);
  const std::string zip = work.Read("out.zip");
  const std::string config = std::string(kConfig) + "extractdiz yes\n";
  auto make = [&](Station& station) {
    MakeStation(station, config);
    station.Write("PACKERS.CFG",
                  ReadWholeFile(fs::path(ORVANE_SOURCE_DIR) / "examples/station/PACKERS.CFG"));
    station.Write("in/NEW.ZIP", zip);
    station.WriteDos("in/NEW.TIC", TicBuilder()
                                       .Line("Area NODELIST")
                                       .Line("File NEW.ZIP")
                                       .Line("Desc From the TIC")
                                       .Line("Crc " + Crc32Hex(zip))
                                       .Text());
  };
  Station reference;
  make(reference);
  RunResult normal = reference.Run();
  ASSERT_EQ(normal.exit_code, 0) << normal.output;
  const std::string list = reference.Read("files/nodelist/FILES.BBS");
  ASSERT_EQ(list, Dos(std::string(kOldList) +
                      "NEW.ZIP      Described by the archive\n             in two lines\n"));

  Station counting;
  make(counting);
  const int calls = CountChangingCalls(counting);
  ASSERT_GT(calls, 5);
  int resumed_after_move = 0;
  int announced = 0;  // next runs whose announcement has the archive's block
  for (int k = 1; k <= calls; ++k) {
    SCOPED_TRACE("crash at changing call " + std::to_string(k));
    Station station;
    make(station);
    ASSERT_EQ(RunCrashBuild(station, {"ORVANE_CRASH_AT=" + std::to_string(k)}).exit_code, 99);
    const bool moved = station.Exists("files/nodelist/NEW.ZIP") && station.Exists("in/NEW.TIC");
    fs::remove(station.Path("announce.txt"));
    RunResult second = station.Run();
    ASSERT_EQ(second.exit_code, 0) << second.output;
    EXPECT_EQ(station.Read("files/nodelist/FILES.BBS"), list);
    EXPECT_THAT(second.output, Not(HasSubstr("From the TIC")));
    if (!station.Exists("announce.txt")) continue;
    const std::string announcement = station.Read("announce.txt");
    EXPECT_THAT(announcement, Not(HasSubstr("From the TIC")));
    if (announcement.find("File ..... NEW.ZIP") != std::string::npos) {
      EXPECT_THAT(announcement, HasSubstr("Described by the archive"));
      ++announced;
    }
    if (moved) ++resumed_after_move;
  }
  // The sweep met runs that ended with the archive in its area, and next
  // runs that announced it, so that the description above was looked at.
  EXPECT_GT(resumed_after_move, 0);
  EXPECT_GT(announced, 0);
}

}  // namespace
}  // namespace orvane::testing
