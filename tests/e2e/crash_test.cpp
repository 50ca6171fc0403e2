// A run that ends abruptly at any changing call (rename, delete, write,
// create) loses no file and cuts no list, and the next run ends where an
// uninterrupted run would have.
//
// The station posts its announcement as a packet (pktdir). No packet in
// pktdir is ever incomplete, and after the next run pktdir holds exactly the
// packets an uninterrupted run would have, where "exactly" means:
// - killed after its packet was renamed into place: that one packet, which
//   holds the uninterrupted run's messages but for what tells the moment of
//   posting (the packet's name, the header's and the messages' date and
//   time, the MSGID serials); the next run files nothing and adds none;
// - killed before: the next run's one packet (none when it filed nothing),
//   made of its own announcement text; it announces no file twice, and it
//   lacks a file of the uninterrupted run's packet only where the killed run
//   had filed that file already: a file's block is posted by the run that
//   filed it, which a kill keeps from posting, as it keeps the text from
//   being finished.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "support/crash_run.h"
#include "support/mixed_inbound.h"
#include "support/packet_reader.h"
#include "support/station.h"
#include "support/tic_builder.h"
#include "support/tmpfs.h"

namespace orvane::testing {
namespace {

namespace fs = std::filesystem;

const std::string kConfig = StationConfig(
    "announce  yes\n"
    "msgtxtfile announce.txt\n"
    "addmsgid  yes\n"
    "address   2:5020/9999\n"
    "pktdir    out\n"
    "announcearea NEWFILES\n"
    "pktto     2:5020/1\n"
    "logbufsize 0\n");

const char kToolsList[] =
    "TOOLS100.ZIP The old tools\n"
    "             second line of the old tools\n"
    "KEEP.TXT     A file that stays\n"
    "NEWS.TXT     Yesterday's news\n";

// A second file for the news area, whose list the run then holds open from
// the first one's entry: its TIC comes after the mixed inbound's (F.TIC).
const char kLaterNews[] = "NEWS2.TXT";
const char kLaterNewsContent[] = "tonight's news";

// The incoming files: the mixed inbound's and the later news.
std::map<std::string, std::string> Incoming() {
  std::map<std::string, std::string> incoming = MixedIncoming();
  incoming[kLaterNews] = kLaterNewsContent;
  return incoming;
}

void MakeStation(Station& station) {
  station.Setup(kConfig, "TOOLS files/tools\nNEWS files/news\n");
  station.dir().Write("temp/.keep", "");
  station.Write("files/tools/TOOLS100.ZIP", "tools release 1.00");
  station.Write("files/tools/KEEP.TXT", "keep");
  station.WriteDos("files/tools/FILES.BBS", kToolsList);
  station.Write("files/news/NEWS.TXT", "yesterday's news");
  station.WriteDos("files/news/FILES.BBS", "NEWS.TXT     Yesterday's news\n");
  WriteMixedInbound(station, "in");
  station.Write(std::string("in/") + kLaterNews, kLaterNewsContent);
  station.WriteDos("in/F.TIC", TicBuilder()
                                   .Line("Area NEWS")
                                   .Line(std::string("File ") + kLaterNews)
                                   .Line("Desc Tonight's news")
                                   .Line("Crc " + Crc32Hex(kLaterNewsContent))
                                   .Text());
}

// Where the areas lie: beside the inbound, where a move is a rename, or on a
// file system of their own, where a move is a copy.
enum class Areas { kBesideTheInbound, kOnAnotherFileSystem };

// A station, its areas mounted first where they lie elsewhere; false when
// mounting is not allowed. There tempdir lies beside the areas, so that a
// list's rewrite replaces it by a rename.
bool MakeStationAt(MountedStation& mounted, Areas areas) {
  if (areas == Areas::kOnAnotherFileSystem && mounted.Mount("files", 1024) == nullptr) {
    return false;
  }
  MakeStation(mounted.station);
  if (areas == Areas::kOnAnotherFileSystem) {
    std::string config = kConfig;
    config.replace(config.find("tempdir   temp"), 14, "tempdir   files/temp");
    mounted.station.WriteDos("pelmark.cfg", config);
    mounted.station.dir().Write("files/temp/.keep", "");
  }
  return true;
}

// What the comparison looks at: every file of the station but the program's
// own records (log, announcement, lock, MSGID serials), the scratch
// directory and pktdir, whose packets are compared by themselves.
std::map<std::string, std::string> Snapshot(const Station& station) {
  return station.Snapshot([](const std::string& relative) {
    return relative == "pelmark" || relative == "pelmark.log" || relative == "announce.txt" ||
           relative == "pelmark.LCK" || relative == "pelmark.SEQ" || relative == "out" ||
           relative.rfind("out/", 0) == 0 || relative.rfind("temp", 0) == 0 ||
           relative.rfind("files/temp", 0) == 0;
  });
}

// pktdir's files by name; a packet's bytes or a temporary file's.
std::map<std::string, std::string> PktdirFiles(const Station& station) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(station.Path("out"), ec)) {
    files[entry.path().filename().string()] = ReadWholeFile(entry.path());
  }
  return files;
}

