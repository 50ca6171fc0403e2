#include "report/announce_packet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ftn/packet_file.h"
#include "platform/posix_host.h"
#include "support/announcement_text.h"
#include "support/fault_host.h"
#include "support/packet_reader.h"
#include "support/scratch_dir.h"
#include "support/test_run.h"
#include "util/runtime_error.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using testing::Packet;
using testing::ReadPacket;
using testing::ScratchDir;

// The report tests' sample moment, at UTC+1.
LocalTime Sample() {
  LocalTime t = testing::ReportHost::Sample();
  t.hundredths = 42;
  t.unix_seconds = 944398989;
  t.utc_offset_minutes = 60;
  return t;
}
// NowSeconds of the sample, in lower-case hex; and its packet's name.
constexpr const char* kSampleSerial = "384a709d";
constexpr const char* kSamplePacket = "384a628d.pkt";  // hex of unix_seconds

std::string Cr(std::string_view lines) {
  std::string out(lines);
  std::replace(out.begin(), out.end(), '\n', '\r');
  return out;
}

class AnnouncePacketTest : public ::testing::Test {
 protected:
  AnnouncePacketTest() : posix_(MakePosixHost()), host_(*posix_) {
    settings_.pktdir = dir_.Sub("out") + "/";
    settings_.announcearea = "NEWFILES";
    settings_.pktto = "2:5020/1";
    settings_.pktpassword = "SECRET";
    settings_.address = "2:5020/9999";
    settings_.origin = ParseFtnAddress(settings_.address).value();
    settings_.destination = ParseFtnAddress(settings_.pktto).value();
    post_.text_path = dir_.Sub("announce.txt");
    post_.when = Sample();
    post_.product = OwnProduct();
    post_.serials_path = dir_.Sub("pelmark.SEQ");
  }

  // Writes the announcement text with CR LF line ends.
  void WriteText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    dir_.Write("announce.txt", text);
  }

  std::vector<std::string> OutNames() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir_.Sub("out"), ec)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  Packet ReadOut(const std::string& name) const {
    Packet packet;
    EXPECT_TRUE(ReadPacket(dir_.Read("out/" + name), &packet)) << name;
    EXPECT_TRUE(packet.ended) << name;
    return packet;
  }

  ScratchDir dir_;
  std::unique_ptr<Host> posix_;
  FaultHost host_;
  PacketSettings settings_;
  AnnouncementPost post_;
};

const std::vector<std::string> kSmallText = {
    std::string("\x01MSGID: 2:5020/9999 ") + kSampleSerial,
    "New files on Sun 05 Dec 1999",
    "",
    "Area ..... FILES",
    "From ..... 2:5020/1 via 2:5020/1",
    "File ..... NODELIST.Z49",
    "Size ..... 1024 bytes",
    "Desc ..... The nodelist of the week",
    "",
    "--- Orvane v1.4",
    " * Origin: Test station (2:5020/9999)",
};

