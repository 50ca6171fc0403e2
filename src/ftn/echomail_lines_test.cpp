#include "ftn/echomail_lines.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(EchomailLinesTest, TzutcWestWithMinusEastWithoutSign) {
  struct Row {
    int offset_minutes;
    const char* expected;
  };
  const Row rows[] = {
      {0, "\x01TZUTC: 0000"},     {60, "\x01TZUTC: 0100"},    {-300, "\x01TZUTC: -0500"},
      {330, "\x01TZUTC: 0530"},   {-210, "\x01TZUTC: -0330"}, {765, "\x01TZUTC: 1245"},
      {-720, "\x01TZUTC: -1200"}, {-30, "\x01TZUTC: -0030"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(TzutcLine(row.offset_minutes), row.expected) << row.offset_minutes;
  }
}

TEST(EchomailLinesTest, ControlLines) {
  FtnAddress point = ParseFtnAddress("2:5020/9999.7@fidonet").value();
  EXPECT_EQ(AreaLine("NEWFILES"), "AREA:NEWFILES");
  EXPECT_EQ(MsgidLine("2:5020/9999", 0x384A709D), "\x01MSGID: 2:5020/9999 384a709d");
  EXPECT_EQ(MsgidLine("2:5020/9999@fidonet", 0x0000000F),
            "\x01MSGID: 2:5020/9999@fidonet 0000000f");
  EXPECT_EQ(PidLine("Orvane", 1, 4), "\x01PID: Orvane 1.4");
  // Points never appear in SEEN-BY and PATH: the boss node stands for them.
  EXPECT_EQ(SeenByLine(point), "SEEN-BY: 5020/9999");
  EXPECT_EQ(PathLine(point), "\x01PATH: 5020/9999");
}

TEST(EchomailLinesTest, MsgidLineReadBack) {
  std::optional<MsgidParts> parts = ParseMsgidLine("\x01MSGID: 2:5020/9999.1@fidonet 384a709d");
  ASSERT_TRUE(parts.has_value());
  EXPECT_EQ(parts->address, "2:5020/9999.1@fidonet");
  EXPECT_EQ(parts->serial, 0x384A709Du);
  for (const char* other :
       {"MSGID: 2:5020/9999 384a709d", "\x01MSGID: 384a709d", "\x01MSGID: 2:5020/9999 38xa709d",
        "\x01MSGID: 2:5020/9999 ", "\x01PID: Orvane 1.4", "\x01MSGID: 2:5020/9999 1384a709d"}) {
    EXPECT_FALSE(ParseMsgidLine(other).has_value()) << other;
  }
}

TEST(EchomailLinesTest, PartSubjectKeepsTheNumberWithinTheField) {
  EXPECT_EQ(PartSubject("New files", 1, 1, 71), "New files");
  EXPECT_EQ(PartSubject("New files", 1, 3, 71), "New files (1/3)");
  EXPECT_EQ(PartSubject("New files", 12, 12, 71), "New files (12/12)");
  const std::string long_subject(80, 's');
  EXPECT_EQ(PartSubject(long_subject, 1, 1, 71), std::string(71, 's'));
  EXPECT_EQ(PartSubject(long_subject, 2, 3, 71), std::string(65, 's') + " (2/3)");
  EXPECT_EQ(PartSubject(std::string(65, 's'), 2, 3, 71), std::string(65, 's') + " (2/3)");
}

}  // namespace
}  // namespace orvane