bool IsPacketName(const std::string& name) { return name.size() == 12 && name.substr(8) == ".pkt"; }

// Every file named as a packet is one, whole, with its two zero bytes at the
// end; other names are only the program's temporary packets.
std::map<std::string, Packet> WholePackets(const std::map<std::string, std::string>& files) {
  std::map<std::string, Packet> packets;
  for (const auto& [name, bytes] : files) {
    if (!IsPacketName(name)) {
      EXPECT_EQ(name.rfind(".orvane-pkt-", 0), 0u) << name;
      continue;
    }
    Packet packet;
    EXPECT_TRUE(ReadPacket(bytes, &packet)) << name;
    EXPECT_TRUE(packet.ended) << name;
    EXPECT_EQ(bytes.substr(bytes.size() - 3), std::string(3, '\0')) << name;
    packets[name] = packet;
  }
  return packets;
}

// The files a packet's blocks announce ("File ..... NAME").
std::vector<std::string> AnnouncedFiles(const Packet& packet) {
  std::vector<std::string> files;
  for (const PacketMessage& m : packet.messages) {
    for (const std::string& line : m.lines) {
      if (line.rfind("File ..... ", 0) == 0) files.push_back(line.substr(11));
    }
  }
  return files;
}

// The same messages but for the moment of posting: the header's date and
// time and the messages' date and MSGID serial.
void ExpectSameButTheMoment(const Packet& packet, const Packet& reference) {
  EXPECT_EQ(packet.header.substr(0, 4), reference.header.substr(0, 4));
  EXPECT_EQ(packet.header.substr(16), reference.header.substr(16));
  ASSERT_EQ(packet.messages.size(), reference.messages.size());
  for (std::size_t i = 0; i < packet.messages.size(); ++i) {
    const PacketMessage& m = packet.messages[i];
    const PacketMessage& r = reference.messages[i];
    EXPECT_EQ(std::tie(m.orig_node, m.dest_node, m.orig_net, m.dest_net, m.attribute),
              std::tie(r.orig_node, r.dest_node, r.orig_net, r.dest_net, r.attribute));
    EXPECT_EQ(std::tie(m.to, m.from, m.subject), std::tie(r.to, r.from, r.subject));
    ASSERT_EQ(m.lines.size(), r.lines.size());
    for (std::size_t n = 0; n < m.lines.size(); ++n) {
      if (n == 1) {
        EXPECT_EQ(m.lines[n].rfind("\x01MSGID: 2:5020/9999 ", 0), 0u) << m.lines[n];
      } else {
        EXPECT_EQ(m.lines[n], r.lines[n]);
      }
    }
  }
}

