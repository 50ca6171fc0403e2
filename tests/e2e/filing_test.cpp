// End-to-end runs of the TIC pipeline: each end of a TIC with its console
// block, its log lines and the files it leaves.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/station.h"
#include "support/tic_builder.h"

namespace orvane::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

// Base setup with checksum checking and a bad-files directory switched on. Tests that need either
// one off, or the default log name, overwrite pelmark.cfg with their own text before the run.
const char kConfig[] =
    "inbound   in\n"
    "filebase  files\n"
    "badfiles  bad\n"
    "checkcrc  yes\n"
    "logname   pelmark.log\n";

// The console lines of the run between the area report and the statistics.
std::vector<std::string> TicBlocks(const std::string& output) {
  // The result is empty when the output has no area report, so an exact match against it fails
  // instead of passing on nothing.
  std::vector<std::string> lines = Lines(output);
  std::vector<std::string> blocks;
  bool in_blocks = false;
  for (const std::string& line : lines) {
    // The order of the three tests matters. The stop test comes before the push, so the statistics
    // line stays out, and the flag is set after the push, so the "Area definitions: " line stays
    // out too.
    if (line.rfind("Inbound files processed: ", 0) == 0 || line == "No TIC's found") break;
    if (in_blocks) blocks.push_back(line);
    if (line.rfind("Area definitions: ", 0) == 0) in_blocks = true;
  }
  // The area report ends with an empty line of its own.
  if (!blocks.empty() && blocks.front().empty()) blocks.erase(blocks.begin());
  // Just one leading empty line is dropped. The empty line that closes a TIC's block is kept,
  // which is why the expected lists end in "".
  return blocks;
}

// The log lines without their stamps: "C text".
std::vector<std::string> LogEntries(const std::string& log) {
  std::vector<std::string> entries;
  // A malformed line is reported but does not stop the loop, because EXPECT_TRUE is not fatal; the
  // entry is still added, so the entry count stays equal to the line count.
  for (const std::string& line : Lines(log)) {
    // "C DD Mon HH:MM:SS ORVAN text"
    EXPECT_TRUE(::testing::Matches(
        MatchesRegex(". [0-9]{2} [A-Z][a-z]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} ORVAN .*"))(line))
        << line;
    // The stamp takes 24 characters: letter and space (2), "DD Mon " (7), "HH:MM:SS " (9), "ORVAN
    // " (6). An entry without text is exactly 24 long and becomes its letter and a space, as in "@
    // ". The size check keeps substr from throwing on a line shorter than that.
    entries.push_back(line.substr(0, 1) + " " + (line.size() > 24 ? line.substr(24) : ""));
  }
  return entries;
}

// Gives each test its own station holding the base configuration and a single known area,
// NODELIST. An area with another name is therefore new to the program, and files under
// FILES/NODELIST come from the run unless the test wrote them.
class FilingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    station_.WriteDos("pelmark.cfg", kConfig);
    station_.WriteDos("AREAS.CFG", "NODELIST  files/nodelist ; weekly\n");
  }
  // GoogleTest builds a new fixture object for each test, so no files carry over between tests.
  // Tests that loop over cases declare a local Station in the loop for the same reason.
  Station station_;
};

TEST_F(FilingTest, FilesIntoAKnownArea) {
  std::string content = "nodelist content\r\n";
  station_.Write("in/NODELIST.Z23", content);
  station_.WriteDos("in/NODE0001.TIC", TicBuilder()
                                           .Line("Area nodelist")
                                           .Line("Origin 2:5020/1")
                                           .Line("From 2:5020/2")
                                           .Line("File NODELIST.Z23")
                                           .Line("Desc Weekly nodelist")
                                           .Line("Crc " + Crc32Hex(content))
                                           .Line("Pw secret")
                                           .Text());
  RunResult run = station_.Run();
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_THAT(TicBlocks(run.output),
              ElementsAre("Tic ...... NODE0001.TIC", "Area ..... NODELIST",
                          "From ..... 2:5020/1 via 2:5020/2", "File ..... NODELIST.Z23",
                          "Desc ..... Weekly nodelist", "Crc ...... " + Crc32Hex(content), ""));
  EXPECT_THAT(run.output, HasSubstr("\nInbound files processed: 1\nTotal runtime: "));
  EXPECT_THAT(run.output, ::testing::Not(HasSubstr("Errors found")));

  EXPECT_EQ(station_.Read("files/NODELIST/NODELIST.Z23"), content);
  EXPECT_FALSE(station_.Exists("in/NODE0001.TIC"));
  EXPECT_FALSE(station_.Exists("in/NODELIST.Z23"));
  EXPECT_EQ(station_.Read("files/NODELIST/FILES.BBS"), "NODELIST.Z23 Weekly nodelist\r\n");

  std::vector<std::string> log = LogEntries(station_.Read("pelmark.log"));
  EXPECT_THAT(log, ElementsAre("+ Begin, Orvane v1.4",
                               "! Warning: no links configured, senders are not checked",
                               MatchesRegex("- Memory: [0-9]+ bytes"),
                               MatchesRegex("- 1 area\\(s\\) loaded \\([0-9]+ bytes\\)"), "@ ",
                               "% Processing NODE0001.TIC", "# Area: NODELIST",
                               ": From: 2:5020/1 via 2:5020/2", "& File: NODELIST.Z23",
                               "> Desc: Weekly nodelist", "$ Crc32: " + Crc32Hex(content), "@ ",
                               "& Files processed: 1", "+ End, Orvane v1.4"));
}

