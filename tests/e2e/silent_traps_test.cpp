// What used to fail without a word: a tempdir nobody made, an announcement
// text that could not be made, a log without its reason, a console that
// closes, directories in another case than written, an area directory that
// cannot be made.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/shell_run.h"
#include "support/station.h"
#include "support/tic_builder.h"

namespace orvane::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string kBanner = "\n<<< Orvane v1.4 >>>\n\n";

void SendTic(Station& station, const std::string& dir, const std::string& name,
             const std::string& extra = {}) {
  station.Write(dir + "/" + name + ".TXT", "content of " + name);
  station.WriteDos(dir + "/" + name + ".TIC", "Area TOOLS\nFile " + name +
                                                  ".TXT\nFrom 2:5020/1\nCrc " +
                                                  Crc32Hex("content of " + name) + "\n" + extra);
}

TEST(SilentTrapsTest, TempdirIsMadeAtStartOrTheRunDoesNotStart) {
  Station station;
  station.WriteDos("pelmark.cfg",
                   "inbound in\nfilebase files\nlink 2:5020/1\ntempdir Temp\ncheckcrc yes\n");
  SendTic(station, "in", "A", "LDesc A tool\nLDesc  in two lines\nDesc A tool\n");
  RunResult run = station.Run();
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(fs::is_directory(station.Path("Temp")));
  EXPECT_THAT(run.output, HasSubstr("Desc ..... A tool\nDesc .....  in two lines\n"));
  EXPECT_EQ(station.Read("files/TOOLS/FILES.BBS"),
            Dos("A.TXT        A tool\n              in two lines\n"));

  // A file where it would be made.
  station.WriteDos("pelmark.cfg",
                   "inbound in\nfilebase files\nlink 2:5020/1\ntempdir scratch/Temp\n");
  station.Write("scratch", "a file");
  SendTic(station, "in", "B");
  const std::string log = station.Read("pelmark.LOG");
  RunResult refused = station.Run();
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.output, kBanner + "Error: Setting tempdir: can not make directory " +
                                station.Path("scratch/Temp/") + " (" + station.Path("scratch") +
                                " is a file)\n");
  EXPECT_TRUE(station.Exists("in/B.TIC"));
  EXPECT_EQ(station.Read("pelmark.LOG"), log);
}

// The announcement text that cannot be made stops the run before any TIC
// is touched, in every run, instead of each run filing one file unannounced.
TEST(SilentTrapsTest, AnAnnouncementThatCannotBeMadeStopsBeforeAnyTic) {
  Station station;
  station.WriteDos("pelmark.cfg",
                   "inbound in\nfilebase files\nlink 2:5020/1\nlogname pelmark.log\n"
                   "announce yes\nmsgtxtfile nodir/announce.txt\n");
  SendTic(station, "in", "A");
  SendTic(station, "in", "B");
  for (int run_number = 0; run_number < 2; ++run_number) {
    SCOPED_TRACE(run_number);
    RunResult run = station.Run();
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.output, kBanner +
                              "Error: Setting msgtxtfile: can not create nodir/announce.txt "
                              "(Path not found)\n");
    EXPECT_TRUE(station.Exists("in/A.TIC"));
    EXPECT_TRUE(station.Exists("in/B.TIC"));
    EXPECT_FALSE(station.Exists("files/TOOLS"));
    EXPECT_FALSE(station.Exists("pelmark.err"));
  }
  EXPECT_THAT(station.Read("pelmark.log"),
              HasSubstr("ORVAN Error: Setting msgtxtfile: can not create nodir/announce.txt "
                        "(Path not found)\r\n"));
  EXPECT_THAT(station.Read("pelmark.log"), Not(HasSubstr("Processing")));
}

TEST(SilentTrapsTest, ALogThatCannotBeMadeIsNamedWithTheReason) {
  Station station;
  station.WriteDos("pelmark.cfg",
                   "inbound in\nfilebase files\nlink 2:5020/1\n"
                   "logname " +
                       station.Path("fido/log/pelmark.log") + "\n");
  RunResult run = station.Run();
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output, kBanner + "Fatal: Can not initialize file log\nCan not create " +
                            station.Path("fido/log/pelmark.log") + " (Path not found)\n");
}