TEST_F(AnnouncePacketTest, SmallAnnouncementByteForByte) {
  WriteText(kSmallText);
  PostResult result = PostAnnouncement(host_, settings_, post_);
  ASSERT_EQ(result.error, kDosOk);
  EXPECT_EQ(result.messages, 1);
  EXPECT_EQ(result.packet_path, settings_.pktdir + kSamplePacket);
  // Made when missing; the temporary file is gone.
  EXPECT_EQ(OutNames(), std::vector<std::string>{kSamplePacket});

  const std::string header(
      "\x0f\x27\x01\x00"                          // origin node 9999, destination node 1
      "\xcf\x07\x0b\x00\x05\x00"                  // 1999, December (11), 5th
      "\x0e\x00\x03\x00\x09\x00"                  // 14:03:09
      "\x00\x00\x02\x00\x9c\x13\x9c\x13"          // baud, type 2, nets 5020
      "\xfe\x01"                                  // product code 0xFE, version 1
      "SECRET\x00\x00"                            // password
      "\x02\x00\x02\x00\x00\x00"                  // QMail zones, auxiliary net
      "\x00\x01\x00\x04"                          // capability copy, code high, .4
      "\x01\x00\x02\x00\x02\x00\x00\x00\x00\x00"  // capability word, zones, points
      "\x00\x00\x00\x00",                         // product data
      58);
  const std::string message_head(
      "\x02\x00\x0f\x27\x01\x00\x9c\x13\x9c\x13"  // type 2, nodes, nets
      "\x00\x00\x00\x00"                          // attributes, cost
      "05 Dec 99  14:03:09\0"
      "All\0Orvane\0New files\0",
      14 + 20 + 4 + 7 + 10);
  const std::string text =
      Cr("AREA:NEWFILES\n"
         "\x01MSGID: 2:5020/9999 384a709d\n"
         "\x01PID: Orvane 1.4\n"
         "\x01TZUTC: 0100\n"
         "New files on Sun 05 Dec 1999\n"
         "\n"
         "Area ..... FILES\n"
         "From ..... 2:5020/1 via 2:5020/1\n"
         "File ..... NODELIST.Z49\n"
         "Size ..... 1024 bytes\n"
         "Desc ..... The nodelist of the week\n"
         "\n"
         "--- Orvane v1.4\n"
         " * Origin: Test station (2:5020/9999)\n"
         "SEEN-BY: 5020/9999\n"
         "\x01PATH: 5020/9999\n");
  EXPECT_EQ(dir_.Read("out/" + std::string(kSamplePacket)),
            header + message_head + text + std::string("\0\0\0", 3));
}

TEST_F(AnnouncePacketTest, TextWithoutMsgidGetsOneFromAddressAndTime) {
  std::vector<std::string> lines(kSmallText.begin() + 1, kSmallText.end());
  WriteText(lines);
  settings_.address = "2:5020/9999@fidonet";
  ASSERT_EQ(PostAnnouncement(host_, settings_, post_).error, kDosOk);
  Packet packet = ReadOut(kSamplePacket);
  ASSERT_EQ(packet.messages.size(), 1u);
  const std::vector<std::string>& body = packet.messages[0].lines;
  ASSERT_GE(body.size(), 5u);
  EXPECT_EQ(body[1], std::string("\x01MSGID: 2:5020/9999@fidonet ") + kSampleSerial);
  // The header line follows the kludges; nothing of the text is lost.
  EXPECT_EQ(body[4], lines[0]);
  EXPECT_EQ(body.size(), 4 + lines.size() + 2);
}

TEST_F(AnnouncePacketTest, NulBytesOfTheTextAreDropped) {
  std::vector<std::string> lines = kSmallText;
  lines[7] = std::string("Desc ..... a\0b", 14);
  WriteText(lines);
  ASSERT_EQ(PostAnnouncement(host_, settings_, post_).error, kDosOk);
  Packet packet = ReadOut(kSamplePacket);
  ASSERT_EQ(packet.messages.size(), 1u);
  EXPECT_EQ(packet.messages[0].lines[10], "Desc ..... ab");
  EXPECT_EQ(packet.messages[0].lines.back(), "\x01PATH: 5020/9999");
}

