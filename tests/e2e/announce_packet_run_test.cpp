// The real pelmark posting its announcement as a packet that the real
// crashmail tosses: two runs in a row, without the tosser in between and
// without a pause, leave two packets, and one toss stores both messages.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/crashmail_tosser.h"
#include "support/station.h"
#include "support/tic_builder.h"
#include "support/tmpfs.h"
#include "support/tool_check.h"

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

// The serial of a MSGID ("2:5020/9999 384a709d").
uint32_t SerialOf(const std::string& msgid) {
  return static_cast<uint32_t>(
      std::strtoul(msgid.substr(msgid.rfind(' ') + 1).c_str(), nullptr, 16));
}

TEST(AnnouncePacketRunTest, TwoRunsLeaveTwoPacketsTossedIntoTwoMessages) {
  ORVANE_REQUIRE_TOOL("crashmail");
  CrashmailTosser tosser({"2:5020/1", "2:5020/9999", "SECRET", "NEWFILES"});
  Station station;
  station.Setup(Config(tosser), "NODELIST  files/nodelist\n");

  std::vector<std::vector<std::string>> texts;
  for (const char* name : {"NODELIST.Z01", "NODELIST.Z02"}) {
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
    EXPECT_EQ(m.lines, StoredLines(texts[i]));
  }
  // The first message has its text's MSGID. So has the second, unless both
  // runs began within one second and their texts carry one serial: the
  // second message then has one of its own after it.
  const std::string first = texts[0][0].substr(8);
  const std::string second = texts[1][0].substr(8);
  EXPECT_EQ(messages[0].msgid, first);
  if (SerialOf(second) > SerialOf(first)) {
    EXPECT_EQ(messages[1].msgid, second);
  } else {
    EXPECT_EQ(second, first);
    EXPECT_EQ(messages[1].msgid.rfind("2:5020/9999 ", 0), 0u) << messages[1].msgid;
    EXPECT_GT(SerialOf(messages[1].msgid), SerialOf(first)) << messages[1].msgid;
  }
}

// A packet setting the run cannot work with stops it at start, with
// "Error: " and the reason naming the setting, before anything is made; with
// /BC no binary configuration is written either. Announce off, the packet
// settings are not read at all.
TEST(AnnouncePacketRunTest, RefusedPacketSettingsStopTheRunAtStart) {
  const std::string base =
      "inbound in\nfilebase files\nlink 2:5020/1 secret\nannounce yes\naddress 2:5020/9999\n";
  const struct {
    std::string config;
    std::string error;
    int line;  // of pelmark.cfg, named after the error
  } cases[] = {
      {base + "pktdir out\n", "pktdir needs the echo tag to post in (announcearea TAG)", 6},
      {base + "pktdir out\nannouncearea NEWFILES\npktpassword NINECHARS\n",
       "pktpassword is longer than 8 characters", 8},
      {base + "pktdir out\nannouncearea NEWFILES\npktto 5020/1\n",
       "pktto 5020/1 is no node address", 8},
      {base + "pktdir out\nannouncearea NEWFILES\npktto\n", "pktto names no node address", 8},
      {"inbound in\nfilebase files\nannounce yes\naddress 2:5020\npktdir out\nannouncearea N\n",
       "address 2:5020 is no node address", 4},
      {base + "pktdir /" + std::string(260, 'p') + "\nannouncearea NEWFILES\n",
       "Setting pktdir is longer than 255 characters", 6},
  };
  for (const auto& c : cases) {
    for (const char* args : {"", "/BC"}) {
      SCOPED_TRACE(c.error + " " + args);
      Station station;
      station.WriteDos("pelmark.cfg", c.config);
      station.Write("in/A.TIC", "Area X\r\nFile A.ZIP\r\n");
      RunResult run = station.Run(args);
      EXPECT_EQ(run.exit_code, 1);
      EXPECT_EQ(run.output, "\n<<< Orvane v1.4 >>>\n\nError: " + c.error + " (" +
                                station.Path("pelmark.cfg") + " line " + std::to_string(c.line) +
                                ")\n");
      EXPECT_EQ(station.Tree(),
                (std::vector<std::string>{"in", "in/A.TIC", "pelmark", "pelmark.cfg"}));
    }
  }

  // Without announce the same lines mean nothing: the run goes on. (An
  // address that is no address is refused whatever it is used for.)
  Station station;
  station.WriteDos("pelmark.cfg",
                   "inbound in\nfilebase files\nlink 2:5020/1 secret\n"
                   "pktdir out\npktpassword NINECHARS\n");
  RunResult run = station.Run();
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_FALSE(station.Exists("out"));
}