TEST_F(FilingTest, CreatesAnUnknownAreaAndAppendsItToTheAreaList) {
  station_.Write("in/DIFF.A23", "diff");
  station_.WriteDos("in/DIFF.TIC", TicBuilder()
                                       .Line("Area FIDO.NODE.DIFFS")
                                       .Line("File DIFF.A23")
                                       .Line("Crc " + Crc32Hex("diff"))
                                       .Text());
  RunResult run = station_.Run();
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_THAT(TicBlocks(run.output),
              ElementsAre("Tic ...... DIFF.TIC", "Area ..... FIDO.NODE.DIFFS", "From .....  via ",
                          "File ..... DIFF.A23", "Desc ..... No description",
                          "Crc ...... " + Crc32Hex("diff"), "Not found, autocreating...", ""));
  EXPECT_THAT(run.output,
              HasSubstr("Inbound files processed: 1\nNew areas created: 1\n\nTotal runtime: "));
  EXPECT_EQ(station_.Read("files/FIDONODE.DIF/DIFF.A23"), "diff");
  EXPECT_EQ(station_.Read("AREAS.CFG"),
            "NODELIST  files/nodelist ; weekly\r\n"
            "FIDO.NODE.DIFFS     files/FIDONODE.DIF\r\n");
  EXPECT_THAT(station_.Read("pelmark.log"), HasSubstr("ORVAN New areas created: 1\r\n"));
}

// Each new area is written to AREAS.CFG as soon as it is made, so a run that
// ends early loses none; the lines come in the order the areas were made.
TEST_F(FilingTest, NewAreasAreRecordedAsTheyAreMade) {
  station_.Write("in/B.TXT", "b");
  station_.WriteDos("in/1.TIC", "Area ZULU\nFile B.TXT\n");
  station_.WriteDos("in/2.TIC", "Area ALPHA\nFile MISSING.TXT\n");
  RunResult run = station_.Run();
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(station_.Read("AREAS.CFG"),
            "NODELIST  files/nodelist ; weekly\r\n"
            "ZULU                files/ZULU\r\n"
            "ALPHA               files/ALPHA\r\n");
  EXPECT_THAT(run.output, HasSubstr("New areas created: 2\n"));
}

TEST_F(FilingTest, TicWithoutAreaGoesToTheAreaUnknown) {
  station_.Write("in/A.TXT", "a");
  station_.WriteDos("in/A.TIC", "File a.txt\n");
  RunResult run = station_.Run();
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("Area ..... UNKNOWN\n"));
  EXPECT_EQ(station_.Read("files/UNKNOWN/A.TXT"), "a");
}

TEST_F(FilingTest, DamagedFileGoesToBadFilesWithItsTic) {
  station_.Write("in/BAD.ZIP", "damaged");
  station_.WriteDos(
      "in/BAD.TIC",
      TicBuilder().Line("Area NODELIST").Line("File BAD.ZIP").Line("Crc 1234abcd").Text());
  RunResult run = station_.Run();
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_THAT(TicBlocks(run.output),
              ElementsAre("Tic ...... BAD.TIC", "Area ..... NODELIST", "From .....  via ",
                          "File ..... BAD.ZIP", "Desc ..... No description", "Crc ...... 1234ABCD",
                          "Incorrect checksum (" + Crc32Hex("damaged") + ")...", ""));
  EXPECT_THAT(run.output,
              HasSubstr("Inbound files processed: 1\nErrors found: 1\n\nTotal runtime: "));
  EXPECT_EQ(station_.Read("bad/BAD.ZIP"), "damaged");
  EXPECT_TRUE(station_.Exists("bad/BAD.TIC"));
  EXPECT_FALSE(station_.Exists("in/BAD.TIC"));
  EXPECT_FALSE(station_.Exists("files/NODELIST/BAD.ZIP"));
  std::string log = station_.Read("pelmark.log");
  EXPECT_THAT(log, HasSubstr("ORVAN Incorrect checksum (" + Crc32Hex("damaged") + ")...\r\n"));
  EXPECT_THAT(log, HasSubstr("ORVAN Errors found: 1\r\n"));
}