TEST_F(AnnouncePacketTest, LargeBodySplitBetweenBlocks) {
  const std::vector<std::string> lines =
      testing::AnnouncementLines({.blocks = 600, .desc_lines = 4});  // about 150 KiB
  WriteText(lines);
  PostResult result = PostAnnouncement(host_, settings_, post_);
  ASSERT_EQ(result.error, kDosOk);
  Packet packet = ReadOut(kSamplePacket);
  const int parts = static_cast<int>(packet.messages.size());
  ASSERT_GE(parts, 3);
  EXPECT_EQ(result.messages, parts);

  std::vector<std::string> joined;  // the text's lines as the messages carry them
  for (int k = 0; k < parts; ++k) {
    const testing::PacketMessage& m = packet.messages[k];
    SCOPED_TRACE("message " + std::to_string(k + 1));
    EXPECT_EQ(m.subject, "New files (" + std::to_string(k + 1) + "/" + std::to_string(parts) + ")");
    EXPECT_EQ(m.to, "All");
    EXPECT_EQ(m.from, "Orvane");
    EXPECT_LE(m.text.size(), 32u * 1024u);
    // Filled to what whole blocks allow: each carries more than 28 KiB.
    if (k + 1 < parts) {
      EXPECT_GT(m.text.size(), 28u * 1024u);
    }
    ASSERT_GE(m.lines.size(), 9u);
    EXPECT_EQ(m.lines[0], "AREA:NEWFILES");
    char serial[9];
    std::snprintf(serial, sizeof serial, "%08x", 0x384a709du + static_cast<unsigned>(k));
    EXPECT_EQ(m.lines[1], std::string("\x01MSGID: 2:5020/9999 ") + serial);
    EXPECT_EQ(m.lines[2], "\x01PID: Orvane 1.4");
    EXPECT_EQ(m.lines[3], "\x01TZUTC: 0100");
    const std::size_t n = m.lines.size();
    EXPECT_EQ(m.lines[n - 4], "--- Orvane v1.4");
    EXPECT_EQ(m.lines[n - 3], " * Origin: Test station (2:5020/9999)");
    EXPECT_EQ(m.lines[n - 2], "SEEN-BY: 5020/9999");
    EXPECT_EQ(m.lines[n - 1], "\x01PATH: 5020/9999");
    if (k > 0) {
      // Each further message starts with a block.
      EXPECT_EQ(m.lines[4], "");
      EXPECT_EQ(m.lines[5], "Area ..... NODELIST");
    }
    const std::size_t keep_end = k + 1 < parts ? n - 4 : n - 2;
    joined.insert(joined.end(), m.lines.begin() + 4, m.lines.begin() + keep_end);
  }
  EXPECT_EQ(joined, std::vector<std::string>(lines.begin() + 1, lines.end()));
}

TEST_F(AnnouncePacketTest, BodyOfExactly32KiBStaysOneMessage) {
  // Overhead of this sample: AREA, MSGID, PID, TZUTC, SEEN-BY and PATH lines.
  const std::size_t overhead = 14 + 29 + 17 + 13 + 19 + 17;
  std::vector<std::string> lines = {std::string("\x01MSGID: 2:5020/9999 ") + kSampleSerial, "",
                                    "Area ..... A", "", "Area ..... B"};
  std::size_t body = overhead + 1 + 13 + 1 + 13;
  const std::size_t filler = 32 * 1024 - body;
  lines.push_back(std::string(filler - 1, 'x'));  // its CR makes the rest
  WriteText(lines);
  ASSERT_EQ(PostAnnouncement(host_, settings_, post_).error, kDosOk);
  Packet packet = ReadOut(kSamplePacket);
  ASSERT_EQ(packet.messages.size(), 1u);
  EXPECT_EQ(packet.messages[0].text.size(), 32u * 1024u);
  EXPECT_EQ(packet.messages[0].subject, "New files");

  // One byte more, and the second block goes to a message of its own.
  lines.back() += 'x';
  WriteText(lines);
  fs::remove_all(dir_.Sub("out"));
  ASSERT_EQ(PostAnnouncement(host_, settings_, post_).error, kDosOk);
  packet = ReadOut(kSamplePacket);
  ASSERT_EQ(packet.messages.size(), 2u);
  EXPECT_EQ(packet.messages[0].subject, "New files (1/2)");
  EXPECT_EQ(packet.messages[1].subject, "New files (2/2)");
}

TEST_F(AnnouncePacketTest, ExistingPacketIsNeverOverwritten) {
  WriteText(kSmallText);
  dir_.Write("out/" + std::string(kSamplePacket), "earlier packet");
  dir_.Write("out/384a628e.PKT", "another earlier packet");
  PostResult result = PostAnnouncement(host_, settings_, post_);
  ASSERT_EQ(result.error, kDosOk);
  EXPECT_EQ(result.packet_path, settings_.pktdir + "384a628f.pkt");
  EXPECT_EQ(dir_.Read("out/" + std::string(kSamplePacket)), "earlier packet");
  EXPECT_EQ(dir_.Read("out/384a628e.PKT"), "another earlier packet");
  EXPECT_EQ(OutNames(), (std::vector<std::string>{kSamplePacket, "384a628e.PKT", "384a628f.pkt"}));
  ReadOut("384a628f.pkt");
}

