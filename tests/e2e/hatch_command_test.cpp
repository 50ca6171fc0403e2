// --hatch FILE --area TAG: the sysop's file, from anywhere and under its own
// long name, is copied into the hatch directory with a TIC beside it, then
// filed, announced and forwarded like any hatch TIC; the sysop's file is
// only read. A hatch that cannot be done is an error naming what is wrong.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_dir.h"
#include "support/shell_run.h"
#include "support/station.h"
#include "support/tic_builder.h"

namespace orvane::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

const char kBanner[] = "\n<<< Orvane v1.4 >>>\n\n";
const char kLongName[] = "Orvane_Release_Notes_for_2026.tar.gz";

const char kHubConfig[] =
    "inbound   in\n"
    "filebase  files\n"
    "badfiles  bad\n"
    "logname   pelmark.log\n"
    "announce  yes\n"
    "address   2:5020/2\n"
    "outbound  outb\n"
    "hatch     hatch\n"
    "link      2:5020/3 DownPw\n"
    "forward   TOOLS 2:5020/3\n";

class HatchCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    station_dir_ = root_.Sub("station");
    root_.Write("station/pelmark.cfg", Dos(kHubConfig));
    sysop_file_ = root_.Write(std::string("mine/") + kLongName, "the release notes");
    stamp_ = fs::last_write_time(sysop_file_);
  }
  RunResult Hatch(const std::string& more) {
    return RunPelmarkIn(root_.Sub("mine"),
                        "-C ../station --hatch " + std::string(kLongName) + " " + more);
  }
  void ExpectSysopFileUntouched() {
    EXPECT_EQ(ReadWholeFile(sysop_file_), "the release notes");
    EXPECT_EQ(fs::last_write_time(sysop_file_), stamp_);
    EXPECT_THAT(NamesIn(root_.Sub("mine")), ElementsAre(kLongName));
  }

  ScratchDir root_;
  std::string station_dir_;
  std::string sysop_file_;
  fs::file_time_type stamp_;
};

TEST_F(HatchCommandTest, ALongNamedFileIsFiledAnnouncedAndForwarded) {
  RunResult run = Hatch(
      "--area TOOLS --desc 'Release notes' --ldesc 'Notes of 2026,' "
      "--ldesc '  all of them' --replaces 'Orvane_Release_Notes_for_2025*'");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  ExpectSysopFileUntouched();
  const std::string area = station_dir_ + "/files/TOOLS/";
  EXPECT_EQ(ReadWholeFile(area + kLongName), "the release notes");
  EXPECT_EQ(ReadWholeFile(area + "FILES.BBS"),
            Dos(std::string(kLongName) + " Notes of 2026,\n               all of them\n"));
  EXPECT_THAT(NamesIn(station_dir_ + "/hatch"), IsEmpty());
  EXPECT_THAT(run.output, HasSubstr(std::string("Hatch: ") + kLongName + " into TOOLS ("));
  EXPECT_THAT(run.output, HasSubstr(std::string("File ..... ") + kLongName + "\n"));
  EXPECT_THAT(run.output, HasSubstr(std::string("Fwd ...... ") + kLongName + " to 2:5020/3\n"));
  EXPECT_THAT(ReadWholeFile(station_dir_ + "/announce.txt"),
              HasSubstr(std::string("File ..... ") + kLongName + "\r\n"));
  EXPECT_THAT(ReadWholeFile(station_dir_ + "/pelmark.log"),
              HasSubstr(std::string("ORVAN Hatch: ") + kLongName + " into TOOLS ("));

  // The downlink's flow file names the filed file and the TIC made for it.
  const std::vector<std::string> flow = Lines(ReadWholeFile(station_dir_ + "/outb/139c0003.flo"));
  ASSERT_EQ(flow.size(), 2u);
  EXPECT_EQ(flow[0], area + kLongName);
  ASSERT_EQ(flow[1].rfind("^" + station_dir_ + "/ticout/", 0), 0u) << flow[1];
  const std::string tic = ReadWholeFile(flow[1].substr(1));
  for (const std::string& line :
       {std::string("Area TOOLS"), std::string("From 2:5020/2"), std::string("To 2:5020/3"),
        "File " + std::string(kLongName), std::string("Size 17"),
        "Crc " + Crc32Hex("the release notes"), std::string("Desc Release notes"),
        std::string("LDesc Notes of 2026,"), std::string("LDesc   all of them"),
        std::string("Replaces Orvane_Release_Notes_for_2025*"), std::string("Pw DownPw")}) {
    EXPECT_THAT(tic, HasSubstr(line + "\r\n")) << line;
  }
}

