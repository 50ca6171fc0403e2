// The real pelmark posting its announcement as a packet that the real
// crashmail tosses: two runs in a row, without the tosser in between, leave
// two packets, and one toss stores both messages.
//
// Disabled until the run writes the packet (the run sequence calls
// PostAnnouncement once the announcement text is closed); drop the prefix
// then.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/crashmail_tosser.h"
#include "support/station.h"
#include "support/tic_builder.h"

namespace orvane::testing {
namespace {

using ::testing::IsEmpty;
using ::testing::SizeIs;

std::string Config(const CrashmailTosser& tosser) {
  return "inbound      in\n"
         "filebase     files\n"
         "logname      pelmark.log\n"
         "link         2:5020/1 secret\n"
         "announce     yes\n"
         "addmsgid     yes\n"
         "msgtxtfile   announce.txt\n"
         "origin       Test station\n"
         "address      2:5020/9999\n"
         "pktdir       " +
         tosser.inbound() +
         "\n"
         "announcearea NEWFILES\n"
         "pktto        2:5020/1\n"
         "pktpassword  SECRET\n";
}

void DropTic(Station& station, const std::string& name, const std::string& content) {
  station.Write("in/" + name, content);
  station.WriteDos("in/" + name.substr(0, name.find('.')) + ".TIC",
                   TicBuilder()
                       .Line("Area NODELIST")
                       .Line("Origin 2:5020/1")
                       .Line("From 2:5020/1")
                       .Line("File " + name)
                       .Line("Desc The file " + name)
                       .Line("Crc " + Crc32Hex(content))
                       .Line("Pw secret")
                       .Text());
}

// The announcement lines as the stored message holds them: without the
// MSGID line, which became the message's MSGID, and with the SEEN-BY line
// of the origin and the tosser.
std::vector<std::string> StoredLines(const std::vector<std::string>& text) {
  std::vector<std::string> lines(text.begin() + 1, text.end());
  lines.push_back("SEEN-BY: 5020/1 9999");
  return lines;
}

TEST(AnnouncePacketRunTest, DISABLED_TwoRunsLeaveTwoPacketsTossedIntoTwoMessages) {
  if (FindCrashmail().empty()) GTEST_SKIP() << "crashmail is not installed (Debian: crashmail)";
  CrashmailTosser tosser({"2:5020/1", "2:5020/9999", "SECRET", "NEWFILES"});
  Station station;
  station.WriteDos("pelmark.cfg", Config(tosser));
  station.WriteDos("AREAS.CFG", "NODELIST  files/nodelist\n");

  std::vector<std::vector<std::string>> texts;
  for (const char* name : {"NODELIST.Z01", "NODELIST.Z02"}) {
    if (!texts.empty()) {
      // The MSGID's serial counts seconds: the second run starts in another.
      std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    }
    DropTic(station, name, std::string("content of ") + name + "\r\n");
    RunResult run = station.Run();
    ASSERT_EQ(run.exit_code, 0) << run.output;
    texts.push_back(Lines(station.Read("announce.txt")));
    ASSERT_FALSE(texts.back().empty());
    ASSERT_EQ(texts.back()[0].rfind("\x01MSGID: 2:5020/9999 ", 0), 0u) << texts.back()[0];
    EXPECT_THAT(tosser.InboundLeft(), SizeIs(texts.size()));
  }

  TossResult toss = tosser.Toss();
  ASSERT_EQ(toss.exit_code, 0) << toss.output;
  EXPECT_THAT(tosser.InboundLeft(), IsEmpty()) << toss.output;
  EXPECT_THAT(tosser.Messages("BAD"), IsEmpty()) << tosser.Log();
  std::vector<StoredMessage> messages = tosser.Messages();
  ASSERT_EQ(messages.size(), 2u) << tosser.Log();
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE("run " + std::to_string(i + 1));
    const StoredMessage& m = messages[i];
    EXPECT_EQ(m.area, "NEWFILES");
    EXPECT_EQ(m.from, "Orvane");
    EXPECT_EQ(m.to, "All");
    EXPECT_EQ(m.subject, "New files");
    EXPECT_EQ(m.msgid, texts[i][0].substr(8));
    EXPECT_EQ(m.lines, StoredLines(texts[i]));
  }
}

}  // namespace
}  // namespace orvane::testing
