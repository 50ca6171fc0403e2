#include "ftn/packet.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_run.h"

namespace orvane {
namespace {

// "0f 27 01 00" for the bytes 0x0F 0x27 0x01 0x00.
std::string Hex(std::string_view bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

// Sunday 5 December 1999, 14:03:09.
LocalTime Sample() { return testing::ReportHost::Sample(); }

FtnAddress Address(std::string_view text) { return ParseFtnAddress(text).value(); }

PacketHeader SampleHeader() {
  PacketHeader h;
  h.origin = Address("2:5020/9999");
  h.destination = Address("2:5020/1");
  h.when = Sample();
  h.password = "SECRET";
  h.version_major = 1;
  h.version_minor = 4;
  return h;
}

TEST(PacketHeaderTest, NodeToNode) {
  const std::string bytes = EncodePacketHeader(SampleHeader());
  ASSERT_EQ(bytes.size(), kPacketHeaderSize);
  EXPECT_EQ(Hex(bytes),
            // origin node 9999, destination node 1
            "0f 27 01 00 "
            // 1999, month 11 (December counted from 0), day 5, 14:03:09
            "cf 07 0b 00 05 00 0e 00 03 00 09 00 "
            // baud 0, packet type 2, origin net 5020, destination net 5020
            "00 00 02 00 9c 13 9c 13 "
            // product code 0xFE (low byte), major version 1
            "fe 01 "
            // password, NUL-padded to 8
            "53 45 43 52 45 54 00 00 "
            // QMail's zones, auxiliary net 0 (no point)
            "02 00 02 00 00 00 "
            // capability validation copy (byte-swapped), product code high byte, minor 4
            "00 01 00 04 "
            // capability word, zones, points, product data
            "01 00 02 00 02 00 00 00 00 00 00 00 00 00");
}

TEST(PacketHeaderTest, PointOriginCarriesNetMinusOneAndTheNetInAuxNet) {
  PacketHeader h = SampleHeader();
  h.origin = Address("2:5020/9999.7");
  h.destination = Address("1:2/3.4");
  h.password.clear();
  const std::string bytes = EncodePacketHeader(h);
  ASSERT_EQ(bytes.size(), kPacketHeaderSize);
  EXPECT_EQ(Hex(bytes.substr(0, 4)), "0f 27 03 00");
  EXPECT_EQ(Hex(bytes.substr(20, 4)), "ff ff 02 00");  // origin net -1, destination net 2
  EXPECT_EQ(Hex(bytes.substr(26, 8)), "00 00 00 00 00 00 00 00");
  EXPECT_EQ(Hex(bytes.substr(34, 6)), "02 00 01 00 9c 13");        // zones, auxiliary net 5020
  EXPECT_EQ(Hex(bytes.substr(46, 8)), "02 00 01 00 07 00 04 00");  // zones, points
}

TEST(PacketHeaderTest, PasswordKeepsEightCharacters) {
  PacketHeader h = SampleHeader();
  h.password = "ABCDEFGHIJ";
  EXPECT_EQ(EncodePacketHeader(h).substr(26, 8), "ABCDEFGH");
}

TEST(FidoDateTextTest, DayMonthTwoDigitYearTwoSpacesTime) {
  struct Row {
    int year, month, day, hour, minute, second;
    const char* expected;
  };
  const Row rows[] = {
      {1999, 12, 5, 14, 3, 9, "05 Dec 99  14:03:09"},
      {2000, 1, 1, 0, 0, 0, "01 Jan 00  00:00:00"},
      {2026, 7, 31, 23, 59, 59, "31 Jul 26  23:59:59"},
  };
  for (const Row& row : rows) {
    LocalTime t;
    t.year = row.year;
    t.month = row.month;
    t.day = row.day;
    t.hour = row.hour;
    t.minute = row.minute;
    t.second = row.second;
    const std::string text = FidoDateText(t);
    EXPECT_EQ(text, row.expected);
    EXPECT_EQ(text.size(), 19u) << row.expected;
  }
}

MessageHead SampleHead() {
  MessageHead m;
  m.origin = Address("2:5020/9999");
  m.destination = Address("2:5020/1");
  m.when = Sample();
  m.to = "All";
  m.from = "Orvane";
  m.subject = "New files";
  return m;
}

TEST(MessageHeadTest, SmallMessage) {
  EXPECT_EQ(Hex(EncodeMessageHead(SampleHead())),
            // type 2, origin node, destination node, origin net, destination net
            "02 00 0f 27 01 00 9c 13 9c 13 "
            // attributes 0, cost 0
            "00 00 00 00 " +
                Hex(std::string("05 Dec 99  14:03:09\0All\0Orvane\0New files\0", 41)));
}

TEST(MessageHeadTest, PointOriginWritesItsBossNetAndNode) {
  MessageHead m = SampleHead();
  m.origin = Address("2:5020/9999.7@fidonet");
  EXPECT_EQ(Hex(EncodeMessageHead(m).substr(0, 10)), "02 00 0f 27 01 00 9c 13 9c 13");
}

TEST(MessageHeadTest, NamesAndSubjectCutToTheirFields) {
  MessageHead m = SampleHead();
  m.to = std::string(40, 't');
  m.from = std::string(36, 'f');
  m.subject = std::string(80, 's');
  const std::string bytes = EncodeMessageHead(m);
  ASSERT_EQ(bytes.size(), 14u + 20u + 36u + 36u + 72u);
  EXPECT_EQ(bytes.substr(34), std::string(35, 't') + '\0' + std::string(35, 'f') + '\0' +
                                  std::string(71, 's') + '\0');
}

TEST(MessageHeadTest, TextsThatFitStayWhole) {
  MessageHead m = SampleHead();
  m.to = std::string(35, 't');
  m.subject = std::string(71, 's');
  const std::string bytes = EncodeMessageHead(m);
  EXPECT_EQ(bytes.substr(34),
            std::string(35, 't') + '\0' + "Orvane" + '\0' + std::string(71, 's') + '\0');
}

}  // namespace
}  // namespace orvane
