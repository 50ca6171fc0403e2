// The announcement packet in front of a real tosser: the packet modules
// write the announcement into crashmail's inbound, crashmail tosses it into
// a *.MSG area of its own, and the test reads the stored messages back and
// checks every field and line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "config/packet_settings.h"
#include "platform/posix_host.h"
#include "report/announce_packet.h"
#include "support/announcement_text.h"
#include "support/crashmail_tosser.h"
#include "support/scratch_dir.h"
#include "support/test_run.h"
#include "support/tool_check.h"

namespace orvane::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The report tests' sample moment at UTC+1, or some minutes later.
LocalTime Sample(int minutes_later = 0) {
  LocalTime t = ReportHost::Sample();
  t.minute += minutes_later;
  t.unix_seconds = 944398989 + 60 * minutes_later;
  t.utc_offset_minutes = 60;
  return t;
}

std::string Serial(uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

class CrashmailTossTest : public ::testing::Test {
 protected:
  void SetUp() override { ORVANE_REQUIRE_TOOL("crashmail"); }

  // The settings of a station 2:5020/9999 whose packets go to the tosser.
  PacketSettings Settings(const CrashmailTosser& tosser, const std::string& address) {
    KeywordList list;
    list.AddLine("pktdir", tosser.inbound());
    list.AddLine("announcearea", tosser.setup().area);
    list.AddLine("pktto", tosser.setup().aka);
    if (!tosser.setup().password.empty()) list.AddLine("pktpassword", tosser.setup().password);
    list.AddLine("announcefrom", "Orvane at 9999");
    list.AddLine("announceto", "All sysops");
    list.AddLine("announcesubj", "New files arrived");
    PacketSettings settings;
    EXPECT_EQ(ReadPacketSettings(list, true, address, &settings), "");
    return settings;
  }

  // Writes the text and posts it, with the station's record of serials in
  // `serials`; the packet's path.
  std::string Post(const PacketSettings& settings, const std::vector<std::string>& lines,
                   const LocalTime& when, const std::string& serials = "pelmark.SEQ") {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    const std::string path = dir_.Write("announce.txt", text);
    PostResult result =
        PostAnnouncement(*host_, settings, {path, when, OwnProduct(), dir_.Sub(serials)});
    EXPECT_EQ(result.error, kDosOk);
    return result.packet_path;
  }

  // Tosses and fails the test on anything crashmail refused.
  void Toss(const CrashmailTosser& tosser) {
    TossResult toss = tosser.Toss();
    ASSERT_EQ(toss.exit_code, 0) << toss.output;
    EXPECT_THAT(tosser.InboundLeft(), IsEmpty()) << toss.output << tosser.Log();
    EXPECT_THAT(tosser.Messages("BAD"), IsEmpty()) << toss.output << tosser.Log();
  }

  ScratchDir dir_;
  std::unique_ptr<Host> host_ = MakePosixHost();
};

std::vector<std::string> Announcement(uint32_t serial, int blocks, int desc_lines,
                                      const std::string& address = "2:5020/9999") {
  return AnnouncementLines(
      {address + " " + Serial(serial), blocks, desc_lines, " * Origin: Station (" + address + ")"});
}

// The announcement's lines as one stored message shows them: the text
// without its MSGID line, then what the tosser made of SEEN-BY and PATH.
std::vector<std::string> Stored(const std::vector<std::string>& text) {
  std::vector<std::string> lines(text.begin() + 1, text.end());
  lines.push_back("SEEN-BY: 5020/1 9999");
  return lines;
}

TEST_F(CrashmailTossTest, OneMessageEveryFieldAndLine) {
  CrashmailTosser tosser({"2:5020/1", "2:5020/9999", "SECRET", "NEWFILES"});
  const std::vector<std::string> text = Announcement(0x384a709d, 3, 2);
  Post(Settings(tosser, "2:5020/9999"), text, Sample());
  Toss(tosser);

  std::vector<StoredMessage> messages = tosser.Messages();
  ASSERT_EQ(messages.size(), 1u) << tosser.Log();
  const StoredMessage& m = messages[0];
  EXPECT_EQ(m.area, "NEWFILES");
  EXPECT_EQ(m.from, "Orvane at 9999");
  EXPECT_EQ(m.to, "All sysops");
  EXPECT_EQ(m.subject, "New files arrived");
  EXPECT_EQ(m.date, "05 Dec 99  14:03:09");
  EXPECT_EQ(m.msgid, "2:5020/9999 384a709d");
  EXPECT_THAT(m.kludges, ElementsAre("MSGID: 2:5020/9999 384a709d", "PID: Orvane 1.4",
                                     "TZUTC: 0100", "PATH: 5020/9999 1"));
  EXPECT_EQ(m.lines, Stored(text));
}

TEST_F(CrashmailTossTest, PointOriginWithDomain) {
  CrashmailTosser tosser({"2:5020/9999", "2:5020/9999.1", "", "NEWFILES"});
  const std::string address = "2:5020/9999.1@fidonet";
  const std::vector<std::string> text = Announcement(0x384a709d, 1, 1, address);
  Post(Settings(tosser, address), text, Sample());
  Toss(tosser);

  std::vector<StoredMessage> messages = tosser.Messages();
  ASSERT_EQ(messages.size(), 1u) << tosser.Log();
  EXPECT_EQ(messages[0].msgid, "2:5020/9999.1@fidonet 384a709d");
  EXPECT_EQ(messages[0].subject, "New files arrived");
  std::vector<std::string> lines(text.begin() + 1, text.end());
  lines.push_back("SEEN-BY: 5020/9999");
  EXPECT_EQ(messages[0].lines, lines);
}

TEST_F(CrashmailTossTest, SplitMessageStoredAsItsParts) {
  CrashmailTosser tosser({"2:5020/1", "2:5020/9999", "SECRET", "NEWFILES"});
  const std::vector<std::string> text = Announcement(0x384a709d, 400, 5);  // about 110 KiB
  Post(Settings(tosser, "2:5020/9999"), text, Sample());
  Toss(tosser);

  std::vector<StoredMessage> messages = tosser.Messages();
  const int parts = static_cast<int>(messages.size());
  ASSERT_GE(parts, 3) << tosser.Log();
  std::vector<std::string> joined;
  for (int k = 0; k < parts; ++k) {
    const StoredMessage& m = messages[k];
    SCOPED_TRACE("message " + std::to_string(k + 1));
    EXPECT_EQ(m.subject,
              "New files arrived (" + std::to_string(k + 1) + "/" + std::to_string(parts) + ")");
    EXPECT_EQ(m.from, "Orvane at 9999");
    EXPECT_EQ(m.to, "All sysops");
    EXPECT_EQ(m.msgid, "2:5020/9999 " + Serial(0x384a709d + k));
    const std::size_t n = m.lines.size();
    ASSERT_GE(n, 4u);
    EXPECT_EQ(m.lines[n - 3], "--- Orvane v1.4");
    EXPECT_EQ(m.lines[n - 2], " * Origin: Station (2:5020/9999)");
    EXPECT_EQ(m.lines[n - 1], "SEEN-BY: 5020/1 9999");
    if (k > 0) {
      EXPECT_EQ(m.lines[1], "Area ..... NODELIST");
    }
    joined.insert(joined.end(), m.lines.begin(), m.lines.end() - (k + 1 < parts ? 3 : 1));
  }
  EXPECT_EQ(joined, std::vector<std::string>(text.begin() + 1, text.end()));
}

// Two posts of one station a minute apart, whose second text has a serial
// of its own or repeats the first's (two runs in one second): the second
// message has the serial of its own second either way, by its text or by
// the station's record, and the tosser stores both.
TEST_F(CrashmailTossTest, TwoPacketsInOneToss) {
  for (uint32_t second_serial : {0x384a70d9u, 0x384a709du}) {
    SCOPED_TRACE(Serial(second_serial));
    std::filesystem::remove(dir_.Sub("pelmark.SEQ"));
    CrashmailTosser tosser({"2:5020/1", "2:5020/9999", "SECRET", "NEWFILES"});
    const PacketSettings settings = Settings(tosser, "2:5020/9999");
    const std::vector<std::string> first = Announcement(0x384a709d, 2, 1);
    const std::vector<std::string> second = Announcement(second_serial, 1, 3);
    const std::string first_packet = Post(settings, first, Sample());
    // The next run, a minute later: its own packet beside the untossed one.
    const std::string second_packet = Post(settings, second, Sample(1));
    EXPECT_NE(first_packet, second_packet);
    EXPECT_EQ(tosser.InboundLeft().size(), 2u);
    Toss(tosser);

    std::vector<StoredMessage> messages = tosser.Messages();
    ASSERT_EQ(messages.size(), 2u) << tosser.Log();
    EXPECT_EQ(messages[0].msgid, "2:5020/9999 384a709d");
    EXPECT_EQ(messages[0].lines, Stored(first));
    EXPECT_EQ(messages[1].msgid, "2:5020/9999 384a70d9");
    EXPECT_EQ(messages[1].date, "05 Dec 99  14:04:09");
    EXPECT_EQ(messages[1].lines, Stored(second));
  }
}

TEST_F(CrashmailTossTest, SameMsgidTwiceGoesToBad) {
  // What makes the checks above mean something: the tosser's dupe check
  // sees a MSGID used twice, so distinct MSGIDs are what let both through.
  // Each post here has a record of serials of its own, as if the station
  // had forgotten what it used.
  CrashmailTosser tosser({"2:5020/1", "2:5020/9999", "SECRET", "NEWFILES"});
  const PacketSettings settings = Settings(tosser, "2:5020/9999");
  Post(settings, Announcement(0x384a709d, 1, 1), Sample(), "first.SEQ");
  Post(settings, Announcement(0x384a709d, 2, 1), Sample(1), "second.SEQ");
  TossResult toss = tosser.Toss();
  EXPECT_EQ(tosser.Messages().size(), 1u) << toss.output;
  EXPECT_EQ(tosser.Messages("BAD").size(), 1u) << toss.output;
}

TEST_F(CrashmailTossTest, WrongPasswordIsRefusedByTheTosser) {
  // The same packet with another password: the check is the tosser's.
  CrashmailTosser tosser({"2:5020/1", "2:5020/9999", "SECRET", "NEWFILES"});
  PacketSettings settings = Settings(tosser, "2:5020/9999");
  settings.pktpassword = "WRONG";
  Post(settings, Announcement(0x384a709d, 1, 1), Sample());
  TossResult toss = tosser.Toss();
  EXPECT_THAT(tosser.Messages(), IsEmpty()) << toss.output;
  EXPECT_EQ(tosser.InboundLeft(), std::vector<std::string>{"384a628d.pkt.bad"}) << toss.output;
}

}  // namespace
}  // namespace orvane::testing
