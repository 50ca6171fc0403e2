#include "ftn/netmail_kludges.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace orvane {
namespace {

using ::testing::ElementsAre;

StoredHeader Header(uint16_t orig_net, uint16_t orig_node, uint16_t dest_net, uint16_t dest_node) {
  StoredHeader h;
  h.orig_net = orig_net;
  h.orig_node = orig_node;
  h.dest_net = dest_net;
  h.dest_node = dest_node;
  return h;
}

TEST(NetmailKludgesTest, LinesEndAtCrCrLfOrLf) {
  EXPECT_THAT(MessageLines("a\rb\r\nc\nd"), ElementsAre("a", "b", "c", "d"));
  EXPECT_THAT(MessageLines("a\r\rb\r"), ElementsAre("a", "", "b"));
  EXPECT_THAT(MessageLines(""), ElementsAre());
}

// The kludges decide over the header's zone and point fields, which some
// writers fill with other things; a message without them keeps the zone it
// was written in.
TEST(NetmailKludgesTest, AddressesFromHeaderAndKludges) {
  struct Case {
    const char* name;
    StoredHeader header;
    std::string text;
    std::string from;
    std::string to;
  };
  StoredHeader with_zones = Header(5020, 3, 5020, 2);
  with_zones.orig_zone = 3;
  with_zones.dest_zone = 3;
  with_zones.orig_point = 4;
  const Case cases[] = {
      {"no kludge, no zone", Header(5020, 3, 5020, 2), "+A\r", "2:5020/3", "2:5020/2"},
      {"header's zones and point", with_zones, "", "3:5020/3.4", "3:5020/2"},
      {"INTL over the header", with_zones, "\x01INTL 1:100/5 2:5020/7\r", "2:5020/7.4", "1:100/5"},
      {"FMPT and TOPT", Header(5020, 3, 5020, 2),
       "\x01INTL 2:5020/2 2:5020/3\r\x01"
       "FMPT 12\r\x01TOPT 1\r",
       "2:5020/3.12", "2:5020/2.1"},
      {"the first INTL counts", Header(5020, 3, 5020, 2),
       "\x01INTL 2:5020/2 2:5020/3\r\x01INTL 1:1/1 1:1/2\r", "2:5020/3", "2:5020/2"},
      {"a broken INTL is passed by", Header(5020, 3, 5020, 2),
       "\x01INTL 2:5020/2\r\x01INTL 2:x/2 2:5020/3\r", "2:5020/3", "2:5020/2"},
      {"a broken FMPT is passed by", Header(5020, 3, 5020, 2),
       "\x01"
       "FMPT 99999999\r\x01"
       "FMPT x\r",
       "2:5020/3", "2:5020/2"},
      {"the highest point there is", Header(5020, 3, 5020, 2),
       "\x01"
       "FMPT 65535\r\x01TOPT 65536\r",
       "2:5020/3.65535", "2:5020/2"},
      {"kludge text without ^A is none", Header(5020, 3, 5020, 2), "INTL 1:1/1 1:1/2\r", "2:5020/3",
       "2:5020/2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const NetmailAddresses found = NetmailAddressesOf(c.header, c.text, 2);
    EXPECT_EQ(FormatFtn4d(found.from), c.from);
    EXPECT_EQ(FormatFtn4d(found.to), c.to);
  }
}

TEST(NetmailKludgesTest, MsgidOfTheText) {
  EXPECT_EQ(MsgidOf("\x01INTL 2:5020/2 2:5020/3\r\x01MSGID: 2:5020/3.0 39379300\r+A\r"),
            "2:5020/3.0 39379300");
  EXPECT_EQ(MsgidOf("+A\r\x01MSGID: 2:5020/3 00000001 \r"), "2:5020/3 00000001");
  EXPECT_EQ(MsgidOf("+A\rMSGID: 2:5020/3 1\r"), "");
}

TEST(NetmailKludgesTest, LinesOfAReply) {
  const FtnAddress hub{2, 5020, 2, 0, ""};
  const FtnAddress point{2, 5020, 3, 7, "fidonet"};
  EXPECT_EQ(IntlLine(point, hub), "\x01INTL 2:5020/3 2:5020/2");
  EXPECT_EQ(FmptLine(7),
            "\x01"
            "FMPT 7");
  EXPECT_EQ(ToptLine(12), "\x01TOPT 12");
  EXPECT_EQ(ReplyLine("2:5020/3.0 39379300"), "\x01REPLY: 2:5020/3.0 39379300");
}

}  // namespace
}  // namespace orvane
