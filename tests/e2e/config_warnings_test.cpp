// The configuration says what is wrong with it: warnings that name the
// keyword, the value and the line, on the console and in the log of every
// run; errors for values the run cannot start with; lines read whole.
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
using ::testing::Not;

const std::string kBanner = "\n<<< Orvane v1.4 >>>\n\n";

// " (PATH line N)": how a problem names its line.
std::string At(const Station& station, const std::string& file, int line) {
  return " (" + station.Path(file) + " line " + std::to_string(line) + ")";
}

// The lines of class '!' of a log, without their stamps.
std::vector<std::string> LoggedProblems(const std::string& log) {
  std::vector<std::string> problems;
  for (const std::string& line : Lines(log)) {
    if (line.rfind("! ", 0) == 0 && line.size() > 24) problems.push_back(line.substr(24));
  }
  return problems;
}

TEST(ConfigWarningsTest, WhatTheRunPassesOverIsNamedWithItsLineOnConsoleAndLog) {
  Station station;
  station.Write("pelmark.cfg",
                "\xEF\xBB\xBFinbound in\r\n"
                "filebase files\r\n"
                "chekcrc yes\r\n"
                "checkcrc true\r\n"
                "replaces Y\r\n"
                "extractdiz No\r\n"
                "announce off\r\n"
                "addmsgid\r\n"
                "logname pelmark.log\r\n"
                "inbound elsewhere\r\n"
                "INCLUDE link.cfg\r\n"
                "inbund /srv/in\r\n");
  station.WriteDos("links.cfg", "link 2:5020/1 Secret\n");
  const std::vector<std::string> warnings = {
      "Warning: unknown keyword chekcrc, ignored" + At(station, "pelmark.cfg", 3),
      "Warning: checkcrc true is taken as off (on is 1, on or yes)" + At(station, "pelmark.cfg", 4),
      "Warning: replaces Y is taken as off (on is 1, on or yes)" + At(station, "pelmark.cfg", 5),
      "Warning: inbound given again (first at " + station.Path("pelmark.cfg") +
          " line 1), this line is ignored" + At(station, "pelmark.cfg", 10),
      "Warning: can not open INCLUDE file link.cfg, skipped" + At(station, "pelmark.cfg", 11),
      "Warning: unknown keyword inbund, ignored" + At(station, "pelmark.cfg", 12),
      "Warning: no links configured, senders are not checked",
  };
  std::string shown;
  for (const std::string& warning : warnings) shown += warning + "\n";
  for (const char* args : {"", "/BC"}) {
    SCOPED_TRACE(args);
    // A damaged file of the right size: checkcrc true is off, as before.
    station.Write("in/A.TXT", "abc");
    station.WriteDos("in/A.TIC", "Area TOOLS\nFile A.TXT\nSize 3\nCrc 00000000\n");
    RunResult run = station.Run(args);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.output.substr(0, kBanner.size() + shown.size() + 1), kBanner + shown + "\n");
    EXPECT_THAT(run.output, HasSubstr("Inbound files processed: 1\n"));
    // With warnings no binary form is kept: the next run reads the text,
    // and warns again.
    EXPECT_FALSE(station.Exists("pelmark.BIN"));
  }
  EXPECT_EQ(station.Read("files/TOOLS/A.TXT"), "abc");
  std::vector<std::string> logged = LoggedProblems(station.Read("pelmark.log"));
  ASSERT_EQ(logged.size(), 2 * warnings.size());
  for (std::size_t i = 0; i < logged.size(); ++i) {
    EXPECT_EQ(logged[i], warnings[i % warnings.size()]);
  }
}

// PACKERS.CFG is read the same way: what it passes over reaches the log of
// a run from cron too, not only a console nobody reads.
TEST(ConfigWarningsTest, PackersCfgWarningsReachTheLog) {
  Station station;
  station.Write("pelmark.cfg",
                "inbound in\r\nfilebase files\r\nextractdiz yes\r\nlogname pelmark.log\r\n"
                "link 2:5020/1 Secret\r\n");
  station.Write("PACKERS.CFG", "include nowhere.cfg\r\n");
  const std::string warning =
      "Warning: can not open INCLUDE file nowhere.cfg, skipped" + At(station, "PACKERS.CFG", 1);
  RunResult run = station.Run("");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr(warning + "\n"));
  EXPECT_THAT(LoggedProblems(station.Read("pelmark.log")), ElementsAre(warning));
}

