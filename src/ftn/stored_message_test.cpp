#include "ftn/stored_message.h"

#include <gtest/gtest.h>

#include <string>

namespace orvane {
namespace {

// The bytes of "0f 27 01 00".
std::string Bytes(std::string_view hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); ++i) {
    if (hex[i] == ' ') continue;
    out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    ++i;
  }
  return out;
}

// A request as crashmail 1.7 tossed it into its netmail area: from "Down
// Sysop" at 2:5020/3 to "FileFix" at 2:5020/2, subject "PwDown", Private
// and Sent. Behind the NUL of each name field lies whatever crashmail's
// memory held.
const std::string kTossed = Bytes(
    // from: "Down Sysop", NUL, leftovers
    "44 6f 77 6e 20 53 79 73 6f 70 00 4d ff 7f 00 00 "
    "d5 d4 74 3e b7 55 00 00 a0 2e 4a 75 b7 55 00 00 "
    "00 00 00 00 "
    // to: "FileFix", NUL, leftovers
    "46 69 6c 65 46 69 78 00 21 7f 00 00 "
    "28 00 00 00 30 00 00 00 f0 ce f7 4d ff 7f 00 00 "
    "30 ce f7 4d ff 7f 00 00 "
    // subject: "PwDown", NUL, leftovers
    "50 77 44 6f 77 6e 00 fa "
    "ac 2e 4a 75 b7 55 00 00 62 82 74 3e b7 55 00 00 "
    "00 00 00 00 00 00 00 00 5f 8f 52 b8 21 7f 00 00 "
    "02 00 00 00 00 00 00 00 c0 42 66 b8 21 7f 00 00 "
    "40 75 4a 75 b7 55 00 00 06 00 00 00 00 00 00 00 "
    // date: "02 Jan 27  17:44:51", NUL
    "30 32 20 4a 61 6e 20 32 37 20 20 31 37 3a 34 34 "
    "3a 35 31 00 "
    // times read 0, destination node 2, origin node 3, cost 0, origin net
    // 5020, destination net 5020, zones 2 and 2, points 0 and 0, reply 0,
    // attribute 0x0009, next reply 0
    "00 00 02 00 03 00 00 00 9c 13 9c 13 "
    "02 00 02 00 00 00 00 00 00 00 09 00 00 00 "
    // the text: ^AINTL, ^AMSGID, two commands, each ended by CR, then NUL
    "01 49 "
    "4e 54 4c 20 32 3a 35 30 32 30 2f 32 20 32 3a 35 "
    "30 32 30 2f 33 0d 01 4d 53 47 49 44 3a 20 32 3a "
    "35 30 32 30 2f 33 2e 30 20 33 39 33 37 39 33 30 "
    "30 0d 2b 4e 4f 44 45 4c 49 53 54 0d 25 4c 49 53 "
    "54 0d 00 ");

TEST(StoredMessageTest, ReadsAMessageCrashmailTossed) {
  ASSERT_EQ(kTossed.size(), 259u);
  StoredHeader h;
  ASSERT_EQ(DecodeStoredHeader(kTossed, &h), StoredRead::kOk);
  EXPECT_EQ(h.from, "Down Sysop");
  EXPECT_EQ(h.to, "FileFix");
  EXPECT_EQ(h.subject, "PwDown");
  EXPECT_EQ(h.date, "02 Jan 27  17:44:51");
  EXPECT_EQ(h.dest_node, 2);
  EXPECT_EQ(h.orig_node, 3);
  EXPECT_EQ(h.orig_net, 5020);
  EXPECT_EQ(h.dest_net, 5020);
  EXPECT_EQ(h.dest_zone, 2);
  EXPECT_EQ(h.orig_zone, 2);
  EXPECT_EQ(h.attribute, kMsgPrivate | kMsgSent);
  EXPECT_EQ(StoredMessageText(kTossed),
            "\x01INTL 2:5020/2 2:5020/3\r\x01MSGID: 2:5020/3.0 39379300\r+NODELIST\r%LIST\r");
}

