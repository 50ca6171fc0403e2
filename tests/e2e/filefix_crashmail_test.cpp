// The filefix robot between real FidoNet programs: a downlink writes its
// requests with Debian's crashwrite, the hub's crashmail tosses them into
// the *.MSG netmail area the station reads, pelmark answers there, the
// hub's crashmail exports the replies (SCAN) into its outbound, and the
// downlink's crashmail tosses them into its own netmail area, where the test
// reads them. A TIC filed in the same run goes to the new subscriber; after
// it unsubscribes, the next does not.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/crashmail_tosser.h"
#include "support/station.h"
#include "support/tic_builder.h"
#include "support/tool_check.h"

namespace orvane::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

const char kPacketPassword[] = "PKTPW";

class FilefixCrashmailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ORVANE_REQUIRE_TOOL("crashmail");
    ORVANE_REQUIRE_TOOL("crashwrite");
    station_.Setup(StationConfig("address    2:5020/2\n"
                                 "outbound   outb\n"
                                 "netmaildir msg\n"
                                 "link 2:5020/1 PwUp\n"
                                 "link 2:5020/3 PwDown\n"
                                 "forward OTHER 2:5020/1\n"),
                   "NODELIST files/nodelist\nOTHER files/other\n",
                   {"files/nodelist", "files/other", "outb", "msg"});
    station_.dir().Write("temp/.keep", "");
    station_.Write("files/nodelist/OLD.ZIP", "last week's nodelist");
    station_.WriteDos("files/nodelist/FILES.BBS", "OLD.ZIP      Last week's nodelist\n");
    station_.WriteDos("FORWARDS.CFG", "forward OTHER 2:5020/3\n");
  }

  // The hub's crashmail tosses into the station's netmail area and routes
  // netmail for the downlink and for the stranger to them; the downlink's
  // answers to both of those addresses.
  CrashmailTosser Hub() const {
    return CrashmailTosser(
        {"2:5020/2", "2:5020/3", kPacketPassword, "NEWFILES"},
        {station_.Path("msg"),
         {"NODE 2:5020/9 \"\" \"" + std::string(kPacketPassword) + "\"",
          "ROUTE \"2:5020/3\" \"2:5020/3\" 2:5020/2", "ROUTE \"2:5020/9\" \"2:5020/9\" 2:5020/2"}});
  }
  static CrashmailTosser Down() {
    return CrashmailTosser({"2:5020/3", "2:5020/2", kPacketPassword, "NEWFILES"},
                           {"", {"AKA 2:5020/9"}});
  }

  // A netmail of the downlink (or of `from`) to FileFix, as crashwrite
  // packs it, into the hub tosser's inbound.
  void Write(const CrashmailTosser& hub, const std::string& subject, const std::string& text,
             const std::string& from = "2:5020/3", const std::string& name = "Down Sysop") {
    const std::string text_file = scratch_.Write("request.txt", text);
    const std::string command = ShellQuote(FindTool("crashwrite")) + " DIR " +
                                ShellQuote(hub.inbound()) + " FROMNAME " + ShellQuote(name) +
                                " FROMADDR " + from + " TONAME FileFix TOADDR 2:5020/2 SUBJECT " +
                                ShellQuote(subject) + " TEXT " + ShellQuote(text_file) +
                                " PASSWORD " + kPacketPassword + " > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  }

  static void Toss(const CrashmailTosser& tosser) {
    const TossResult toss = tosser.Toss();
    ASSERT_EQ(toss.exit_code, 0) << toss.output;
    EXPECT_THAT(tosser.InboundLeft(), IsEmpty()) << toss.output << tosser.Log();
    EXPECT_THAT(tosser.Messages("BAD"), IsEmpty()) << toss.output << tosser.Log();
  }

  // The hub exports what waits in its netmail area; its packets travel to
  // the downlink's inbound, as the mailer would carry them.
  void Carry(const CrashmailTosser& hub, const CrashmailTosser& down) {
    const TossResult scan = hub.Scan();
    ASSERT_EQ(scan.exit_code, 0) << scan.output;
    int carried = 0;
    for (const auto& entry : fs::directory_iterator(hub.outbound())) {
      if (entry.path().extension() != ".out") continue;
      char name[16];
      std::snprintf(name, sizeof name, "%08x.pkt", 0xabc00 + ++carried + packets_);
      fs::rename(entry.path(), fs::path(down.inbound()) / name);
    }
    packets_ += carried;
    EXPECT_GT(carried, 0) << scan.output << hub.Log();
  }

  void ReceiveNodelist(const std::string& name, const std::string& content) {
    station_.Write("in/" + name, content);
    station_.WriteDos("in/" + name + ".tic",
                      UplinkTic("NODELIST", name, content, "2:5020/1", "PwUp"));
  }

  // The replies the downlink's crashmail stored, to `address`, in order.
  static std::vector<StoredMessage> RepliesTo(const CrashmailTosser& down,
                                              const std::string& address) {
    std::vector<StoredMessage> replies;
    for (const StoredMessage& message : down.Messages("NETMAIL")) {
      if (message.subject != "FileFix reply") continue;
      for (const std::string& kludge : message.kludges) {
        if (kludge.rfind("INTL " + address + " ", 0) == 0) replies.push_back(message);
      }
    }
    return replies;
  }

  // The body of a reply: its lines up to its tearline.
  static std::vector<std::string> Body(const StoredMessage& reply) {
    std::vector<std::string> body;
    for (const std::string& line : reply.lines) {
      if (line.rfind("--- ", 0) == 0) break;
      body.push_back(line);
    }
    return body;
  }

  std::string FlowLines() const { return station_.Read("outb/139c0003.flo"); }

  Station station_;
  ScratchDir scratch_;
  int packets_ = 0;
};

