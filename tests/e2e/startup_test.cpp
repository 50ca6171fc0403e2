// The program's start: banner, help, the /D listing, a missing
// configuration and the report of a runtime error.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "support/station.h"

namespace orvane::testing {
namespace {

// Begins and ends with an empty line; the tests below put it before their own text and compare the
// whole output, so a changed line end here fails them.
const char kBanner[] = "\n<<< Orvane v1.4 >>>\n\n";
const char kHelp[] =
    "Command line switches:\n"
    "\n"
    " /DOS, /W32, /OS2 - Set OS type manually\n"
    "\n"
    " /BC - use binary areas.cfg & pelmark.cfg\n"
    " /BP - use binary packers.cfg\n";

// Quiet, the help asked for is shown all the same; only the banner goes.
TEST(StartupTest, HelpNeedsNoConfigurationAndWinsOverOtherSwitches) {
  for (const char* args : {"/?", "/d /? /bc", "/dos/?", "-q /?"}) {
    SCOPED_TRACE(args);
    Station station;
    RunResult run = station.Run(args);
    EXPECT_EQ(run.exit_code, 0);
    const bool quiet = args[0] == '-';
    EXPECT_EQ(run.output, std::string(quiet ? "" : kBanner) + kHelp);
    EXPECT_EQ(station.Tree(), std::vector<std::string>{"pelmark"});
  }
}

TEST(StartupTest, ListingInLowerCaseStopsBeforeAnyDirectoryIsMade) {
  Station station;
  station.WriteDos("pelmark.cfg", "inbound in\nfilebase files\nbadfiles bad\n");
  for (const char* args : {"/d", "/DOS", "-q /D"}) {
    SCOPED_TRACE(args);
    RunResult run = station.Run(args);
    EXPECT_EQ(run.exit_code, 0);
    const bool quiet = args[0] == '-';
    EXPECT_EQ(run.output, std::string(quiet ? "" : kBanner) +
                              "Warning: no links configured, senders are not checked\n"
                              "\n"
                              "Running under OS type: DOS\n"
                              "\n"
                              "Currently loaded packers:\n"
                              "\n");
    EXPECT_EQ(station.Tree(), (std::vector<std::string>{"pelmark", "pelmark.cfg"}));
  }
}

TEST(StartupTest, OsSwitchesHaveTheirOrderOfPriority) {
  Station station;
  station.WriteDos("pelmark.cfg", "inbound in\n");
  struct Case {
    const char* args;
    const char* os;
  } cases[] = {
      {"/W32 /D", "W32"}, {"/OS2 /D", "OS2"}, {"/OS2 /W32 /D", "W32"}, {"/W32 /OS2 /DOS", "DOS"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    RunResult run = station.Run(c.args);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_NE(run.output.find(std::string("Running under OS type: ") + c.os + "\n"),
              std::string::npos)
        << run.output;
  }
}

// The message gives the full path with the extension in upper case, though the other tests write
// it in lower case. The exit code is 1, but no error report is made.
TEST(StartupTest, MissingConfigurationStopsWithItsPath) {
  Station station;
  RunResult run = station.Run();
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output, std::string(kBanner) + "Error: Can not open file " +
                            station.Path("pelmark.CFG") + "\n");
  EXPECT_FALSE(station.Exists("pelmark.err"));
}

// A text on a full device fails when it is written; each failed run
// appends one report of four lines and an empty line.
TEST(StartupTest, RuntimeErrorAppendsOneReportPerFailedRun) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  Station station;
  station.WriteDos("pelmark.cfg",
                   "inbound in\nfilebase files\nannounce yes\naddmsgid yes\n"
                   "msgtxtfile /dev/full\n");
  for (int failed_runs = 1; failed_runs <= 2; ++failed_runs) {
    RunResult run = station.Run();
    EXPECT_EQ(run.exit_code, 1);
    std::vector<std::string> console = Lines(run.output);
    ASSERT_GE(console.size(), 4u) << run.output;
    std::size_t n = console.size();
    EXPECT_EQ(console[n - 4], "");
    EXPECT_EQ(console[n - 3], "Runtime error 101 (Disk write error)");
    EXPECT_EQ(console[n - 2], "In file: " + station.Path("pelmark"));
    EXPECT_TRUE(::testing::Matches(::testing::MatchesRegex(
        "Error address: [0-9A-F]{4}:[0-9A-F]{4} \\([0-9A-F]{8}\\)"))(console[n - 1]))
        << console[n - 1];

    std::string report = station.Read("pelmark.err");
    std::vector<std::string> lines = Lines(report);
    ASSERT_EQ(lines.size(), 5u * failed_runs) << report;
    for (int k = 0; k < failed_runs; ++k) {
      EXPECT_TRUE(::testing::Matches(
          ::testing::MatchesRegex("\\*\\* [0-9]{2}\\.[0-9]{2}\\.[0-9]{4} \\([A-Za-z]+day\\) at "
                                  "[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{2}"))(lines[5 * k]))
          << lines[5 * k];
      EXPECT_EQ(lines[5 * k + 1], "Runtime error 101 (Disk write error)");
      EXPECT_EQ(lines[5 * k + 2], "In file: " + station.Path("pelmark"));
      EXPECT_EQ(lines[5 * k + 3], console[n - 1]);
      EXPECT_EQ(lines[5 * k + 4], "");
    }
    EXPECT_NE(report.find("\r\n"), std::string::npos);
  }
}

// A program file with a long name makes its configuration, log and error
// report from one base name of eight characters.
TEST(StartupTest, ErrorReportIsNamedLikeTheConfigurationAndTheLog) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  Station station;
  std::filesystem::create_symlink(ORVANE_PELMARK_PATH, station.Path("ticfilerprog"));
  station.WriteDos("ticfiler.CFG",
                   "inbound in\nfilebase files\nannounce yes\naddmsgid yes\n"
                   "msgtxtfile /dev/full\n");
  int status = std::system(
      ("cd '" + station.Path() + "' && ./ticfilerprog > out.txt 2>&1 < /dev/null").c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << station.Read("out.txt");
  EXPECT_TRUE(station.Exists("ticfiler.LOG"));
  std::vector<std::string> lines = Lines(station.Read("ticfiler.err"));
  ASSERT_EQ(lines.size(), 5u) << station.Read("out.txt");
  EXPECT_EQ(lines[1], "Runtime error 101 (Disk write error)");
  EXPECT_EQ(lines[2], "In file: " + station.Path("ticfilerprog"));
  EXPECT_FALSE(station.Exists("ticfilerprog.err"));
}

// A console that cannot be written is no runtime error: nothing ended the
// run. The help that could not be shown gives exit code 1.
TEST(StartupTest, ConsoleWriteErrorIsNoRuntimeError) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  Station station;
  station.WriteDos("pelmark.cfg", "inbound in\n");
  for (const char* args : {"/?", "--help", "--version"}) {
    SCOPED_TRACE(args);
    int status = std::system(
        ("cd '" + station.Path() + "' && ./pelmark " + args + " > /dev/full 2>&1").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_FALSE(station.Exists("pelmark.err"));
  }
}

}  // namespace
}  // namespace orvane::testing