TEST(StoredMessageTest, WritesEveryFieldInItsPlace) {
  StoredHeader h;
  h.from = "FileFix";
  h.to = "Down Sysop";
  h.subject = "FileFix reply";
  h.date = "05 Dec 99  14:03:09";
  h.dest_node = 3;
  h.orig_node = 2;
  h.orig_net = 5020;
  h.dest_net = 5020;
  h.dest_zone = 2;
  h.orig_zone = 2;
  h.dest_point = 7;
  h.attribute = kMsgPrivate | kMsgLocal | kMsgKillSent;
  const std::string bytes = EncodeStoredMessage(h, "NODELIST: subscribed\r");
  ASSERT_EQ(bytes.size(), kStoredHeaderSize + 22);
  std::string names(36, '\0');
  names.replace(0, 7, "FileFix");
  EXPECT_EQ(bytes.substr(0, 36), names);
  EXPECT_EQ(bytes.substr(36, 11), std::string("Down Sysop\0", 11));
  EXPECT_EQ(bytes.substr(72, 14), std::string("FileFix reply\0", 14));
  EXPECT_EQ(bytes.substr(144, 20), std::string("05 Dec 99  14:03:09\0", 20));
  EXPECT_EQ(bytes.substr(164),
            Bytes("00 00 03 00 02 00 00 00 9c 13 9c 13 02 00 02 00 07 00 00 00 00 00 81 01 00 00") +
                "NODELIST: subscribed\r" + std::string(1, '\0'));

  StoredHeader read;
  ASSERT_EQ(DecodeStoredHeader(bytes, &read), StoredRead::kOk);
  EXPECT_EQ(read, h);
  EXPECT_EQ(EncodeAttribute(h.attribute | kMsgReceived), Bytes("85 01"));
}

TEST(StoredMessageTest, LongTextsAreCutToTheirFieldsAndANulEndsThem) {
  StoredHeader h;
  h.from = std::string(40, 'f');
  h.subject = std::string(80, 's');
  h.to = std::string("To\0Hidden", 9);
  const std::string bytes = EncodeStoredMessage(h, std::string("text\0more", 9));
  StoredHeader read;
  ASSERT_EQ(DecodeStoredHeader(bytes, &read), StoredRead::kOk);
  EXPECT_EQ(read.from, std::string(kStoredNameLimit, 'f'));
  EXPECT_EQ(read.subject, std::string(kStoredSubjectLimit, 's'));
  EXPECT_EQ(read.to, "To");
  EXPECT_EQ(StoredMessageText(bytes), "text");
  EXPECT_EQ(bytes.size(), kStoredHeaderSize + 5);
}

TEST(StoredMessageTest, ShortAndMalformedHeaders) {
  StoredHeader untouched;
  untouched.from = "untouched";
  struct Case {
    const char* name;
    std::string bytes;
    StoredRead expected;
  };
  std::string no_nul_in_from = kTossed;
  no_nul_in_from.replace(0, 36, std::string(36, 'x'));
  std::string no_nul_in_subject = kTossed;
  no_nul_in_subject.replace(72, 72, std::string(72, 's'));
  std::string no_nul_in_date = kTossed;
  no_nul_in_date[163] = 'x';
  const Case cases[] = {
      {"empty", "", StoredRead::kTooShort},
      {"one byte short", kTossed.substr(0, kStoredHeaderSize - 1), StoredRead::kTooShort},
      {"header alone", kTossed.substr(0, kStoredHeaderSize), StoredRead::kOk},
      {"from without NUL", no_nul_in_from, StoredRead::kMalformed},
      {"subject without NUL", no_nul_in_subject, StoredRead::kMalformed},
      {"date without NUL", no_nul_in_date, StoredRead::kMalformed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoredHeader h = untouched;
    EXPECT_EQ(DecodeStoredHeader(c.bytes, &h), c.expected);
    if (c.expected != StoredRead::kOk) {
      EXPECT_EQ(h, untouched);
    }
  }
  // A text without its NUL ends with the bytes; none without a header.
  EXPECT_EQ(StoredMessageText(kTossed.substr(0, kStoredHeaderSize) + "+A\r+B"), "+A\r+B");
  EXPECT_EQ(StoredMessageText(kTossed.substr(0, 20)), "");
}

}  // namespace
}  // namespace orvane