TEST_F(FilefixCrashmailTest, ADownlinkSubscribesAndLeavesThroughRealTossers) {
  const CrashmailTosser hub = Hub();
  const CrashmailTosser down = Down();
  Write(hub, "PwDown", "+NODELIST\n-OTHER\n%LIST\n%QUERY\n%RESEND old.zip NODELIST\n%FROBNICATE\n");
  Write(hub, "NotThePassword", "+NODELIST\n");
  Write(hub, "PwDown", "+NODELIST\n", "2:5020/9", "A Stranger");
  Toss(hub);
  ASSERT_EQ(hub.Messages("NETMAIL").size(), 3u) << hub.Log();
  ReceiveNodelist("NODELIST.Z23", "the nodelist of this week");

  const RunResult run = station_.Run();
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("Filefix .. 2:5020/3 subscribed to NODELIST\n"));
  EXPECT_THAT(run.output, HasSubstr("Filefix .. refused: wrong password\n"));
  EXPECT_THAT(run.output, HasSubstr("Filefix .. refused: not a link\n"));
  // The file of this run goes to the new subscriber, and the old one again.
  EXPECT_THAT(run.output, HasSubstr("Fwd ...... NODELIST.Z23 to 2:5020/3\n"));
  EXPECT_THAT(run.output, HasSubstr("Fwd ...... OLD.ZIP to 2:5020/3\n"));
  EXPECT_THAT(FlowLines(), HasSubstr(station_.Path("files/nodelist/NODELIST.Z23") + "\n"));
  EXPECT_THAT(FlowLines(), HasSubstr(station_.Path("files/nodelist/OLD.ZIP") + "\n"));

  Carry(hub, down);
  Toss(down);
  const std::vector<StoredMessage> replies = RepliesTo(down, "2:5020/3");
  ASSERT_EQ(replies.size(), 2u) << down.Log();
  for (const StoredMessage& reply : replies) {
    EXPECT_EQ(reply.from, "FileFix");
    EXPECT_EQ(reply.to, "Down Sysop");
    // As crashmail tosses: Private and Sent, never Received.
    EXPECT_EQ(reply.attribute & 0x000D, 0x0009) << reply.attribute;
    EXPECT_THAT(reply.kludges, ::testing::Contains(::testing::StartsWith("REPLY: 2:5020/3")));
    EXPECT_THAT(reply.kludges, ::testing::Contains("PID: Orvane 1.4"));
  }
  EXPECT_THAT(Body(replies[0]), ElementsAreArray({
                                    "FileFix at 2:5020/2 for 2:5020/3:",
                                    "",
                                    "+NODELIST: subscribed",
                                    "-OTHER: unsubscribed",
                                    "%LIST: 2 areas, * where you are subscribed",
                                    "  * NODELIST",
                                    "    OTHER",
                                    "%QUERY: you are subscribed to 1 area",
                                    "  NODELIST",
                                    "%RESEND old.zip NODELIST: sent again",
                                    "%FROBNICATE: unknown command",
                                }));
  const std::vector<std::string> refusal = {
      "Your request was refused: 2:5020/3 is not a link of this station,",
      "or the subject of your request is not its filefix password."};
  EXPECT_THAT(Body(replies[1]),
              ElementsAre("FileFix at 2:5020/2 for 2:5020/3:", "", refusal[0], refusal[1]));
  const std::vector<StoredMessage> stranger = RepliesTo(down, "2:5020/9");
  ASSERT_EQ(stranger.size(), 1u) << down.Log();
  EXPECT_EQ(stranger[0].to, "A Stranger");
  EXPECT_THAT(
      Body(stranger[0]),
      ElementsAre("FileFix at 2:5020/2 for 2:5020/9:", "",
                  "Your request was refused: 2:5020/9 is not a link of this station,", refusal[1]));

  // Unsubscribed by the next request: the next file stays at the hub.
  Write(hub, "PwDown", "-NODELIST\n");
  Toss(hub);
  ReceiveNodelist("NODEDIFF.A23", "the diff of this week");
  const RunResult second = station_.Run();
  ASSERT_EQ(second.exit_code, 0) << second.output;
  EXPECT_THAT(second.output, HasSubstr("Filefix .. 2:5020/3 unsubscribed from NODELIST\n"));
  EXPECT_THAT(second.output, Not(HasSubstr("Fwd ...... NODEDIFF.A23")));
  EXPECT_THAT(FlowLines(), Not(HasSubstr("NODEDIFF.A23")));
  EXPECT_TRUE(station_.Exists("files/nodelist/NODEDIFF.A23"));

  Carry(hub, down);
  Toss(down);
  const std::vector<StoredMessage> all = RepliesTo(down, "2:5020/3");
  ASSERT_EQ(all.size(), 3u) << down.Log();
  EXPECT_THAT(Body(all[2]),
              ElementsAre("FileFix at 2:5020/2 for 2:5020/3:", "", "-NODELIST: unsubscribed"));
}

}  // namespace
}  // namespace orvane::testing