TEST_F(AnnouncePacketTest, FailureLeavesNoPacket) {
  struct Row {
    FaultHost::Operation op;
    int nth;  // the call among the calls of `op`
    DosError code;
    const char* name;
    int opens;  // the opens the post makes: a failed record stops before the packet
  };
  // The text is opened, read and closed twice; then the record of serials
  // is looked for (it is missing here) and written; then the packet is
  // created and the text read once more while the packet is written.
  const Row rows[] = {
      {FaultHost::kOpen, 4, kDosAccessDenied, "record create", 4},
      {FaultHost::kWrite, 1, kDosWriteFault, "record write", 4},
      {FaultHost::kSync, 1, kDosWriteFault, "record flush", 4},
      {FaultHost::kClose, 3, kDosWriteFault, "record close", 4},
      {FaultHost::kRenameReplacing, 1, kDosAccessDenied, "record rename", 4},
      {FaultHost::kOpen, 5, kDosAccessDenied, "create", 5},
      {FaultHost::kWrite, 2, kDosWriteFault, "write", 6},
      {FaultHost::kSync, 2, kDosWriteFault, "flush", 6},
      {FaultHost::kClose, 5, kDosWriteFault, "close", 6},
      {FaultHost::kRename, 1, kDosAccessDenied, "rename", 6},
  };
  WriteText(kSmallText);
  fs::create_directories(dir_.Sub("out"));
  for (const Row& row : rows) {
    fs::remove(dir_.Sub("pelmark.SEQ"));
    host_.FailNth(row.op, row.nth, row.code);
    const int opens_before = host_.calls(FaultHost::kOpen);
    PostResult result = PostAnnouncement(host_, settings_, post_);
    EXPECT_EQ(result.error, row.code) << row.name;
    EXPECT_EQ(host_.calls(FaultHost::kOpen) - opens_before, row.opens) << row.name;
    EXPECT_TRUE(result.packet_path.empty()) << row.name;
    EXPECT_EQ(OutNames(), std::vector<std::string>{}) << row.name;
    EXPECT_FALSE(dir_.Exists("pelmark.SE$")) << row.name;
    host_.FailNth(row.op, 0, kDosOk);
  }
}

// Serials are never given twice: a second post whose text carries a serial
// used already (two runs in one second), and one whose text's serial the
// parts of the post before took (a run of N parts and one less than N
// seconds later), get serials after the last one recorded.
TEST_F(AnnouncePacketTest, SerialsAreNeverGivenTwice) {
  auto msgids = [&](const PostResult& result) {
    Packet packet = ReadOut(fs::path(result.packet_path).filename().string());
    std::vector<std::string> lines;
    for (const testing::PacketMessage& m : packet.messages) lines.push_back(m.lines.at(1));
    return lines;
  };
  auto msgid = [](uint32_t serial) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", serial);
    return std::string("\x01MSGID: 2:5020/9999 ") + text;
  };
  const uint32_t t = 0x384a709d;  // the sample's seconds

  WriteText(kSmallText);
  PostResult first = PostAnnouncement(host_, settings_, post_);
  ASSERT_EQ(first.error, kDosOk);
  EXPECT_EQ(msgids(first), std::vector<std::string>{msgid(t)});
  EXPECT_EQ(dir_.Read("pelmark.SEQ"), "384a709d\r\n");

  // The same second again, the same text.
  PostResult second = PostAnnouncement(host_, settings_, post_);
  ASSERT_EQ(second.error, kDosOk);
  EXPECT_EQ(msgids(second), std::vector<std::string>{msgid(t + 1)});

  // Parts of one post count on from the text's own serial, t + 2 here.
  WriteText(testing::AnnouncementLines(
      {.msgid = "2:5020/9999 384a709f", .blocks = 400, .desc_lines = 2}));
  PostResult split = PostAnnouncement(host_, settings_, post_);
  ASSERT_EQ(split.error, kDosOk);
  ASSERT_GE(split.messages, 3);
  std::vector<std::string> parts;
  for (int k = 0; k < split.messages; ++k) parts.push_back(msgid(t + 2 + k));
  EXPECT_EQ(msgids(split), parts);

  // The next run a second later: its text's serial was a part's.
  WriteText(testing::AnnouncementLines({.msgid = "2:5020/9999 384a70a0", .blocks = 1}));
  PostResult later = PostAnnouncement(host_, settings_, post_);
  ASSERT_EQ(later.error, kDosOk);
  EXPECT_EQ(msgids(later), std::vector<std::string>{msgid(t + 2 + split.messages)});

  // A text of a later second keeps its own serial.
  WriteText(testing::AnnouncementLines({.msgid = "2:5020/9999 384a70b0", .blocks = 1}));
  PostResult fresh = PostAnnouncement(host_, settings_, post_);
  ASSERT_EQ(fresh.error, kDosOk);
  EXPECT_EQ(msgids(fresh), std::vector<std::string>{msgid(0x384a70b0)});
  EXPECT_EQ(dir_.Read("pelmark.SEQ"), "384a70b0\r\n");
}