TEST_F(FilingTest, MissingFileSendsTheTicAloneToBadFiles) {
  station_.WriteDos("in/GONE.TIC", TicBuilder().Line("Area NODELIST").Line("File GONE.ZIP").Text());
  RunResult run = station_.Run();
  ASSERT_EQ(run.exit_code, 0) << run.output;
  // No Crc line is expected because the TIC gives no sum, although checking is on.
  EXPECT_THAT(
      TicBlocks(run.output),
      ElementsAre("Tic ...... GONE.TIC", "Area ..... NODELIST", "From .....  via ",
                  "File ..... GONE.ZIP", "Desc ..... No description", "File not found...", ""));
  EXPECT_TRUE(station_.Exists("bad/GONE.TIC"));
  EXPECT_FALSE(station_.Exists("in/GONE.TIC"));
}

TEST_F(FilingTest, MissingFileWithoutBadFilesDeletesTheTic) {
  // Leaves out badfiles, so there is nowhere to move the TIC; the last check makes sure no
  // directory is made for it either.
  station_.WriteDos("pelmark.cfg", "inbound in\nfilebase files\n");
  station_.WriteDos("in/GONE.TIC", TicBuilder().Line("Area NODELIST").Line("File GONE.ZIP").Text());
  RunResult run = station_.Run();
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("File not found...\n\n"));
  EXPECT_FALSE(station_.Exists("in/GONE.TIC"));
  EXPECT_FALSE(station_.Exists("bad"));
}

// A FILE value must name a file of the inbound itself: a directory part, or
// the name of an area's list, is treated as a missing file.
TEST_F(FilingTest, FileNamesOutsideTheInboundAreNotFound) {
  for (const char* name : {"../secret.txt", "sub\\x.zip", "C:X.ZIP", "files.bbs", "FILES.BAK"}) {
    SCOPED_TRACE(name);
    Station station;
    station.WriteDos("pelmark.cfg", kConfig);
    station.Write("secret.txt", "secret");
    station.Write("in/files.bbs", "x");
    station.Write("in/FILES.BAK", "x");
    station.WriteDos("in/X.TIC", std::string("Area NODELIST\nFile ") + name + "\n");
    RunResult run = station.Run();
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_THAT(run.output, HasSubstr("File not found...\n"));
    EXPECT_TRUE(station.Exists("bad/X.TIC"));
    EXPECT_EQ(station.Read("secret.txt"), "secret");
    EXPECT_FALSE(station.Exists("files/NODELIST/FILES.BBS"));
  }
}