// What the hatch cannot be done with stops before anything is made.
TEST_F(HatchCommandTest, AFileOrSettingThatIsMissingStopsBeforeAnythingIsDone) {
  fs::create_directories(root_.Sub("mine/subdir"));
  const struct {
    const char* name;
    std::string config;
    std::string args;
    std::string error;
  } cases[] = {
      {"no such file", kHubConfig, "-C ../station --hatch gone.zip --area TOOLS",
       "Error: --hatch gone.zip: no such file"},
      {"a directory", kHubConfig, "-C ../station --hatch subdir --area TOOLS",
       "Error: --hatch subdir: not a regular file"},
      {"no hatch setting", "inbound in\nfilebase files\naddress 2:5020/2\nlink 2:5020/3\n",
       "-C ../station --hatch " + std::string(kLongName) + " --area TOOLS",
       "Error: --hatch needs a hatch directory (hatch DIR in " + station_dir_ + "/pelmark.cfg)"},
      {"no address", "inbound in\nfilebase files\nhatch hatch\nlink 2:5020/3\n",
       "-C ../station --hatch " + std::string(kLongName) + " --area TOOLS",
       "Error: forward and hatch need this station's address (address ZONE:NET/NODE)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    root_.Write("station/pelmark.cfg", Dos(c.config));
    RunResult run = RunPelmarkIn(root_.Sub("mine"), c.args);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.output, kBanner + c.error + "\n");
    EXPECT_THAT(NamesIn(station_dir_), ElementsAre("pelmark.cfg"));
  }
  fs::remove(root_.Sub("mine/subdir"));
  ExpectSysopFileUntouched();
}

// The file's name becomes the TIC's File line: a name holding a line end
// would add a line of its own making to the TIC (a Replaces * after a
// filing, say). Such a name is refused like such a --desc, and nothing is
// done.
TEST_F(HatchCommandTest, AFileNameWithALineEndIsRefused) {
  const std::string name = "notes\rReplaces *";
  root_.Write("mine/" + name, "notes");
  RunResult run = RunPelmarkIn(
      root_.Sub("mine"), "-C ../station --hatch \"$(printf 'notes\\rReplaces *')\" --area TOOLS");
  EXPECT_EQ(run.exit_code, 2) << run.output;
  EXPECT_EQ(run.output,
            "Error: option --hatch: the file name notes.Replaces * holds a control character\n"
            "Try pelmark --help\n");
  EXPECT_THAT(NamesIn(station_dir_), ElementsAre("pelmark.cfg"));
  EXPECT_EQ(ReadWholeFile(root_.Sub("mine/") + name), "notes");
}

// A hatch whose file cannot be filed ends with exit code 1 and its reason;
// what was put into the hatch directory for it is taken back, so that no
// later run files it unasked. The TIC goes to badfiles as a failed hatch
// TIC does; the rest of the run is done.
TEST_F(HatchCommandTest, AFileThatCannotBeFiledIsAnErrorWithItsReason) {
  root_.Write("station/in/OTHER.TXT", "other");
  root_.Write("station/in/OTHER.TIC",
              Dos("Area TOOLS\nFile OTHER.TXT\nFrom 2:5020/3\nPw DownPw\n"));
  RunResult run = Hatch("--area ../..");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_THAT(run.output, HasSubstr("Bad area tag (../..)...\n\n"));
  EXPECT_THAT(run.output, HasSubstr(std::string("Hatch of ") + kLongName +
                                    " failed: the file was not filed\n\n"));
  EXPECT_THAT(ReadWholeFile(station_dir_ + "/pelmark.log"),
              HasSubstr(std::string("ORVAN Hatch of ") + kLongName + " failed"));
  EXPECT_THAT(NamesIn(station_dir_ + "/hatch"), IsEmpty());
  const std::vector<std::string> bad = NamesIn(station_dir_ + "/bad");
  ASSERT_EQ(bad.size(), 1u);
  EXPECT_THAT(ReadWholeFile(station_dir_ + "/bad/" + bad[0]),
              HasSubstr(std::string("File ") + kLongName + "\r\n"));
  EXPECT_EQ(ReadWholeFile(station_dir_ + "/files/TOOLS/OTHER.TXT"), "other");
  ExpectSysopFileUntouched();

  // A name already waiting in the hatch directory is not overwritten.
  root_.Write(std::string("station/hatch/") + kLongName, "the sysop's other file");
  RunResult taken = Hatch("--area TOOLS");
  EXPECT_EQ(taken.exit_code, 1);
  EXPECT_THAT(taken.output,
              HasSubstr(std::string("Can not hatch ") + root_.Sub("mine/") + kLongName +
                        ": the hatch directory holds a file named " + kLongName + " already\n"));
  EXPECT_EQ(ReadWholeFile(station_dir_ + "/hatch/" + kLongName), "the sysop's other file");
  ExpectSysopFileUntouched();
}

}  // namespace
}  // namespace orvane::testing
