#include "hub/filefix_request.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

FtnAddress Node(std::string_view text) { return ParseFtnAddress(text).value(); }

class FilefixRequestTest : public ::testing::Test {
 protected:
  FilefixRequestTest() {
    for (const char* tag : {"NODELIST", "OTHER", "R50.GAMES", "R50.UTIL", "SYSOP.PRIV", "TOOLS"}) {
      areas_.AddArea(tag, std::string("files/") + tag, AreaOrigin::kListed);
    }
    // The sysop's own forward line gives the downlink TOOLS.
    configured_.forwards["TOOLS"] = {{Node("2:5020/3"), "PwDown"}};
  }

  RequestOutcome Do(const std::string& text) {
    const FilefixContext context{areas_, configured_, deny_, help_};
    return DoFilefixRequest(context, node_, ParseFilefixRequest(text), &subscriptions_);
  }

  AreaTable areas_;
  HubSettings configured_;
  std::vector<std::string> deny_ = {"SYSOP.*"};
  std::vector<std::string> help_ = {"the help", "in two lines"};
  FtnAddress node_ = Node("2:5020/3");
  Subscriptions subscriptions_;
};

TEST_F(FilefixRequestTest, SubscribeAndUnsubscribe) {
  subscriptions_.Add("OTHER", node_);
  const RequestOutcome outcome =
      Do("+NODELIST\r+nodelist\rR50.*\r+SYSOP.PRIV\r+SYSOP.*\r+NOSUCH\rBOGUS\r"
         "-OTHER\r-OTHER\r-TOOLS\r-NOSUCH\r-R50.*\r-XYZ*\r");
  EXPECT_THAT(outcome.lines, ElementsAreArray({
                                 "+NODELIST: subscribed",
                                 "+nodelist: already subscribed",
                                 "R50.*:",
                                 "  R50.GAMES: subscribed",
                                 "  R50.UTIL: subscribed",
                                 "+SYSOP.PRIV: not open to subscription",
                                 "+SYSOP.*: no such area",
                                 "+NOSUCH: no such area",
                                 "BOGUS: no such area",
                                 "-OTHER: unsubscribed",
                                 "-OTHER: not subscribed",
                                 "-TOOLS: set by the sysop, not changed",
                                 "-NOSUCH: no such area",
                                 "-R50.*:",
                                 "  R50.GAMES: unsubscribed",
                                 "  R50.UTIL: unsubscribed",
                                 "-XYZ*: you are subscribed to no such area",
                             }));
  EXPECT_THAT(outcome.changes,
              ElementsAre("subscribed to NODELIST", "subscribed to R50.GAMES",
                          "subscribed to R50.UTIL", "unsubscribed from OTHER",
                          "unsubscribed from R50.GAMES", "unsubscribed from R50.UTIL"));
  Subscriptions expected;
  expected.Add("NODELIST", node_);
  EXPECT_EQ(subscriptions_, expected);
}

TEST_F(FilefixRequestTest, UnsubscribingFromEveryArea) {
  subscriptions_.Add("NODELIST", node_);
  // An area no longer in the table can still be left.
  subscriptions_.Add("GONE", node_);
  subscriptions_.Add("NODELIST", Node("2:5020/4"));
  const RequestOutcome outcome = Do("-*\r-*\r");
  EXPECT_THAT(outcome.lines, ElementsAreArray({
                                 "-*:",
                                 "  GONE: unsubscribed",
                                 "  NODELIST: unsubscribed",
                                 "  TOOLS: set by the sysop, not changed",
                                 "-*:",
                                 "  TOOLS: set by the sysop, not changed",
                             }));
  // Another downlink's subscription stays.
  EXPECT_TRUE(subscriptions_.Has("NODELIST", Node("2:5020/4")));
  EXPECT_FALSE(subscriptions_.Has("NODELIST", node_));
}

TEST_F(FilefixRequestTest, ListsOfAreas) {
  subscriptions_.Add("NODELIST", node_);
  const RequestOutcome outcome = Do("%LIST\r%query\r%UNLINKED\r");
  EXPECT_THAT(outcome.lines, ElementsAreArray({
                                 "%LIST: 5 areas, * where you are subscribed",
                                 "  * NODELIST",
                                 "    OTHER",
                                 "    R50.GAMES",
                                 "    R50.UTIL",
                                 "  * TOOLS",
                                 "%query: you are subscribed to 2 areas",
                                 "  NODELIST",
                                 "  TOOLS",
                                 "%UNLINKED: 3 areas open to you that you are not subscribed to",
                                 "  OTHER",
                                 "  R50.GAMES",
                                 "  R50.UTIL",
                             }));
  EXPECT_TRUE(outcome.changes.empty());
}