// The packet is the announcement text: one message whose lines between the
// kludges and SEEN-BY are the text's lines behind its MSGID line.
void ExpectPacketOfText(const Packet& packet, const std::string& text) {
  ASSERT_EQ(packet.messages.size(), 1u);
  const std::vector<std::string>& lines = packet.messages[0].lines;
  const std::vector<std::string> text_lines = Lines(text);
  ASSERT_GE(lines.size(), 6u);
  ASSERT_FALSE(text_lines.empty());
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.end() - 2),
            std::vector<std::string>(text_lines.begin() + 1, text_lines.end()));
}

// The next run's pktdir against the uninterrupted run's packet, as the head
// of this file says; `after_crash` is the station as the killed run left it.
void ExpectPacketsOfARunAfterACrash(const std::map<std::string, Packet>& killed_run,
                                    const Station& station, const Packet& reference,
                                    const std::map<std::string, std::string>& after_crash) {
  const std::map<std::string, std::string> files = PktdirFiles(station);
  const std::map<std::string, Packet> packets = WholePackets(files);
  EXPECT_EQ(packets.size(), files.size()) << "temporary files left";
  if (!killed_run.empty()) {
    EXPECT_EQ(packets.size(), 1u);
    ASSERT_EQ(killed_run.size(), 1u);
    const auto& [name, packet] = *killed_run.begin();
    ASSERT_EQ(packets.count(name), 1u) << name;
    ExpectSameButTheMoment(packet, reference);
    EXPECT_FALSE(station.Exists("announce.txt")) << "the next run had files to announce";
    return;
  }
  std::vector<std::string> announced;
  if (station.Exists("announce.txt")) {
    ASSERT_EQ(packets.size(), 1u);
    ExpectPacketOfText(packets.begin()->second, station.Read("announce.txt"));
    announced = AnnouncedFiles(packets.begin()->second);
  } else {
    EXPECT_EQ(packets.size(), 0u);
  }
  std::set<std::string> once(announced.begin(), announced.end());
  EXPECT_EQ(once.size(), announced.size()) << "a file announced twice";
  for (const std::string& name : AnnouncedFiles(reference)) {
    if (once.erase(name) == 1) continue;
    bool filed_before = false;
    for (const auto& [path, data] : after_crash) {
      filed_before = filed_before ||
                     (path.rfind("files/", 0) == 0 && fs::path(path).filename().string() == name);
    }
    EXPECT_TRUE(filed_before) << name << " is not announced, and the killed run had not filed it";
  }
  EXPECT_TRUE(once.empty()) << "announced beyond the uninterrupted run: " << *once.begin();
}

