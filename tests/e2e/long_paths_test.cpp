// Paths as Linux has them: the station's directory, every path setting and
// an area directory of 78, 79, 80 and 200 characters are used whole; paths
// the host cannot take, and settings or areas that would make the root, are
// refused by name and lose nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/station.h"
#include "support/tic_builder.h"

namespace orvane::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

const std::size_t kLengths[] = {78, 79, 80, 200};

void WriteTic(Station& station, const std::string& inbound, const std::string& tic,
              const std::string& area, const std::string& file, const std::string& content) {
  station.Write(inbound + "/" + file, content);
  station.WriteDos(inbound + "/" + tic, TicBuilder()
                                            .Line("Area " + area)
                                            .Line("File " + file)
                                            .Line("Desc " + file + " arrived")
                                            .Line("Crc " + Crc32Hex(content))
                                            .Text());
}

TEST(LongPathsTest, AStationInADeepDirectoryReadsItsFilesAndFiles) {
  for (std::size_t length : kLengths) {
    SCOPED_TRACE(length);
    Station station(length);
    ASSERT_EQ(station.Path().size(), length);
    station.Setup("inbound in\nfilebase files\nbadfiles bad\ncheckcrc yes\n", "TOOLS files/tools\n",
                  {"files/tools"});
    WriteTic(station, "in", "A.TIC", "TOOLS", "AREA1F0.ZIP", "tools");
    WriteTic(station, "in", "B.TIC", "NEW.AREA", "NEW.ZIP", "new");
    RunResult run = station.Run();
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_THAT(run.output, Not(HasSubstr("Error")));
    EXPECT_EQ(station.Read("files/tools/AREA1F0.ZIP"), "tools");
    EXPECT_EQ(station.Read("files/NEWAREA/NEW.ZIP"), "new");
    // The line names the directory as it is on disk, for readers that match
    // names exactly.
    EXPECT_EQ(station.Read("AREAS.CFG"),
              "TOOLS files/tools\r\nNEW.AREA            files/NEWAREA\r\n");
    EXPECT_THAT(station.Read("pelmark.LOG"), HasSubstr("ORVAN Files processed: 2\r\n"));
  }
}

// Each path setting, absolute, of each length: used whole.
TEST(LongPathsTest, EveryPathSettingIsUsedWhole) {
  const char* const settings[] = {"inbound", "filebase",   "badfiles",   "tempdir",
                                  "logname", "msgtxtfile", "headerfile", "footerfile"};
  for (const char* setting : settings) {
    for (std::size_t length : kLengths) {
      SCOPED_TRACE(std::string(setting) + " of " + std::to_string(length));
      Station station;
      const std::string root = station.Path();
      const std::string path = root + "/" + PathOfLength(root, length);
      ASSERT_EQ(path.size(), length);
      const std::string name = setting;
      auto value = [&](const std::string& keyword, const std::string& usual) {
        return keyword + " " + (keyword == name ? path : usual) + "\n";
      };
      station.WriteDos("pelmark.cfg",
                       value("inbound", "in") + value("filebase", "files") +
                           value("badfiles", "bad") + value("tempdir", "temp") +
                           value("logname", "pelmark.log") + value("msgtxtfile", "announce.txt") +
                           value("headerfile", "header.txt") + value("footerfile", "footer.txt") +
                           "checkcrc yes\nannounce yes\nlogbufsize 0\n");
      const bool is_directory =
          name == "inbound" || name == "filebase" || name == "badfiles" || name == "tempdir";
      fs::create_directories(is_directory ? fs::path(path) : fs::path(path).parent_path());
      fs::create_directories(station.Path("temp"));
      station.Write("AREAS.CFG", "");
      const std::string relative_path = path.substr(root.size() + 1);
      station.WriteDos(name == "headerfile" ? relative_path : "header.txt", "Header line\n");
      station.WriteDos(name == "footerfile" ? relative_path : "footer.txt", "Footer line\n");
      const std::string inbound = name == "inbound" ? relative_path : "in";
      WriteTic(station, inbound, "A.TIC", "NEWAREA", "GOOD.ZIP", "good");
      WriteTic(station, inbound, "B.TIC", "NEWAREA", "BAD.ZIP", "bad");
      station.Write(inbound + "/BAD.ZIP", "damaged");

      RunResult run = station.Run();
      ASSERT_EQ(run.exit_code, 0) << run.output;
      EXPECT_THAT(run.output, HasSubstr("Inbound files processed: 2\n")) << run.output;
      const std::string filebase = name == "filebase" ? relative_path : "files";
      const std::string bad = name == "badfiles" ? relative_path : "bad";
      EXPECT_EQ(station.Read(filebase + "/NEWAREA/GOOD.ZIP"), "good");
      EXPECT_EQ(station.Read(bad + "/BAD.ZIP"), "damaged");
      const std::string log = station.Read(name == "logname" ? relative_path : "pelmark.log");
      EXPECT_THAT(log, HasSubstr("ORVAN Files processed: 2\r\n"));
      const std::string announce =
          station.Read(name == "msgtxtfile" ? relative_path : "announce.txt");
      EXPECT_THAT(announce, HasSubstr("Header line\r\n"));
      EXPECT_THAT(announce, HasSubstr("File ..... GOOD.ZIP\r\n"));
      EXPECT_THAT(announce, HasSubstr("Footer line\r\n"));
      if (name == "filebase") {
        EXPECT_THAT(station.Read("AREAS.CFG"),
                    HasSubstr("NEWAREA             " + path + "/NEWAREA\r\n"));
      }
    }
  }
}

