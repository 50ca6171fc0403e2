// Trusted senders: with links configured, only TICs from a link with the
// right password are filed; the others are rejected before anything is done.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/station.h"

namespace orvane::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const char kConfig[] =
    "inbound   in\n"
    "filebase  files\n"
    "badfiles  bad\n"
    "logname   pelmark.log\n"
    "link      2:5020/1 Secret ; the uplink\n"
    "link      2:5020/7\n";

class SenderTest : public ::testing::Test {
 protected:
  void SetUp() override { station_.Setup(kConfig, "NODELIST files/nodelist\n"); }
  // One TIC with its file; returns the run.
  RunResult RunTic(const std::string& from_and_pw) {
    station_.Write("in/FILE.ZIP", "zip");
    station_.WriteDos("in/FILE.TIC", "Area NODELIST\nFile FILE.ZIP\n" + from_and_pw);
    return station_.Run();
  }
  Station station_;
};

TEST_F(SenderTest, LinkWithItsPasswordIsFiled) {
  struct Case {
    const char* lines;
  } cases[] = {
      {"From 2:5020/1\nPw SECRET\n"},            // password case does not matter
      {"From 2:5020/1.0@fidonet\nPw secret\n"},  // domain and .0 point dropped
      {"From 2:5020/7\n"},                       // a link without a password
      {"From 2:5020/7@fidonet\nPw anything\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    RunResult run = RunTic(c.lines);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_TRUE(station_.Exists("files/NODELIST/FILE.ZIP"));
    EXPECT_THAT(run.output, Not(HasSubstr("Warning: no links")));
    station_.dir().Write("files/NODELIST/FILE.ZIP", "");
    std::filesystem::remove(station_.Path("files/NODELIST/FILE.ZIP"));
  }
}

TEST_F(SenderTest, StrangersAndWrongPasswordsAreRejectedWithTheirFile) {
  struct Case {
    const char* lines;
    const char* message;
  } cases[] = {
      {"From 2:5020/2\nPw Secret\n", "Unknown sender..."},  {"Pw Secret\n", "Unknown sender..."},
      {"From 2:5020/1\nPw Wrong\n", "Bad password..."},     {"From 2:5020/1\n", "Bad password..."},
      {"From 2:5020/10\nPw Secret\n", "Unknown sender..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    RunResult run = RunTic(c.lines);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_THAT(run.output, HasSubstr(std::string("File ..... FILE.ZIP\n") + c.message + "\n\n"));
    EXPECT_THAT(run.output, HasSubstr("Errors found: 1\n"));
    EXPECT_EQ(station_.Read("bad/FILE.ZIP"), "zip");
    EXPECT_TRUE(station_.Exists("bad/FILE.TIC"));
    EXPECT_FALSE(station_.Exists("in/FILE.ZIP"));
    // Nothing was done for the stranger: no description, no area.
    EXPECT_THAT(run.output, Not(HasSubstr("Desc .....")));
    EXPECT_FALSE(station_.Exists("files/NODELIST"));
    EXPECT_THAT(station_.Read("pelmark.log"), HasSubstr(std::string("ORVAN ") + c.message));
  }
}

TEST_F(SenderTest, AStrangerCannotCreateAreas) {
  station_.Write("in/X.ZIP", "x");
  station_.WriteDos("in/X.TIC", "Area NEW.AREA\nFile X.ZIP\nFrom 9:9/9\n");
  RunResult run = station_.Run();
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_THAT(run.output, Not(HasSubstr("autocreating")));
  EXPECT_EQ(station_.Read("AREAS.CFG"), Dos("NODELIST files/nodelist\n"));
}

TEST_F(SenderTest, PasswordsAreNeverShownOrLogged) {
  RunTic("From 2:5020/1\nPw Wrong\n");
  RunResult run = RunTic("From 2:5020/1\nPw Secret\n");
  EXPECT_THAT(run.output, Not(HasSubstr("ecret")));
  EXPECT_THAT(station_.Read("pelmark.log"), Not(HasSubstr("ecret")));
  EXPECT_THAT(station_.Read("pelmark.log"), Not(HasSubstr("Wrong")));
}

TEST_F(SenderTest, WithoutLinksEverySenderIsAcceptedAfterAWarning) {
  station_.WriteDos("pelmark.cfg", "inbound in\nfilebase files\n");
  RunResult run = RunTic("From 9:9/9\n");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("\n<<< Orvane v1.4 >>>\n\n"
                                    "Warning: no links configured, senders are not checked\n\n"
                                    "Memory available: "));
  EXPECT_TRUE(station_.Exists("files/NODELIST/FILE.ZIP"));
}

// The binary configuration keeps the links, so it holds passwords: only its
// owner may read it, and a run that uses it checks senders as the text says.
TEST_F(SenderTest, BinaryConfigurationKeepsTheLinksForItsOwnerOnly) {
  RunResult first = station_.Run("/BC");
  ASSERT_EQ(first.exit_code, 0) << first.output;
  struct stat info {};
  ASSERT_EQ(stat(station_.Path("pelmark.BIN").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // The text loses its links but keeps its stamp: the binary still rules.
  struct stat text_info {};
  ASSERT_EQ(stat(station_.Path("pelmark.cfg").c_str(), &text_info), 0);
  station_.WriteDos("pelmark.cfg", "inbound in\nfilebase files\nbadfiles bad\n");
  struct timespec times[2] = {text_info.st_atim, text_info.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, station_.Path("pelmark.cfg").c_str(), times, 0), 0);

  // The first run made the inbound as configured.
  station_.Write("in/FILE.ZIP", "zip");
  station_.WriteDos("in/FILE.TIC", "Area NODELIST\nFile FILE.ZIP\nFrom 2:5020/2\n");
  RunResult second = station_.Run("/BC");
  ASSERT_EQ(second.exit_code, 0) << second.output;
  EXPECT_THAT(second.output, HasSubstr("Unknown sender...\n"));
  EXPECT_THAT(second.output, Not(HasSubstr("Warning: no links")));
}

}  // namespace
}  // namespace orvane::testing
