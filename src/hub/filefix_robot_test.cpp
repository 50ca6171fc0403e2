#include "hub/filefix_robot.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/netmail_request.h"
#include "support/test_run.h"

namespace orvane {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The robot's steps when one of them fails: what is not done stays to be
// done by the next run, and nothing is said to be done that is not.
class FilefixRobotTest : public ::testing::Test {
 protected:
  FilefixRobotTest() {
    std::filesystem::create_directories(run_.dir.path() / "MSG");
    run_.settings.links = {{"2:5020/3", "PwDown"}};
    run_.settings.filefix.netmaildir = run_.Path("MSG") + "/";
    configured_.address = {2, 5020, 2, 0, ""};
    configured_.outbound = run_.Path("OUTB") + "/";
    run_.areas.AddArea("NODELIST", run_.Path("AREA"), AreaOrigin::kListed);
    testing::NetmailFields fields;
    fields.from_address = "2:5020/3";
    fields.subject = "PwDown";
    run_.dir.Write("MSG/1.msg", testing::RequestBytes(fields, "+NODELIST\n"));
  }

  void Answer() {
    const FilefixStation station{run_.settings.filefix,  configured_,
                                 run_.settings.links,    run_.areas,
                                 run_.Path("SEQ"),       run_.Path("ticout") + "/",
                                 run_.settings.badfiles, {"Orvane", 1, 4}};
    ForwardsFile file(run_.host, ForwardsFilePath(run_.program_dir));
    FilefixRobot robot(
        run_.host, run_.reporter, station, file, subscriptions_,
        [](const std::string&, const std::string&) { return std::vector<std::string>{}; });
    robot.AnswerRequests();
  }

  bool Received() const { return (testing::AttributeOf(run_.dir.Read("MSG/1.msg")) & 4) != 0; }

  testing::TestRun run_;
  HubSettings configured_;
  Subscriptions subscriptions_;
};

TEST_F(FilefixRobotTest, ForwardsCfgThatCannotBeWrittenGetsNoReply) {
  run_.host.FailNth(FaultHost::kRenameReplacing, 1, kDosAccessDenied);
  Answer();
  EXPECT_THAT(run_.TakeConsole(),
              HasSubstr("Can not write FORWARDS.CFG (error 5), the request waits for the next "
                        "run\n\n"));
  EXPECT_EQ(run_.Names("MSG"), std::vector<std::string>{"1.msg"});
  EXPECT_FALSE(Received());
  EXPECT_FALSE(run_.dir.Exists("FORWARDS.CFG"));
  EXPECT_TRUE(subscriptions_.forwards().empty());
  EXPECT_THAT(run_.log, ::testing::Contains(
                            "! Can not write FORWARDS.CFG (error 5), the request waits for the "
                            "next run"));

  Answer();
  EXPECT_TRUE(Received());
  EXPECT_EQ(run_.Names("MSG"), (std::vector<std::string>{"1.msg", "2.msg"}));
  EXPECT_TRUE(subscriptions_.Has("NODELIST", {2, 5020, 3, 0, ""}));
}

TEST_F(FilefixRobotTest, AReplyThatCannotBeWrittenLeavesTheRequestUnreceived) {
  run_.host.FailNth(FaultHost::kRename, 1, kDosWriteFault);
  Answer();
  EXPECT_THAT(run_.TakeConsole(), HasSubstr("Can not write a reply into " + run_.Path("MSG") +
                                            "/ (error 101), the request waits for the next run"));
  EXPECT_EQ(run_.Names("MSG"), std::vector<std::string>{"1.msg"});
  EXPECT_FALSE(Received());
  // The change was made: the next run's reply says so.
  EXPECT_THAT(run_.dir.Read("FORWARDS.CFG"), HasSubstr("forward NODELIST 2:5020/3\r\n"));
  Answer();
  EXPECT_TRUE(Received());
  EXPECT_THAT(run_.dir.Read("MSG/2.msg"), HasSubstr("+NODELIST: already subscribed\r"));
}

TEST_F(FilefixRobotTest, ARequestThatCannotBeMarkedIsAnsweredAgain) {
  // The writes: FORWARDS.CFG, the serials' record, the reply, the mark.
  run_.host.FailNth(FaultHost::kWrite, 4, kDosWriteFault);
  Answer();
  EXPECT_THAT(run_.TakeConsole(),
              HasSubstr("Can not mark 1.msg received (error 101), it is answered again by the "
                        "next run\n"));
  EXPECT_EQ(run_.Names("MSG"), (std::vector<std::string>{"1.msg", "2.msg"}));
  EXPECT_FALSE(Received());
  Answer();
  EXPECT_TRUE(Received());
  EXPECT_THAT(run_.dir.Read("MSG/3.msg"), HasSubstr("+NODELIST: already subscribed\r"));
}

TEST_F(FilefixRobotTest, TheStationsHelpTextOrTheBuiltInOne) {
  testing::NetmailFields fields;
  fields.from_address = "2:5020/3";
  fields.subject = "PwDown";
  run_.dir.Write("MSG/1.msg", testing::RequestBytes(fields, "%help\n"));
  run_.dir.Write("HELP.TXT", "Our own help,\r\nwith a \x1b[2J bell.\r\n");
  run_.settings.filefix.filefixhelp = run_.Path("HELP.TXT");
  Answer();
  EXPECT_THAT(run_.dir.Read("MSG/2.msg"),
              HasSubstr("\r%help:\r  Our own help,\r  with a .[2J bell.\r--- "));

  run_.dir.Write("MSG/3.msg", testing::RequestBytes(fields, "%HELP\n"));
  run_.settings.filefix.filefixhelp = run_.Path("GONE.TXT");
  Answer();
  EXPECT_THAT(run_.TakeConsole(),
              HasSubstr("Warning: can not read filefixhelp " + run_.Path("GONE.TXT") +
                        ", the built-in help is sent\n"));
  EXPECT_THAT(run_.dir.Read("MSG/4.msg"),
              HasSubstr("\r%HELP:\r  Write to FileFix at this station, with your filefix"));
}

}  // namespace
}  // namespace orvane