// An area directory of each length in AREAS.CFG: the file lands in it, not
// beside it under a joined name.
TEST(LongPathsTest, AreaDirectoriesAreUsedWhole) {
  for (std::size_t length : kLengths) {
    SCOPED_TRACE(length);
    Station station;
    const std::string root = station.Path();
    const std::string dir = root + "/" + PathOfLength(root, length);
    station.Setup("inbound in\nfilebase files\nbadfiles bad\n", "AREA1 " + dir + "\n");
    // Made by the sysop: AREAS.CFG is read upper-cased, and found case-blind.
    fs::create_directories(dir);
    WriteTic(station, "in", "A.TIC", "AREA1", "F0.ZIP", "zero");
    RunResult run = station.Run();
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(ReadWholeFile(dir + "/F0.ZIP"), "zero");
    EXPECT_EQ(ReadWholeFile(dir + "/FILES.BBS"), "F0.ZIP       F0.ZIP arrived\r\n");
    EXPECT_FALSE(fs::exists(dir + "F0.ZIP"));
    EXPECT_FALSE(fs::exists(dir + "FILES.BBS"));
  }
}

// An area whose directory the host cannot take, or that has none: the TIC
// and its file wait in the inbound, and the sysop is told which.
TEST(LongPathsTest, AreasWithoutAUsableDirectoryLeaveTicAndFileInTheInbound) {
  Station station;
  const std::string root = station.Path();
  station.WriteDos("pelmark.cfg", "inbound in\nfilebase files\nbadfiles bad\n");
  station.WriteDos("AREAS.CFG",
                   "LONG " + root + "/" + PathOfLength(root, 300) + "\nBARE ; later\n");
  WriteTic(station, "in", "A.TIC", "LONG", "LONG.ZIP", "long");
  WriteTic(station, "in", "B.TIC", "BARE", "BARE.ZIP", "bare");
  RunResult run = station.Run();
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("Warning: no directory for area BARE\nArea definitions: "));
  EXPECT_THAT(run.output, HasSubstr("File ..... LONG.ZIP\nDesc ..... LONG.ZIP arrived\n"
                                    "Area directory too long...\n\n"));
  EXPECT_THAT(run.output, HasSubstr("File ..... BARE.ZIP\nDesc ..... BARE.ZIP arrived\n"
                                    "No directory for area...\n\n"));
  EXPECT_THAT(run.output, HasSubstr("Errors found: 2\n"));
  for (const char* kept : {"in/A.TIC", "in/LONG.ZIP", "in/B.TIC", "in/BARE.ZIP"}) {
    EXPECT_TRUE(station.Exists(kept)) << kept;
  }
  const std::string log = station.Read("pelmark.LOG");
  EXPECT_THAT(log, HasSubstr("ORVAN Warning: no directory for area BARE\r\n"));
  EXPECT_THAT(log, HasSubstr("ORVAN Area directory too long...\r\n"));
  EXPECT_THAT(log, HasSubstr("ORVAN No directory for area...\r\n"));
}

// Settings that would make the root, name no file, or that the host cannot
// take, end the run at start, before anything is made; the check names
// them as well.
TEST(LongPathsTest, EmptyOrOverlongSettingsStopTheRunAtStart) {
  const struct {
    std::string config;
    std::string error;
    int line;  // of pelmark.cfg, named after the error
  } cases[] = {
      {"inbound ; later\nfilebase files\n", "Error: Setting inbound is empty (", 1},
      {"inbound in\nfilebase\n", "Error: Setting filebase is empty (", 2},
      {"inbound /" + std::string(260, 'i') + "\nfilebase files\n",
       "Error: Setting inbound is longer than 255 characters (", 1},
      {"inbound in\nfilebase files\nlogname ; none\n", "Error: Setting logname is empty (", 3},
      {"inbound in\nfilebase files\nannounce yes\nmsgtxtfile\n",
       "Error: Setting msgtxtfile is empty (", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    Station station;
    station.WriteDos("pelmark.cfg", c.config);
    station.Write("in/A.TIC", "Area X\r\nFile A.ZIP\r\n");
    RunResult run = station.Run();
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_THAT(run.output, HasSubstr(c.error + station.Path("pelmark.cfg") + " line " +
                                      std::to_string(c.line) + ")\n"));
    EXPECT_EQ(station.Tree(),
              (std::vector<std::string>{"in", "in/A.TIC", "pelmark", "pelmark.cfg"}));
    RunResult check = station.Run("--check");
    EXPECT_EQ(check.exit_code, 1);
    EXPECT_THAT(check.output, HasSubstr(c.error + station.Path("pelmark.cfg") + " line " +
                                        std::to_string(c.line) + ")\n"));
  }
}

}  // namespace
}  // namespace orvane::testing
