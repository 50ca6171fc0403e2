#include "config/forwards_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/posix_host.h"
#include "support/fault_host.h"
#include "support/scratch_dir.h"

namespace orvane {
namespace {

FtnAddress Node(std::string_view text) { return ParseFtnAddress(text).value(); }

class ForwardsFileTest : public ::testing::Test {
 protected:
  std::string Path() const { return dir_.Sub("FORWARDS.CFG"); }
  std::string Read(Subscriptions* out) {
    ForwardsFile file(host_, Path());
    return file.Read(out);
  }

  testing::ScratchDir dir_;
  std::unique_ptr<Host> posix_ = MakePosixHost();
  FaultHost host_{*posix_};
};

TEST_F(ForwardsFileTest, AMissingFileIsNoSubscription) {
  Subscriptions subscriptions;
  subscriptions.Add("OLD", Node("2:5020/3"));
  EXPECT_EQ(Read(&subscriptions), "");
  EXPECT_EQ(subscriptions, Subscriptions{});
}

// A file that is there but cannot be read is no "no subscription": the run
// would forward nothing to the downlinks it names, and the robot's next
// rewrite would drop them all. A start-up error, and nothing is removed.
TEST_F(ForwardsFileTest, AFileThatCannotBeReadIsAStartUpError) {
  dir_.Write("FORWARDS.CFG", "forward A 2:5020/3\r\n");
  Subscriptions subscriptions;
  subscriptions.Add("OLD", Node("2:5020/3"));
  host_.FailNth(FaultHost::kOpen, 1, kDosAccessDenied);
  EXPECT_EQ(Read(&subscriptions), "Can not open file " + Path() + " (File access denied)");
  EXPECT_TRUE(subscriptions.Has("OLD", Node("2:5020/3")));
  EXPECT_EQ(Read(&subscriptions), "");
  EXPECT_TRUE(subscriptions.Has("A", Node("2:5020/3")));

  ForwardsFile directory(host_, dir_.Sub("OTHER.CFG"));
  std::filesystem::create_directory(dir_.Sub("OTHER.CFG"));
  EXPECT_EQ(directory.Read(&subscriptions),
            "Can not open file " + dir_.Sub("OTHER.CFG") + " (File access denied)");
  EXPECT_TRUE(subscriptions.Has("A", Node("2:5020/3")));
  EXPECT_TRUE(std::filesystem::is_directory(dir_.Sub("OTHER.CFG")));
}

TEST_F(ForwardsFileTest, LinesAsTheMainConfigurationWritesThem) {
  dir_.Write("forwards.cfg",
             "; written by hand\r\n"
             "forward nodelist 2:5020/3 2:5020/4.1   ; two of them\n"
             "FORWARD NodeList\t2:5020/3@fidonet 1:100/5\r\n"
             "\r\n"
             "   paused 2:5020/4.1\r\n"
             "forward TOOLS 2:5020/3\r\n");
  Subscriptions subscriptions;
  ASSERT_EQ(Read(&subscriptions), "");
  ASSERT_EQ(subscriptions.forwards().size(), 2u);
  const std::vector<FtnAddress>& nodelist = subscriptions.forwards().at("NODELIST");
  ASSERT_EQ(nodelist.size(), 3u);  // 2:5020/3 once, domain or not
  EXPECT_EQ(FormatFtn4d(nodelist[1]), "2:5020/4.1");
  EXPECT_TRUE(subscriptions.Has("nodelist", Node("1:100/5")));
  EXPECT_TRUE(subscriptions.IsPaused(Node("2:5020/4.1")));
  EXPECT_FALSE(subscriptions.IsPaused(Node("2:5020/3")));
}

TEST_F(ForwardsFileTest, ALineItCannotTakeIsAStartUpErrorByLine) {
  struct Case {
    std::string text;
    std::string error;
    int line;  // named after the error with the file
  };
  const Case cases[] = {
      {"forward A 2:5020/3\r\nfowrard B 2:5020/3\r\n", "unknown keyword fowrard", 2},
      {"forward\r\n", "forward without an area tag", 1},
      {"forward A\r\n", "forward A names no downlink", 1},
      {"forward A 2:5020/3 5020/4\r\n", "forward A: 5020/4 is no node address", 1},
      {"paused\r\n", "paused names no downlink", 1},
      {"\r\npaused 2/3\r\n", "paused: 2/3 is no node address", 2},
      {"forward A " + std::string(70000, '1') + "\r\n", "line too long", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    dir_.Write("FORWARDS.CFG", c.text);
    Subscriptions subscriptions;
    EXPECT_EQ(Read(&subscriptions),
              c.error + " (" + dir_.Sub("FORWARDS.CFG") + " line " + std::to_string(c.line) + ")");
  }
}

TEST_F(ForwardsFileTest, ChangesOfTheSubscriptions) {
  Subscriptions s;
  EXPECT_TRUE(s.Add("nodelist", Node("2:5020/3")));
  EXPECT_FALSE(s.Add("NODELIST", Node("2:5020/3@fidonet")));
  EXPECT_TRUE(s.Add("NODELIST", Node("2:5020/4.1")));
  EXPECT_TRUE(s.Remove("NodeList", Node("2:5020/3")));
  EXPECT_FALSE(s.Remove("NODELIST", Node("2:5020/3")));
  EXPECT_FALSE(s.Remove("OTHER", Node("2:5020/3")));
  EXPECT_TRUE(s.Remove("NODELIST", Node("2:5020/4.1")));
  EXPECT_TRUE(s.forwards().empty());  // an area nobody takes is gone
  EXPECT_TRUE(s.Pause(Node("2:5020/3")));
  EXPECT_FALSE(s.Pause(Node("2:5020/3")));
  EXPECT_TRUE(s.Resume(Node("2:5020/3")));
  EXPECT_FALSE(s.Resume(Node("2:5020/3")));
}

TEST_F(ForwardsFileTest, RewrittenWholeAndReadBack) {
  Subscriptions s;
  for (int node = 1; node <= 10; ++node) s.Add("NODELIST", Node("2:5020/" + std::to_string(node)));
  s.Add("TOOLS", Node("2:5020/4.1@fidonet"));
  s.Pause(Node("2:5020/7"));
  dir_.Write("FORWARDS.CFG", "forward OLD 2:5020/3\r\n");
  ForwardsFile file(host_, Path());
  ASSERT_EQ(file.Write(s), kDosOk);
  EXPECT_EQ(dir_.Read("FORWARDS.CFG"),
            "; The downlinks' own subscriptions, kept by the filefix robot of pelmark.\r\n"
            "; Edit between runs; a rewrite keeps the lines, not the comments.\r\n"
            "forward NODELIST 2:5020/1 2:5020/2 2:5020/3 2:5020/4 2:5020/5 2:5020/6 2:5020/7 "
            "2:5020/8\r\n"
            "forward NODELIST 2:5020/9 2:5020/10\r\n"
            "forward TOOLS 2:5020/4.1@fidonet\r\n"
            "paused 2:5020/7\r\n");
  Subscriptions read;
  ASSERT_EQ(file.Read(&read), "");
  EXPECT_EQ(read, s);
  EXPECT_FALSE(dir_.Exists("FORWARDS.CF$"));
}

TEST_F(ForwardsFileTest, AFailedRewriteKeepsTheOldFile) {
  dir_.Write("FORWARDS.CFG", "forward OLD 2:5020/3\r\n");
  Subscriptions s;
  s.Add("NEW", Node("2:5020/3"));
  ForwardsFile file(host_, Path());
  for (FaultHost::Operation op :
       {FaultHost::kWrite, FaultHost::kSync, FaultHost::kRenameReplacing}) {
    SCOPED_TRACE(op);
    host_.FailNth(op, 1, kDosWriteFault);
    EXPECT_EQ(file.Write(s), kDosWriteFault);
    EXPECT_EQ(dir_.Read("FORWARDS.CFG"), "forward OLD 2:5020/3\r\n");
    EXPECT_FALSE(dir_.Exists("FORWARDS.CF$"));
  }
  // What a killed rewrite left is gone when the file is read.
  dir_.Write("FORWARDS.CF$", "forward HALF");
  Subscriptions read;
  ASSERT_EQ(file.Read(&read), "");
  EXPECT_FALSE(dir_.Exists("FORWARDS.CF$"));
  EXPECT_TRUE(read.Has("OLD", Node("2:5020/3")));
}

TEST(AddSubscriptionsTest, LinksJoinTheForwardLinesAndOthersAreNamed) {
  const std::vector<Link> links = {{"2:5020/3", "PwDown"}, {"2:5020/4.1", ""}};
  HubSettings hub;
  hub.address = {2, 5020, 2, 0, ""};
  hub.outbound = "/ftn/outb/";
  hub.forwards["NODELIST"] = {{Node("2:5020/3"), "PwDown"}};
  Subscriptions s;
  s.Add("NODELIST", Node("2:5020/3"));
  s.Add("NODELIST", Node("2:5020/4.1"));
  s.Add("NODELIST", Node("2:5020/9"));
  s.Add("TOOLS", Node("2:5020/9"));
  s.Add("TOOLS", Node("2:5020/3"));
  s.Pause(Node("2:5020/4.1"));
  std::vector<std::string> warnings;
  ASSERT_EQ(AddSubscriptions(s, links, &hub, &warnings), "");
  EXPECT_EQ(warnings,
            std::vector<std::string>{"FORWARDS.CFG names 2:5020/9, which is not a link: not "
                                     "forwarded to"});
  EXPECT_EQ(hub.DownlinksOf("NODELIST"),
            (std::vector<Downlink>{{Node("2:5020/3"), "PwDown"}, {Node("2:5020/4.1"), ""}}));
  EXPECT_EQ(hub.DownlinksOf("TOOLS"), (std::vector<Downlink>{{Node("2:5020/3"), "PwDown"}}));
  // A paused downlink keeps its subscriptions and gets no file.
  EXPECT_TRUE(hub.IsPaused(Node("2:5020/4.1")));
  EXPECT_EQ(hub.PlannedDownlinksOf("NODELIST"),
            (std::vector<Downlink>{{Node("2:5020/3"), "PwDown"}}));
}

TEST(AddSubscriptionsTest, AHubMadeByTheFileNeedsOutboundAndAddress) {
  const std::vector<Link> links = {{"2:5020/3", "PwDown"}};
  Subscriptions s;
  s.Add("NODELIST", Node("2:5020/3"));
  std::vector<std::string> warnings;
  HubSettings no_outbound;
  no_outbound.address = {2, 5020, 2, 0, ""};
  EXPECT_EQ(
      AddSubscriptions(s, links, &no_outbound, &warnings),
      "FORWARDS.CFG subscribes downlinks: forward needs the mailer's outbound (outbound DIR)");
  HubSettings no_address;
  no_address.outbound = "/ftn/outb/";
  EXPECT_EQ(AddSubscriptions(s, links, &no_address, &warnings),
            "FORWARDS.CFG subscribes downlinks: forward needs this station's address (address "
            "ZONE:NET/NODE)");
  // Subscriptions of nodes that are no links make no hub.
  HubSettings plain;
  EXPECT_EQ(AddSubscriptions(s, {}, &plain, &warnings), "");
  EXPECT_FALSE(plain.IsHub());
}

}  // namespace
}  // namespace orvane