TEST_F(FilefixRequestTest, PauseResumeHelpAndUnknownCommands) {
  configured_.forwards.clear();
  const RequestOutcome outcome =
      Do("%PAUSE\r%PAUSE\r%QUERY\r%RESUME\r%RESUME\r%HELP\r%FROBNICATE\r%UNLINKED\r");
  EXPECT_THAT(outcome.lines, ElementsAreArray({
                                 "%PAUSE: paused, no files until %RESUME",
                                 "%PAUSE: already paused",
                                 "%QUERY: you are subscribed to no area",
                                 "  (paused: no files until %RESUME)",
                                 "%RESUME: resumed",
                                 "%RESUME: not paused",
                                 "%HELP:",
                                 "  the help",
                                 "  in two lines",
                                 "%FROBNICATE: unknown command",
                                 "%UNLINKED: 5 areas open to you that you are not subscribed to",
                                 "  NODELIST",
                                 "  OTHER",
                                 "  R50.GAMES",
                                 "  R50.UTIL",
                                 "  TOOLS",
                             }));
  EXPECT_THAT(outcome.changes, ElementsAre("paused", "resumed"));
  EXPECT_FALSE(subscriptions_.IsPaused(node_));
}

TEST_F(FilefixRequestTest, ResendIsCheckedAgainstTheSubscriptions) {
  const RequestOutcome outcome =
      Do("%RESEND NODELIST.Z23 NODELIST\r+NODELIST\r%RESEND NODELIST.Z23 nodelist\r"
         "%RESEND ../etc/passwd NODELIST\r%RESEND X NOSUCH\r%RESEND X\r%PAUSE\r"
         "%RESEND A.ZIP TOOLS\r");
  EXPECT_THAT(outcome.lines,
              ElementsAreArray({
                  "%RESEND NODELIST.Z23 NODELIST: you are not subscribed to NODELIST",
                  "+NODELIST: subscribed",
                  "%RESEND NODELIST.Z23 nodelist:",
                  "%RESEND ../etc/passwd NODELIST: refused: name the file without a path",
                  "%RESEND X NOSUCH: no such area",
                  "%RESEND X: needs a file name and an area tag (%RESEND FILE AREA)",
                  "%PAUSE: paused, no files until %RESUME",
                  "%RESEND A.ZIP TOOLS: not sent while you are paused",
              }));
  // The one that passed waits for the robot, which knows the area's files.
  ASSERT_EQ(outcome.resends.size(), 1u);
  EXPECT_EQ(outcome.resends[0].line, 2u);
  EXPECT_EQ(outcome.resends[0].file, "NODELIST.Z23");
  EXPECT_EQ(outcome.resends[0].tag, "NODELIST");
  EXPECT_EQ(outcome.resends[0].shown, "%RESEND NODELIST.Z23 nodelist");
}

TEST_F(FilefixRequestTest, AnEmptyRequestAndOneWhoseReplyOverflows) {
  EXPECT_THAT(Do("\r\x01MSGID: 1:1/1 1\r--- \r").lines,
              ElementsAre("No command found: %HELP lists them."));

  // Enough areas that every "+*" answers for a great many of them.
  for (int n = 0; n < 2000; ++n)
    areas_.AddArea("AREA." + std::to_string(n), "a", AreaOrigin::kListed);
  std::string text;
  for (int n = 0; n < 100; ++n) text += "+*\r";
  const RequestOutcome outcome = Do(text + "%PAUSE\r");
  std::size_t size = 0;
  for (const std::string& line : outcome.lines) size += line.size() + 1;
  EXPECT_LT(size, kMaxReplyBody + 100 * 1024);
  EXPECT_EQ(outcome.lines.back(),
            "The reply is full: the commands from +* on were not done; send them again.");
  EXPECT_FALSE(subscriptions_.IsPaused(node_));
}

TEST(FilefixDenyTest, PatternsOfTags) {
  const std::vector<std::string> deny = {"SYSOP.*", "PRIV?"};
  EXPECT_TRUE(IsDenied(deny, "SYSOP.PRIV"));
  EXPECT_TRUE(IsDenied(deny, "PRIV1"));
  EXPECT_FALSE(IsDenied(deny, "PRIV"));
  EXPECT_FALSE(IsDenied(deny, "NODELIST"));
  EXPECT_FALSE(IsDenied({}, "SYSOP.PRIV"));
}

}  // namespace
}  // namespace orvane