// With /BC the packet settings come from pelmark.BIN while it is current:
// a text changed behind an unchanged stamp is not read, and the packet goes
// where the binary form says.
TEST(AnnouncePacketRunTest, BinaryConfigurationKeepsThePacketSettings) {
  Station station;
  const std::string config =
      "inbound in\nfilebase files\nlink 2:5020/1 secret\nannounce yes\n"
      "address 2:5020/9999\nannouncearea NEWFILES\npktto 2:5020/1\n";
  station.Setup(config + "pktdir first\n", "NODELIST  files/nodelist\n");
  DropTic(station, "NODELIST.Z01", "content of NODELIST.Z01\r\n");
  RunResult run = station.Run("/BC");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  ASSERT_TRUE(station.Exists("pelmark.BIN"));
  const auto stamp = std::filesystem::last_write_time(station.Path("pelmark.cfg"));
  station.WriteDos("pelmark.cfg", config + "pktdir second\n");
  std::filesystem::last_write_time(station.Path("pelmark.cfg"), stamp);

  DropTic(station, "NODELIST.Z02", "content of NODELIST.Z02\r\n");
  run = station.Run("/BC");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  std::vector<std::string> packets;
  for (const auto& entry : std::filesystem::directory_iterator(station.Path("first"))) {
    packets.push_back(entry.path().filename().string());
  }
  EXPECT_THAT(packets, SizeIs(2));
  EXPECT_FALSE(station.Exists("second"));
}

// A packet that cannot be written ends the run as a text that cannot be
// written does: a runtime error, after the file was filed and its
// announcement text finished; pktdir keeps no part of the packet.
TEST(AnnouncePacketRunTest, PacketThatCannotBeWrittenIsARuntimeError) {
  MountedStation mounted;
  Tmpfs* out = mounted.Mount("out");
  if (out == nullptr) GTEST_SKIP() << kNoMount;
  Station& station = mounted.station;
  station.WriteDos("pelmark.cfg",
                   "inbound in\nfilebase files\nlink 2:5020/1 secret\nannounce yes\n"
                   "origin Test station\naddress 2:5020/9999\npktdir out\n"
                   "announcearea NEWFILES\npktto 2:5020/1\n");
  station.WriteDos("AREAS.CFG", "NODELIST  files/nodelist\n");
  DropTic(station, "NODELIST.Z01", "content of NODELIST.Z01\r\n");
  out->Fill(0);

  RunResult run = station.Run();
  EXPECT_EQ(run.exit_code, 1);
  std::vector<std::string> console = Lines(run.output);
  ASSERT_GE(console.size(), 3u) << run.output;
  EXPECT_EQ(console[console.size() - 3], "Runtime error 101 (Disk write error)") << run.output;
  EXPECT_EQ(station.Read("files/NODELIST/NODELIST.Z01"), "content of NODELIST.Z01\r\n");
  std::vector<std::string> text = Lines(station.Read("announce.txt"));
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), " * Origin: Test station (2:5020/9999)");
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(station.Path("out"))) {
    left.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(left, std::vector<std::string>{kFillerName});
}

}  // namespace
}  // namespace orvane::testing