// A node address that is none, an area tag with a blank: the run does not
// start, and says which value of which line, for every one of them. A link's
// password is never shown.
TEST(ConfigWarningsTest, ValuesTheRunCannotStartWithAreErrorsNamingTheirLine) {
  Station station;
  station.WriteDos("pelmark.cfg",
                   "inbound in\n"
                   "filebase files\n"
                   "link 5020/1 TICPW\n"
                   "link 2/5020/1 TICPW\n"
                   "link 2:5020/1 Secret\n"
                   "forward NODELIST 2:5020/1 2:5020/18x\n"
                   "forward \"FILES ANNOUNCE\" 2:5020/1\n"
                   "announce yes\n"
                   "announcearea FILES ANNOUNCE\n"
                   "address 2:5020\n"
                   "pktto Fido Hub\n"
                   "outbound outb\n");
  station.Write("in/A.TIC", "Area X\r\nFile A.ZIP\r\n");
  RunResult run = station.Run();
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(
      run.output,
      kBanner + "Error: link 5020/1 is no node address" + At(station, "pelmark.cfg", 3) +
          "\nError: link 2/5020/1 is no node address" + At(station, "pelmark.cfg", 4) +
          "\nError: forward NODELIST: 2:5020/18x is no node address" +
          At(station, "pelmark.cfg", 6) + "\nError: forward tag \"FILES ANNOUNCE\" holds a blank" +
          At(station, "pelmark.cfg", 7) + "\nError: announcearea FILES ANNOUNCE holds a blank" +
          At(station, "pelmark.cfg", 9) + "\nError: address 2:5020 is no node address" +
          At(station, "pelmark.cfg", 10) + "\nError: pktto Fido Hub is no node address" +
          At(station, "pelmark.cfg", 11) + "\n");
  EXPECT_THAT(run.output, Not(HasSubstr("TICPW")));
  EXPECT_EQ(station.Tree(), (std::vector<std::string>{"in", "in/A.TIC", "pelmark", "pelmark.cfg"}));
}

// Shell syntax in a path setting is refused by name: nothing named "~" or
// "$HOME" appears where the program runs.
TEST(ConfigWarningsTest, PathsInShellSyntaxAreRefused) {
  for (const char* value : {"~/fido-bad", "$HOME/fido-bad", "~"}) {
    SCOPED_TRACE(value);
    Station station;
    station.WriteDos(
        "pelmark.cfg",
        std::string("inbound in\nfilebase files\nlink 2:5020/1\nbadfiles ") + value + "\n");
    RunResult run = station.Run();
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.output, kBanner + std::string("Error: Setting badfiles begins with ") + value[0] +
                              ": no shell syntax is expanded, write the whole path" +
                              At(station, "pelmark.cfg", 4) + "\n");
    EXPECT_EQ(station.Tree(), (std::vector<std::string>{"pelmark", "pelmark.cfg"}));
  }
}

// A line is read whole up to 64 KiB: a forward line naming a hundred
// downlinks forwards to every one. A longer line stops the run by its line.
TEST(ConfigWarningsTest, LongLinesAreReadWholeOrRefused) {
  Station station;
  std::string links;
  std::string forward = "forward TOOLS";
  for (int node = 100; node < 200; ++node) {
    links += "link 2:5021/" + std::to_string(node) + "\n";
    forward += " 2:5021/" + std::to_string(node);
  }
  ASSERT_GT(forward.size(), 1024u);
  const std::string config =
      "inbound in\nfilebase files\naddress 2:5020/2\noutbound outb\n" + links + forward + "\n";
  station.WriteDos("pelmark.cfg", config);
  station.Write("in/A.TXT", "a");
  station.WriteDos("in/A.TIC", "Area TOOLS\nFile A.TXT\nFrom 2:5021/100\n");
  RunResult run = station.Run();
  ASSERT_EQ(run.exit_code, 0) << run.output;
  // Every downlink but the sender.
  EXPECT_THAT(run.output, HasSubstr("Fwd ...... A.TXT to 2:5021/199\n"));
  EXPECT_THAT(run.output, HasSubstr("Fwd ...... A.TXT to 2:5021/189\n"));
  EXPECT_TRUE(station.Exists("outb/139d00c7.flo"));  // 2:5021/199

  station.WriteDos("pelmark.cfg", config + "origin " + std::string(70000, 'o') + "\n");
  RunResult refused = station.Run();
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.output, kBanner + "Error: line longer than 65536 characters" +
                                At(station, "pelmark.cfg", 106) + "\n");
}

}  // namespace
}  // namespace orvane::testing
