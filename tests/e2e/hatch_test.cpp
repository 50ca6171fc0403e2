// Hatching with the real binary: the sysop's TICs in the hatch directory are
// completed and filed like received ones before the inbound; one that
// cannot be filed goes to badfiles with its error line and never takes the
// sysop's file with it. And the start-up errors of a hub's settings.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/station.h"
#include "support/tic_builder.h"

namespace orvane::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

const char kBanner[] = "\n<<< Orvane v1.4 >>>\n\n";

const char kConfig[] =
    "inbound   in\n"
    "filebase  files\n"
    "badfiles  bad\n"
    "logname   pelmark.log\n"
    "checkcrc  yes\n"
    "replaces  yes\n"
    "address   2:5020/2\n"
    "hatch     hatch\n"
    "link      2:5020/1 Secret\n";

class HatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    station_.Setup(kConfig, "TOOLS files/tools\nEMPTY\n", {"files/tools"});
    station_.Write("files/tools/TOOLS1.ZIP", "release 1");
    station_.WriteDos("files/tools/FILES.BBS", "TOOLS1.ZIP   Release 1\n");
  }
  // The console block of the TIC that begins with `tic_line`.
  static std::string Block(const std::string& output, const std::string& tic_line) {
    std::size_t begin = output.find(tic_line);
    if (begin == std::string::npos) return "";
    std::size_t end = output.find("\n\n", begin);
    return output.substr(begin, end == std::string::npos ? end : end + 2 - begin);
  }
  Station station_;
};

// Filed as a received TIC would be, before the inbound, and moved into its
// area; its Origin and From are this station, its Size and Crc computed.
TEST_F(HatchTest, HatchedFileIsFiledBeforeTheInbound) {
  station_.Write("hatch/tools2.zip", "release 2");
  station_.WriteDos("hatch/NEW.TIC",
                    "Area tools\nFile tools2.zip\nLDesc Tools,\nLDesc  release 2\n"
                    "Replaces TOOLS1.ZIP\nOrigin 9:9/9\nCrc 00000000\n");
  station_.Write("in/OTHER.ZIP", "other");
  station_.WriteDos("in/OTHER.TIC",
                    "Area TOOLS\nFile OTHER.ZIP\nDesc Other\nFrom 2:5020/1\nPw Secret\n");
  RunResult run = station_.Run();
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(Block(run.output, "Tic ...... NEW.TIC"),
            "Tic ...... NEW.TIC\n"
            "Area ..... TOOLS\n"
            "From ..... 2:5020/2 via 2:5020/2\n"
            "File ..... TOOLS2.ZIP\n"
            "Repl ..... TOOLS1.ZIP\n"
            "Desc ..... Tools,\n"
            "Desc .....  release 2\n"
            "Crc ...... " +
                Crc32Hex("release 2") + "\n\n");
  EXPECT_LT(run.output.find("Tic ...... NEW.TIC"), run.output.find("Tic ...... OTHER.TIC"));
  EXPECT_THAT(run.output, HasSubstr("Inbound files processed: 2\n"));
  EXPECT_THAT(run.output, Not(HasSubstr("Errors found")));
  EXPECT_EQ(station_.Read("files/tools/TOOLS2.ZIP"), "release 2");
  EXPECT_FALSE(station_.Exists("files/tools/TOOLS1.ZIP"));
  EXPECT_EQ(station_.Read("files/tools/FILES.BBS"),
            Dos("TOOLS2.ZIP   Tools,\n              release 2\nOTHER.ZIP    Other\n"));
  EXPECT_FALSE(station_.Exists("hatch/NEW.TIC"));
  EXPECT_FALSE(station_.Exists("hatch/tools2.zip"));
  EXPECT_THAT(station_.Read("pelmark.log"), HasSubstr("Processing NEW.TIC"));
}

