// Retoss end to end: TICs that went to badfiles come back into the inbound
// with their files once the sysop has mended the configuration; one that
// fails again goes back with its error line, and nothing is moved over a
// file of the same name.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/station.h"
#include "support/tic_builder.h"

namespace orvane::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const std::string kConfig = StationConfig("link 2:5020/1 Secret\n");

class RetossRunTest : public ::testing::Test {
 protected:
  void SetUp() override { station_.Setup(kConfig, "TOOLS files/tools\n", {"in"}); }

  void Tic(const std::string& name, const std::string& file, const std::string& content,
           const std::string& lines) {
    station_.Write("in/" + file, content);
    station_.WriteDos("in/" + name, "Area TOOLS\nFile " + file + "\nDesc The file " + file +
                                        "\nCrc " + Crc32Hex(content) + "\n" + lines);
  }

  Station station_;
};

TEST_F(RetossRunTest, ATicRejectedForAnUnknownSenderIsFiledOnceTheLinkIsAdded) {
  Tic("A.TIC", "A.ZIP", "from a new link", "From 2:5020/7\n");
  Tic("B.TIC", "B.ZIP", "wrong password", "From 2:5020/1\nPw Wrong\n");
  station_.Write("in/C.ZIP", "damaged");
  station_.WriteDos("in/C.TIC", "Area TOOLS\nFile C.ZIP\nCrc 12345678\nFrom 2:5020/1\nPw Secret\n");
  RunResult first = station_.Run();
  ASSERT_EQ(first.exit_code, 0) << first.output;
  EXPECT_THAT(first.output, HasSubstr("Unknown sender...\n"));
  EXPECT_THAT(first.output, HasSubstr("Errors found: 3\n"));
  ASSERT_TRUE(station_.Exists("bad/A.TIC") && station_.Exists("bad/A.ZIP"));

  station_.WriteDos("pelmark.cfg", kConfig + "link 2:5020/7\n");
  RunResult run = station_.Run("--retoss");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("\nRetossing A.TIC with A.ZIP\n"
                                    "Retossing B.TIC with B.ZIP\n"
                                    "Retossing C.TIC with C.ZIP\n"
                                    "\nTic ...... A.TIC\n"));
  // The mended one is filed; the others fail again and go back.
  EXPECT_EQ(station_.Read("files/TOOLS/A.ZIP"), "from a new link");
  EXPECT_EQ(station_.Read("files/TOOLS/FILES.BBS"), Dos("A.ZIP        The file A.ZIP\n"));
  EXPECT_THAT(run.output, HasSubstr("File ..... B.ZIP\nBad password...\n\n"));
  EXPECT_THAT(run.output, HasSubstr("Incorrect checksum (" + Crc32Hex("damaged") + ")...\n\n"));
  EXPECT_THAT(run.output, HasSubstr("Inbound files processed: 3\nErrors found: 2\n"));
  EXPECT_EQ(station_.Read("bad/B.ZIP"), "wrong password");
  EXPECT_EQ(station_.Read("bad/C.ZIP"), "damaged");
  EXPECT_TRUE(station_.Exists("bad/B.TIC") && station_.Exists("bad/C.TIC"));
  EXPECT_FALSE(station_.Exists("bad/A.TIC") || station_.Exists("bad/A.ZIP"));
  EXPECT_FALSE(station_.Exists("in/A.TIC") || station_.Exists("in/B.TIC"));
  const std::string log = station_.Read("pelmark.log");
  EXPECT_THAT(log, HasSubstr(" ORVAN Retossing A.TIC with A.ZIP\r\n"));
  EXPECT_THAT(log, HasSubstr(" ORVAN Bad password...\r\n"));
  EXPECT_LT(log.rfind("Retossing C.TIC"), log.rfind("Bad password..."));
}

// A file of the same name in the inbound is never replaced: the TIC stays
// in badfiles with its file, and says so also on a quiet console.
TEST_F(RetossRunTest, ANameClashInTheInboundKeepsTheTicInBadfiles) {
  Tic("D.TIC", "D.ZIP", "the rejected file", "From 2:5020/9\n");
  ASSERT_EQ(station_.Run().exit_code, 0);
  ASSERT_TRUE(station_.Exists("bad/D.ZIP"));
  station_.Write("in/D.ZIP", "another file of the name");
  station_.WriteDos("pelmark.cfg", kConfig + "link 2:5020/9\n");
  RunResult run = station_.Run("--retoss -q");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(run.output, "Not retossed: D.TIC, the inbound holds D.ZIP already\n\n");
  EXPECT_EQ(station_.Read("in/D.ZIP"), "another file of the name");
  EXPECT_EQ(station_.Read("bad/D.ZIP"), "the rejected file");
  EXPECT_TRUE(station_.Exists("bad/D.TIC"));
  const std::string log = station_.Read("pelmark.log");
  EXPECT_THAT(log, HasSubstr("! " + log.substr(log.rfind("Not retossed") - 22, 22) +
                             "Not retossed: D.TIC, the inbound holds D.ZIP already\r\n"));
}

TEST_F(RetossRunTest, WithoutABadfilesDirectoryOfItsOwnThereIsNothingToRetoss) {
  const struct {
    std::string config;
    std::string error;
  } cases[] = {
      {"inbound in\nfilebase files\nlogname pelmark.log\n",
       "Error: --retoss needs a badfiles directory (badfiles DIR in " +
           station_.Path("pelmark.cfg") + ")\n"},
      {"inbound in\nbadfiles ./IN\nfilebase files\nlogname pelmark.log\n",
       "Error: --retoss needs a badfiles directory apart from the inbound (" +
           station_.Path("pelmark.cfg") + ")\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.config);
    station_.WriteDos("pelmark.cfg", c.config + "link 2:5020/1\n");
    RunResult run = station_.Run("--retoss");
    EXPECT_EQ(run.exit_code, 1) << run.output;
    EXPECT_THAT(run.output, HasSubstr(c.error));
    EXPECT_FALSE(station_.Exists("pelmark.log"));
    EXPECT_FALSE(station_.Exists("files"));
  }
}

TEST_F(RetossRunTest, TheOptionsOfTheHousekeepingOnTheCommandLine) {
  const struct {
    const char* args;
    const char* error;
  } cases[] = {
      {"--retoss --check", "options --check and --retoss do not go together"},
      {"--check --retoss", "options --check and --retoss do not go together"},
      {"--retoss --filelist all.txt", "options --filelist and --retoss do not go together"},
      {"--html files.html --check", "options --html and --check do not go together"},
      {"--filelist", "option --filelist needs a value"},
      {"--html=", "option --html names no file"},
      {"--filelist a.txt --filelist b.txt", "option --filelist is given twice"},
      {"--retoss=yes", "option --retoss takes no value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    RunResult run = station_.Run(c.args);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.output, std::string("Error: ") + c.error + "\nTry pelmark --help\n");
  }
  EXPECT_FALSE(station_.Exists("pelmark.log"));
  RunResult help = station_.Run("--help");
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_THAT(
      help.output,
      HasSubstr("      --retoss       move the TICs of badfiles back into the inbound, "
                "then run\n"
                "      --filelist FILE  write the list of all files as text and exit (no "
                "run)\n"
                "      --html FILE    write the list of all files as a web page and exit\n"));
}

}  // namespace
}  // namespace orvane::testing