TEST_F(FilingTest, CrcChecks) {
  struct Case {
    const char* crc_line;  // as written in the TIC
    bool filed;
    const char* shown;  // the Crc line, empty for none
  } cases[] = {
      {"Crc CBF43926", true, "CBF43926"},  // CRC-32 of "123456789"
      {"Crc cbF43926", true, "CBF43926"},  // mixed case digits
      {"Crc XYZ", true, "XYZ"},            // not hexadecimal: no check
      {"Crc", true, ""},                   // empty: no check
      {"Crc 00000001", false, "00000001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.crc_line);
    Station station;
    station.WriteDos("pelmark.cfg", kConfig);
    station.Write("in/DIGITS.TXT", "123456789");
    station.WriteDos("in/D.TIC",
                     std::string("Area NODELIST\nFile DIGITS.TXT\n") + c.crc_line + "\n");
    RunResult run = station.Run();
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(station.Exists("files/NODELIST/DIGITS.TXT"), c.filed);
    if (*c.shown) {
      EXPECT_THAT(run.output, HasSubstr(std::string("\nCrc ...... ") + c.shown + "\n"));
    } else {
      EXPECT_THAT(run.output, ::testing::Not(HasSubstr("Crc ......")));
    }
  }
}

TEST_F(FilingTest, NoCrcLineWhenTheCheckIsOff) {
  station_.WriteDos("pelmark.cfg", "inbound in\nfilebase files\nbadfiles bad\n");
  station_.Write("in/DIGITS.TXT", "123456789");
  station_.WriteDos("in/D.TIC", "Area NODELIST\nFile DIGITS.TXT\nCrc 00000001\n");
  RunResult run = station_.Run();
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_THAT(run.output, ::testing::Not(HasSubstr("Crc ......")));
  EXPECT_TRUE(station_.Exists("files/NODELIST/DIGITS.TXT"));
}

TEST_F(FilingTest, ReplacesAFileOfTheSameNameAndItsEntry) {
  station_.Write("FILES/NODELIST/NODELIST.Z23", "old");
  // The old entry has a continuation line and stands between two others. Both of its lines must
  // go, the neighbours must stay as they are, and the new entry goes to the end instead of taking
  // the old place.
  station_.WriteDos("FILES/NODELIST/FILES.BBS",
                    "OTHER.ZIP    Another file\n"
                    "NODELIST.Z23 Old nodelist\n"
                    "             second line of the old entry\n"
                    "LAST.ZIP     The last file\n");
  station_.Write("in/NODELIST.Z23", "new");
  station_.WriteDos("in/N.TIC", "Area NODELIST\nFile NODELIST.Z23\nDesc New nodelist\n");
  RunResult run = station_.Run();
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(station_.Read("FILES/NODELIST/NODELIST.Z23"), "new");
  EXPECT_EQ(station_.Read("FILES/NODELIST/FILES.BBS"), Dos("OTHER.ZIP    Another file\n"
                                                           "LAST.ZIP     The last file\n"
                                                           "NODELIST.Z23 New nodelist\n"));
}

// The TIC names NODELIST.Z23; the inbound, configured in lower case, holds
// nodelist.z23 in a directory whose name is lower case too.
TEST_F(FilingTest, FindsFilesWhatEverTheirCase) {
  station_.WriteDos("pelmark.cfg", "inbound inbound\nfilebase files\nbadfiles bad\ncheckcrc yes\n");
  station_.Write("inbound/nodelist.z23", "lower");
  station_.WriteDos("inbound/node.tic", TicBuilder()
                                            .Line("area NODELIST")
                                            .Line("file NODELIST.Z23")
                                            .Line("crc " + Crc32Hex("lower"))
                                            .Text());
  RunResult run = station_.Run();
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("Tic ...... node.tic\n"));
  EXPECT_EQ(station_.Read("files/NODELIST/NODELIST.Z23"), "lower");
  EXPECT_FALSE(station_.Exists("inbound/node.tic"));
  EXPECT_FALSE(station_.Exists("INBOUND"));
}

TEST_F(FilingTest, EmptyInboundFindsNoTicAndLeavesNoAnnouncement) {
  // Asks for an announcement, so its absence below is due to the empty inbound. With no logname
  // set, the log is found under pelmark.LOG.
  station_.WriteDos("pelmark.cfg", "inbound in\nfilebase files\nannounce yes\n");
  RunResult run = station_.Run();
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("\nNo TIC's found\n"));
  // A run without TICs ends with no statistics, which is why TicBlocks also stops at "No TIC's
  // found".
  EXPECT_THAT(run.output, ::testing::Not(HasSubstr("Total runtime")));
  EXPECT_FALSE(station_.Exists("announce.txt"));
  EXPECT_THAT(station_.Read("pelmark.LOG"), HasSubstr("ORVAN No TIC's found\r\n"));
}

TEST_F(FilingTest, SecondRunSeparatesItsLinesWithAnEmptyEntry) {
  RunResult first = station_.Run();
  ASSERT_EQ(first.exit_code, 0) << first.output;
  std::vector<std::string> once = LogEntries(station_.Read("pelmark.log"));
  ASSERT_FALSE(once.empty());
  EXPECT_EQ(once.front(), "+ Begin, Orvane v1.4");
  RunResult second = station_.Run();
  ASSERT_EQ(second.exit_code, 0) << second.output;
  std::vector<std::string> twice = LogEntries(station_.Read("pelmark.log"));
  // Both runs find an empty inbound and log the same number of entries, so the one extra is the
  // separator. If a run logs 5 entries, the file then holds 11 and the separator is at index 5,
  // right after the first run's last entry.
  ASSERT_EQ(twice.size(), once.size() * 2 + 1);
  EXPECT_EQ(twice[once.size()], "@ ");
}

}  // namespace
}  // namespace orvane::testing