// An empty log, and an announcement text of a run that filed nothing, are
// deleted at the end; a device or a pipe the setting names instead (the log
// /dev/null) is written to and stays.
TEST(SilentTrapsTest, ALogOrTextThatIsADeviceOrAPipeIsNeverDeleted) {
  Station station;
  ASSERT_EQ(mkfifo(station.Path("text.pipe").c_str(), 0600), 0);
  // A device like /dev/null, of the test's own; only root may make one.
  const bool device = mknod(station.Path("null.dev").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  station.WriteDos("pelmark.cfg",
                   std::string("inbound in\nfilebase files\nlink 2:5020/1\nannounce yes\n"
                               "msgtxtfile text.pipe\n") +
                       (device ? "logname null.dev\n" : ""));
  RunResult run = station.Run("-q");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(fs::is_fifo(station.Path("text.pipe")));
  if (!device) GTEST_SKIP() << "no device node can be made here";
  EXPECT_TRUE(fs::is_character_file(station.Path("null.dev")));
  EXPECT_FALSE(station.Exists("pelmark.LOG"));
}

// A run whose console is closed after ten bytes files and announces every
// TIC and finishes its log; it tells nothing false: no runtime error, and
// the log says the console was lost.
TEST(SilentTrapsTest, AClosedConsoleDoesNotStopTheRun) {
  Station station;
  station.WriteDos("pelmark.cfg",
                   "inbound in\nfilebase files\nlink 2:5020/1\nlogname pelmark.log\ncheckcrc yes\n"
                   "announce yes\naddress 2:5020/2\norigin The station\n");
  // Descriptions long enough that the console's text is more than a pipe
  // holds: the reader has gone before the run is done writing.
  std::string ldesc;
  for (int line = 0; line < 40; ++line) {
    ldesc += "LDesc line " + std::to_string(line) + " of a long description, as archives have\n";
  }
  for (int i = 0; i < 30; ++i) SendTic(station, "in", "F" + std::to_string(i), ldesc);
  const int exit_code = RunPelmarkInto(station.Path(), "-C .", "| head -c 10 > /dev/null");
  EXPECT_NE(exit_code, 0);
  for (int i = 0; i < 30; ++i) {
    const std::string name = "F" + std::to_string(i) + ".TXT";
    EXPECT_EQ(station.Read("files/TOOLS/" + name), "content of F" + std::to_string(i)) << name;
    EXPECT_FALSE(station.Exists("in/F" + std::to_string(i) + ".TIC")) << name;
  }
  const std::string announce = station.Read("announce.txt");
  std::size_t blocks = 0;
  for (const std::string& line : Lines(announce)) blocks += line == "Area ..... TOOLS" ? 1 : 0;
  EXPECT_EQ(blocks, 30u);
  EXPECT_THAT(announce, HasSubstr("--- Orvane v1.4\r\n * Origin: The station (2:5020/2)\r\n"));
  const std::vector<std::string> log = Lines(station.Read("pelmark.log"));
  ASSERT_GE(log.size(), 2u);
  EXPECT_THAT(log[log.size() - 2],
              HasSubstr("ORVAN Can not write the console (Disk write error): its lines are "
                        "lost, the run went on"));
  EXPECT_THAT(log.back(), HasSubstr("ORVAN End, Orvane v1.4"));
  EXPECT_THAT(station.Read("pelmark.log"), HasSubstr("ORVAN Files processed: 30\r\n"));
  EXPECT_FALSE(station.Exists("pelmark.err"));
}

// What the run makes from the settings is made as written, every level of
// it; what is there already is found whatever its case.
TEST(SilentTrapsTest, DirectoriesAreMadeInTheCaseTheyAreWritten) {
  Station station;
  const std::string deep = station.Path("srv/fidotest/Files");
  station.WriteDos("pelmark.cfg", "inbound inbound\nfilebase " + deep +
                                      "\nbadfiles Bad\ntempdir temp\nhatch Hatch\n"
                                      "address 2:5020/2\nlink 2:5020/1\n");
  fs::create_directories(station.Path("SRV"));
  RunResult run = station.Run();
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(station.Tree(),
            (std::vector<std::string>{"Bad", "Hatch", "SRV", "SRV/fidotest", "SRV/fidotest/Files",
                                      "inbound", "pelmark", "pelmark.LCK", "pelmark.LOG",
                                      "pelmark.cfg", "temp"}));

  // A new area below the file base, and its line in AREAS.CFG, as on disk.
  SendTic(station, "inbound", "A");
  RunResult filed = station.Run();
  ASSERT_EQ(filed.exit_code, 0) << filed.output;
  EXPECT_EQ(station.Read("SRV/fidotest/Files/TOOLS/A.TXT"), "content of A");
  EXPECT_EQ(station.Read("AREAS.CFG"),
            Dos("TOOLS               " + station.Path("SRV/fidotest/Files/TOOLS") + "\n"));
}

// An area directory that cannot be made is named with the reason before
// the move fails; the TIC and its file wait in the inbound.
TEST(SilentTrapsTest, AnAreaDirectoryThatCannotBeMadeIsNamed) {
  Station station;
  station.WriteDos("pelmark.cfg",
                   "inbound in\nfilebase base/files\nlink 2:5020/1\n"
                   "logname pelmark.log\n");
  station.Write("base", "a file where the file base would be");
  SendTic(station, "in", "A");
  RunResult run = station.Run();
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const std::string reason =
      "Can not make directory base/files/TOOLS/ (" + station.Path("base") + " is a file)";
  EXPECT_THAT(run.output,
              HasSubstr("Not found, autocreating...\n" + reason + "\nError moving file...\n\n"));
  const std::string log = station.Read("pelmark.log");
  EXPECT_THAT(log, HasSubstr("ORVAN " + reason + "\r\n"));
  EXPECT_THAT(log, HasSubstr("ORVAN Error moving file...\r\n"));
  EXPECT_EQ(station.Read("in/A.TXT"), "content of A");
  EXPECT_TRUE(station.Exists("in/A.TIC"));
}

}  // namespace
}  // namespace orvane::testing