void CrashAtEveryChangingCall(Areas areas) {
  // The uninterrupted run, and how many changing calls it makes.
  MountedStation reference_station;
  if (!MakeStationAt(reference_station, areas)) GTEST_SKIP() << kNoMount;
  Station& reference = reference_station.station;
  RunResult normal = reference.Run();
  ASSERT_EQ(normal.exit_code, 0) << normal.output;
  const std::map<std::string, std::string> expected = Snapshot(reference);
  ASSERT_EQ(expected.count("files/tools/TOOLS101.ZIP"), 1u);
  ASSERT_EQ(expected.count("bad/DAMAGED.ZIP"), 1u);
  const std::map<std::string, Packet> reference_packets = WholePackets(PktdirFiles(reference));
  ASSERT_EQ(reference_packets.size(), 1u);
  const Packet& reference_packet = reference_packets.begin()->second;
  ASSERT_EQ(AnnouncedFiles(reference_packet).size(), 4u);
  ASSERT_EQ(expected.count(std::string("files/news/") + kLaterNews), 1u);
  ExpectPacketOfText(reference_packet, reference.Read("announce.txt"));

  MountedStation counted_station;
  ASSERT_TRUE(MakeStationAt(counted_station, areas));
  Station& counted = counted_station.station;
  const int calls = CountChangingCalls(counted);
  ASSERT_GT(calls, 20);
  EXPECT_EQ(Snapshot(counted), expected);

  const std::string tools_before = Dos(kToolsList);
  const std::string tools_after = expected.at("files/tools/FILES.BBS");
  const std::string news_after = expected.at("files/news/FILES.BBS");
  std::set<std::string> tools_lines = DistinctLines(tools_before);
  for (const std::string& line : DistinctLines(tools_after)) tools_lines.insert(line);

  int survived = 0;
  int posted_before = 0;      // kills after the packet was renamed into place
  int packet_unfinished = 0;  // kills that left a temporary packet
  for (int k = 1; k <= calls; ++k) {
    SCOPED_TRACE("crash at changing call " + std::to_string(k));
    const int failures_before = FailedParts();
    MountedStation mounted;
    ASSERT_TRUE(MakeStationAt(mounted, areas));
    Station& station = mounted.station;
    RunResult crashed = RunCrashBuild(station, {"ORVANE_CRASH_AT=" + std::to_string(k)});
    ASSERT_EQ(crashed.exit_code, 99) << crashed.output;

    // Every incoming file lies in exactly one place. A copy into another
    // file system is whole in its place before the inbound's file goes: a
    // crash between the two leaves both, and a copy on its way is no place
    // of the file; the next run ends both.
    std::map<std::string, std::string> after = Snapshot(station);
    for (const auto& [name, content] : Incoming()) {
      const int places = PlacesOf(after, content);
      if (areas == Areas::kOnAnotherFileSystem) {
        EXPECT_THAT(places, ::testing::AllOf(::testing::Ge(1), ::testing::Le(2))) << name;
      } else {
        EXPECT_EQ(places, 1) << name;
      }
    }
    // Every list is whole: present, ending with its line end, made of lines
    // of its old or its new content.
    for (const char* list : {"files/tools/FILES.BBS", "files/news/FILES.BBS"}) {
      ASSERT_EQ(after.count(list), 1u) << list;
      const std::string& text = after.at(list);
      EXPECT_TRUE(text.empty() || (text.size() >= 2 && text.substr(text.size() - 2) == "\r\n"))
          << list << ": " << text;
    }
    for (const std::string& line : DistinctLines(after.at("files/tools/FILES.BBS"))) {
      EXPECT_EQ(tools_lines.count(line), 1u) << "tools list line: " << line;
    }
    const std::string& news = after.at("files/news/FILES.BBS");
    std::set<std::string> news_lines = DistinctLines(Dos("NEWS.TXT     Yesterday's news\n"));
    for (const std::string& line : DistinctLines(news_after)) news_lines.insert(line);
    for (const std::string& line : DistinctLines(news)) {
      EXPECT_EQ(news_lines.count(line), 1u) << "news list line: " << line;
    }

    // No packet is incomplete.
    const std::map<std::string, std::string> pktdir = PktdirFiles(station);
    const std::map<std::string, Packet> killed_run = WholePackets(pktdir);
    EXPECT_LE(killed_run.size(), 1u);
    posted_before += killed_run.empty() ? 0 : 1;
    packet_unfinished += pktdir.size() > killed_run.size() ? 1 : 0;

    // The next, normal run ends where the uninterrupted one did.
    RunResult second = station.Run();
    ASSERT_EQ(second.exit_code, 0) << second.output;
    EXPECT_EQ(Snapshot(station), expected);
    ExpectPacketsOfARunAfterACrash(killed_run, station, reference_packet, after);
    if (FailedParts() == failures_before) ++survived;
  }
  EXPECT_EQ(survived, calls);
  // The kills reached into the packet's writing and past its rename.
  EXPECT_GT(packet_unfinished, 0);
  EXPECT_GT(posted_before, 0);
  std::printf(
      "crash points tried: %d, survived: %d; a temporary packet left by %d, "
      "the packet in place before %d\n",
      calls, survived, packet_unfinished, posted_before);
}

TEST(CrashTest, EveryChangingCallOfARunCanBeTheLast) {
  CrashAtEveryChangingCall(Areas::kBesideTheInbound);
}

TEST(CrashTest, EveryChangingCallOfACopyIntoAnotherFileSystemCanBeTheLast) {
  CrashAtEveryChangingCall(Areas::kOnAnotherFileSystem);
}

}  // namespace
}  // namespace orvane::testing