TEST_F(AnnouncePacketTest, LeftoversOfKilledRunsAreRemovedAndNothingElse) {
  const std::vector<std::string> own = {".orvane-pkt-0000000a.tmp", ".ORVANE-PKT-384A628D.TMP"};
  const std::vector<std::string> others = {"0000000a.tmp",
                                           "384a628d.pkt",
                                           "orvane-pkt-0000000a.tmp",
                                           ".orvane-pkt-0000000g.tmp",
                                           ".orvane-pkt-00000a.tmp",
                                           ".orvane-pkt-0000000a.pkt"};
  for (const std::string& name : own) dir_.Write("out/" + name, "half a packet");
  for (const std::string& name : others) dir_.Write("out/" + name, "not ours");
  fs::create_directories(dir_.Sub("out/.orvane-pkt-0000000b.tmp"));
  dir_.Write("pelmark.SE$", "half a record");
  dir_.Write("pelmark.SEQ", "384a709d\r\n");

  RemovePostLeftovers(host_, settings_, post_.serials_path);
  std::vector<std::string> expected = others;
  expected.push_back(".orvane-pkt-0000000b.tmp");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(OutNames(), expected);
  EXPECT_FALSE(dir_.Exists("pelmark.SE$"));
  EXPECT_EQ(dir_.Read("pelmark.SEQ"), "384a709d\r\n");

  // Without pktdir nothing is looked at.
  dir_.Write("out/" + own[0], "half a packet");
  settings_.pktdir.clear();
  RemovePostLeftovers(host_, settings_, post_.serials_path);
  EXPECT_TRUE(dir_.Exists("out/" + own[0]));
}

TEST_F(AnnouncePacketTest, NoPktdirNoPacket) {
  WriteText(kSmallText);
  settings_.pktdir.clear();
  PostResult result = PostAnnouncement(host_, settings_, post_);
  EXPECT_EQ(result.error, kDosOk);
  EXPECT_EQ(result.messages, 0);
  EXPECT_EQ(host_.calls(FaultHost::kOpen), 0);
  EXPECT_EQ(OutNames(), std::vector<std::string>{});
}

TEST_F(AnnouncePacketTest, MissingTextIsError2AndNoPacket) {
  PostResult result = PostAnnouncement(host_, settings_, post_);
  EXPECT_EQ(result.error, kDosFileNotFound);
  EXPECT_EQ(OutNames(), std::vector<std::string>{});
}

TEST_F(AnnouncePacketTest, ReadErrorOfTheTextRaisesAndLeavesNoPacket) {
  WriteText(kSmallText);
  fs::create_directories(dir_.Sub("out"));
  // Two passes read the text and its end; the third, which writes the
  // packet, fails at its first read.
  host_.FailNth(FaultHost::kRead, 5, kDosReadFault);
  try {
    PostAnnouncement(host_, settings_, post_);
    ADD_FAILURE() << "no runtime error";
  } catch (const FatalStop& stop) {
    EXPECT_EQ(stop.code(), kDosReadFault);
  }
  EXPECT_EQ(OutNames(), std::vector<std::string>{});
}

TEST(PacketNameTest, EightLowerCaseHexDigits) {
  EXPECT_EQ(PacketName(0x384A628D), "384a628d.pkt");
  EXPECT_EQ(PacketName(0xF), "0000000f.pkt");
  EXPECT_EQ(PacketTempName(1), ".orvane-pkt-00000001.tmp");
}

}  // namespace
}  // namespace orvane