// A hatch TIC that cannot be filed goes to badfiles alone, with its error
// line on the console and in the log; the sysop's files stay.
TEST_F(HatchTest, AHatchThatCannotBeFiledLeavesTheSysopsFile) {
  struct Case {
    const char* tic;
    const char* error;
  } cases[] = {
      {"Area TOOLS\nFile GONE.ZIP\n", "File not found..."},
      {"Area EMPTY\nFile MINE.ZIP\n", "No directory for area..."},
      {"Area ../..\nFile MINE.ZIP\n", "Bad area tag (../..)..."},
      {"File MINE.ZIP\n", "No area..."},
      {"Area TOOLS\nFile ../pelmark.cfg\nReplaces TOOLS1.ZIP\n",
       "File name can not be filed: ../pelmark.cfg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tic);
    station_.Write("hatch/MINE.ZIP", "mine");
    station_.WriteDos("hatch/NEW.TIC", c.tic);
    RunResult run = station_.Run();
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(station_.Read("hatch/MINE.ZIP"), "mine");
    EXPECT_EQ(station_.Read("files/tools/TOOLS1.ZIP"), "release 1");
    EXPECT_THAT(run.output, HasSubstr(std::string(c.error) + "\n\n"));
    EXPECT_THAT(run.output, HasSubstr("Errors found: 1\n"));
    EXPECT_THAT(station_.Read("pelmark.log"), HasSubstr(std::string("ORVAN ") + c.error));
    EXPECT_FALSE(station_.Exists("hatch/NEW.TIC"));
    EXPECT_EQ(station_.Read("bad/NEW.TIC"), Dos(c.tic));
    EXPECT_FALSE(station_.Exists("bad/MINE.ZIP"));
    fs::remove(station_.Path("bad/NEW.TIC"));
  }
}

// Without badfiles a failed hatch TIC stays where the sysop put it, and is
// reported again by every run until the sysop mends it.
TEST_F(HatchTest, WithoutBadfilesAFailedHatchStays) {
  std::string config = kConfig;
  config.replace(config.find("badfiles  bad\n"), 14, "");
  station_.WriteDos("pelmark.cfg", config);
  station_.Write("hatch/MINE.ZIP", "mine");
  station_.WriteDos("hatch/NEW.TIC", "Area TOOLS\nFile MINE.ZI\n");
  for (int run_number = 0; run_number < 2; ++run_number) {
    RunResult run = station_.Run();
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_THAT(run.output, HasSubstr("File not found...\n\n"));
    EXPECT_TRUE(station_.Exists("hatch/NEW.TIC"));
    EXPECT_EQ(station_.Read("hatch/MINE.ZIP"), "mine");
  }
  station_.WriteDos("hatch/NEW.TIC", "Area TOOLS\nFile MINE.ZIP\n");
  RunResult mended = station_.Run();
  EXPECT_THAT(mended.output, Not(HasSubstr("Errors found")));
  EXPECT_EQ(station_.Read("files/tools/MINE.ZIP"), "mine");
}

TEST(HubStartupTest, RefusedHubSettingsStopTheRunBeforeAnythingIsMade) {
  struct Case {
    const char* config;
    const char* error;
    int line;  // of pelmark.cfg, named after the error; 0 for none
  } cases[] = {
      {"address 2:5020/2\noutbound outb\nlink 2:5020/1\nforward NODELIST 2:5020/1 2:5020/9\n",
       "Error: forward NODELIST: 2:5020/9 is not a link", 4},
      {"address 2:5020/2\nlink 2:5020/1\nforward NODELIST 2:5020/1\n",
       "Error: forward needs the mailer's outbound (outbound DIR)", 0},
      {"outbound outb\nlink 2:5020/1\nforward NODELIST 2:5020/1\n",
       "Error: forward and hatch need this station's address (address ZONE:NET/NODE)", 0},
      {"hatch hatch\naddress 2:5020\n", "Error: address 2:5020 is no node address", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    Station station;
    station.WriteDos("pelmark.cfg", c.config);
    const std::string place =
        c.line == 0 ? ""
                    : " (" + station.Path("pelmark.cfg") + " line " + std::to_string(c.line) + ")";
    for (const char* args : {"", "/BC"}) {
      RunResult run = station.Run(args);
      EXPECT_EQ(run.exit_code, 1);
      EXPECT_EQ(run.output, std::string(kBanner) + c.error + place + "\n");
    }
    EXPECT_EQ(station.Tree(), (std::vector<std::string>{"pelmark", "pelmark.cfg"}));
  }
}

}  // namespace
}  // namespace orvane::testing
