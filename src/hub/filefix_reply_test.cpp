#include "hub/filefix_reply.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ftn/netmail_kludges.h"
#include "ftn/stored_message.h"
#include "support/test_run.h"

namespace orvane {
namespace {

using ::testing::ElementsAre;

ReplyAddressing Addressing() {
  ReplyAddressing a;
  a.from_name = "FileFix";
  a.from = {2, 5020, 2, 0, ""};
  a.to_name = "Down Sysop";
  a.to = {2, 5020, 3, 0, ""};
  a.reply_to = "2:5020/3.0 39379300";
  a.when = testing::ReportHost::Sample();
  a.product = {"Orvane", 1, 4};
  return a;
}

TEST(FilefixReplyTest, OneMessageWithItsKludgesAndTearline) {
  const std::vector<std::string> messages = ReplyMessages(
      Addressing(), {"FileFix at 2:5020/2 for 2:5020/3:", "", "+A: subscribed"}, 0x384a709d);
  ASSERT_EQ(messages.size(), 1u);
  StoredHeader h;
  ASSERT_EQ(DecodeStoredHeader(messages[0], &h), StoredRead::kOk);
  EXPECT_EQ(h.from, "FileFix");
  EXPECT_EQ(h.to, "Down Sysop");
  EXPECT_EQ(h.subject, "FileFix reply");
  EXPECT_EQ(h.date, "05 Dec 99  14:03:09");
  EXPECT_EQ(FormatFtn4d({h.orig_zone, h.orig_net, h.orig_node, h.orig_point, ""}), "2:5020/2");
  EXPECT_EQ(FormatFtn4d({h.dest_zone, h.dest_net, h.dest_node, h.dest_point, ""}), "2:5020/3");
  // Private, Kill/Sent and Local; not Sent, so that the tosser sends it.
  EXPECT_EQ(h.attribute, 0x0181);
  EXPECT_EQ(StoredMessageText(messages[0]),
            "\x01INTL 2:5020/3 2:5020/2\r"
            "\x01MSGID: 2:5020/2 384a709d\r"
            "\x01REPLY: 2:5020/3.0 39379300\r"
            "\x01PID: Orvane 1.4\r"
            "FileFix at 2:5020/2 for 2:5020/3:\r"
            "\r"
            "+A: subscribed\r"
            "--- Orvane v1.4\r");
  EXPECT_EQ(messages[0].back(), '\0');
}

TEST(FilefixReplyTest, PointsGetTheirKludgesAndARequestWithoutMsgidNoReply) {
  ReplyAddressing a = Addressing();
  a.from = {2, 5020, 2, 5, "fidonet"};
  a.to = {1, 100, 7, 9, ""};
  a.reply_to.clear();
  const std::vector<std::string> messages = ReplyMessages(a, {"x"}, 1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_THAT(MessageLines(StoredMessageText(messages[0])),
              ElementsAre("\x01INTL 1:100/7 2:5020/2",
                          "\x01"
                          "FMPT 5",
                          "\x01TOPT 9", "\x01MSGID: 2:5020/2.5@fidonet 00000001",
                          "\x01PID: Orvane 1.4", "x", "--- Orvane v1.4"));
  StoredHeader h;
  ASSERT_EQ(DecodeStoredHeader(messages[0], &h), StoredRead::kOk);
  EXPECT_EQ(h.orig_point, 5);
  EXPECT_EQ(h.dest_point, 9);
  EXPECT_EQ(h.dest_zone, 1);
}

TEST(FilefixReplyTest, ALongReplyIsCutBetweenLinesIntoParts) {
  std::vector<std::string> lines;
  for (int n = 0; n < 3000; ++n) lines.push_back("  AREA." + std::to_string(n));  // about 46 KiB
  const ReplyAddressing a = Addressing();
  const int parts = ReplyPartCount(a, lines);
  const std::vector<std::string> messages = ReplyMessages(a, lines, 100);
  ASSERT_EQ(parts, 2);
  ASSERT_EQ(messages.size(), 2u);
  std::vector<std::string> joined;
  for (int k = 0; k < parts; ++k) {
    SCOPED_TRACE(k);
    StoredHeader h;
    ASSERT_EQ(DecodeStoredHeader(messages[k], &h), StoredRead::kOk);
    EXPECT_EQ(h.subject, "FileFix reply (" + std::to_string(k + 1) + "/2)");
    const std::string_view text = StoredMessageText(messages[k]);
    EXPECT_LE(text.size(), 32u * 1024);
    const std::vector<std::string_view> part = MessageLines(text);
    EXPECT_EQ(part[1], "\x01MSGID: 2:5020/2 0000006" + std::to_string(4 + k));
    EXPECT_EQ(part.back(), "--- Orvane v1.4");
    joined.insert(joined.end(), part.begin() + 4, part.end() - 1);
  }
  EXPECT_EQ(joined, std::vector<std::string>(lines.begin(), lines.end()));
  // A line longer than a part goes alone.
  EXPECT_EQ(ReplyPartCount(a, {std::string(40000, 'l'), "x"}), 2);
}

}  // namespace
}  // namespace orvane
