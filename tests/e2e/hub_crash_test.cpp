// A hub run that ends abruptly at any changing call forwards each file
// exactly once after the next run: no flow line is missing or doubled, no
// TIC is left without its line, no busy flag stays, and the station's files
// end as an uninterrupted run leaves them. The forwards of a run reach each
// node in one batch; a node that stays busy gets its forwards in a later
// run, and that run too may end at any changing call.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "hub/forward_plan.h"
#include "support/crash_run.h"
#include "support/station.h"
#include "support/tic_builder.h"

namespace orvane::testing {
namespace {

namespace fs = std::filesystem;

const std::string kConfig = StationConfig(
    "logbufsize 0\n"
    "address   2:5020/2\n"
    "outbound  outb\n"
    "hatch     hatch\n"
    "link 2:5020/1 PwA\n"
    "link 2:5020/3 PwC\n"
    "link 2:5020/4.1\n"
    "link 1:100/5 PwZ\n"
    "forward NODELIST 2:5020/1 2:5020/3 2:5020/4.1 1:100/5\n"
    "forward TOOLS 2:5020/3 2:5020/1\n");

const char kNodelist[] = "the nodelist of the week";
const char kDiff[] = "the nodediff of the week";
const char kTools[] = "tools release 2";
const char kHatched[] = "the sysop's own file";

std::string Tic(const std::string& area, const std::string& file, const std::string& content,
                const std::string& from, const std::string& password,
                const std::string& extra = "") {
  return Dos("Area " + area + "\nOrigin 2:5020/1\nFrom " + from + "\nFile " + file + "\nSize " +
             std::to_string(std::string(content).size()) + "\nCrc " + Crc32Hex(content) +
             "\nDesc " + file + " of the week\n" +
             "Path 2:5020/1 1700000000 Tue Nov 14 22:13:20 2023 UTC\n" + extra + "Pw " + password +
             "\n");
}

// Two received TICs of an area with four downlinks in two zones, one of
// them a point, the second seen by two of them already; one TIC from a
// downlink of an area with two; a hatch TIC for that area.
void MakeHubStation(Station& station) {
  station.Setup(kConfig, "NODELIST files/nodelist\nTOOLS files/tools\n",
                {"files/nodelist", "files/tools", "outb"});
  station.dir().Write("temp/.keep", "");
  station.Write("in/NODELIST.Z23", kNodelist);
  station.Write("in/a1.tic", Tic("NODELIST", "NODELIST.Z23", kNodelist, "2:5020/1", "PwA"));
  station.Write("in/NODEDIFF.A23", kDiff);
  station.Write("in/a2.tic", Tic("NODELIST", "NODEDIFF.A23", kDiff, "2:5020/1", "PwA",
                                 "Seenby 2:5020/1\nSeenby 1:100/5\n"));
  station.Write("in/TOOLS2.ZIP", kTools);
  station.Write("in/c1.tic", Tic("TOOLS", "TOOLS2.ZIP", kTools, "2:5020/3", "PwC"));
  station.Write("hatch/HATCHED.ZIP", kHatched);
  station.WriteDos("hatch/NEW.TIC", "Area TOOLS\nFile HATCHED.ZIP\nDesc Hatched here\n");
}

bool Excluded(const std::string& relative) {
  for (const char* prefix : {"pelmark", "temp", "outb", "outb.001", "ticout"}) {
    if (relative == prefix || relative.rfind(std::string(prefix) + "/", 0) == 0) return true;
  }
  return relative == "pelmark.log";
}

// The station's files but the program's records and the mailer's queue.
std::map<std::string, std::string> Snapshot(const Station& station) {
  return station.Snapshot(Excluded);
}

// A TIC without the moment this station's Path line gives.
std::string WithoutOwnMoment(const std::string& tic) {
  std::string out;
  for (const std::string& line : Lines(tic)) {
    out += line.rfind("Path 2:5020/2 ", 0) == 0 ? "Path 2:5020/2 <moment>" : line;
    out += "\n";
  }
  return out;
}

// What the outbound queues for one node: the files' lines, and the TICs
// named by its "^" lines, each without its own moment.
struct NodeQueue {
  std::multiset<std::string> files;
  std::multiset<std::string> tics;
  friend bool operator==(const NodeQueue&, const NodeQueue&) = default;
};

struct Queue {
  std::map<std::string, NodeQueue> nodes;  // by flow file, relative to outb
  std::set<std::string> named_tics;        // the TICs the flow files name, relative
  std::set<std::string> busy_flags;
};

// Reads the outbound and checks what holds after any run: no line of a flow
// file is there twice, and each line names a file that exists.
Queue ReadQueue(const Station& station) {
  Queue queue;
  const std::string root = station.Path() + "/";
  const fs::path outbound = station.Path("outb");
  for (const auto& entry : fs::recursive_directory_iterator(station.Path())) {
    const std::string relative = entry.path().lexically_relative(outbound).string();
    if (relative.rfind("../", 0) == 0 && relative.rfind("../outb.", 0) != 0) continue;
    const std::string extension = entry.path().extension().string();
    if (extension == ".bsy") queue.busy_flags.insert(relative);
    if (extension != ".flo") continue;
    const std::string text = ReadWholeFile(entry.path());
    EXPECT_TRUE(text.empty() || text.back() == '\n') << relative << ": " << text;
    std::set<std::string> seen;
    NodeQueue& node = queue.nodes[relative];
    for (const std::string& line : Lines(text)) {
      EXPECT_TRUE(seen.insert(line).second) << "doubled in " << relative << ": " << line;
      const bool tic = !line.empty() && line[0] == '^';
      const std::string path = tic ? line.substr(1) : line;
      EXPECT_TRUE(fs::exists(path)) << relative << " names a missing file: " << line;
      EXPECT_EQ(path.rfind(root, 0), 0u) << line;
      const std::string named = path.substr(root.size());
      if (tic) {
        node.tics.insert(WithoutOwnMoment(ReadWholeFile(path)));
        queue.named_tics.insert(named);
      } else {
        node.files.insert(named);
      }
    }
  }
  return queue;
}

// The outgoing TIC directory's entries, relative to the station.
std::set<std::string> OutgoingEntries(const Station& station) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(station.Path("ticout"), ec)) {
    names.insert("ticout/" + entry.path().filename().string());
  }
  return names;
}

// After a finished run: the queue is what the uninterrupted run queued,
// and the outgoing directory holds exactly the TICs the queue names.
void ExpectFinished(const Station& station, const Queue& expected) {
  const Queue queue = ReadQueue(station);
  EXPECT_EQ(queue.nodes, expected.nodes);
  EXPECT_THAT(queue.busy_flags, ::testing::IsEmpty());
  EXPECT_EQ(OutgoingEntries(station), queue.named_tics);
}

// Checks what holds at any moment: lines once each, naming what exists;
// every file in one place.
void ExpectWhole(const Station& station) {
  ReadQueue(station);
  const std::map<std::string, std::string> after = Snapshot(station);
  for (const char* content : {kNodelist, kDiff, kTools, kHatched}) {
    int places = 0;
    for (const auto& [path, data] : after) places += data == content ? 1 : 0;
    EXPECT_EQ(places, 1) << content;
  }
}

TEST(HubCrashTest, EveryChangingCallOfAHubRunCanBeTheLast) {
  Station reference;
  MakeHubStation(reference);
  RunResult normal = reference.Run();
  ASSERT_EQ(normal.exit_code, 0) << normal.output;
  const std::map<std::string, std::string> expected = Snapshot(reference);
  const Queue expected_queue = ReadQueue(reference);
  // NODELIST.Z23 goes to three downlinks (not back to its sender), the diff
  // to two (one saw it), TOOLS2.ZIP to the one downlink of its area that did
  // not send it, the hatched file to both of its area's.
  std::map<std::string, std::size_t> tics_per_node;
  for (const auto& [flow, node] : expected_queue.nodes) tics_per_node[flow] = node.tics.size();
  EXPECT_EQ(tics_per_node, (std::map<std::string, std::size_t>{{"139c0001.flo", 2},
                                                               {"139c0003.flo", 3},
                                                               {"139c0004.pnt/00000001.flo", 2},
                                                               {"../outb.001/00640005.flo", 1}}))
      << normal.output;
  ASSERT_EQ(expected.count("files/tools/HATCHED.ZIP"), 1u) << normal.output;
  ASSERT_EQ(expected.count("hatch/NEW.TIC"), 0u);
  EXPECT_EQ(OutgoingEntries(reference), expected_queue.named_tics);
  EXPECT_EQ(expected_queue.named_tics.size(), 8u);

  Station counted;
  MakeHubStation(counted);
  const int calls = CountChangingCalls(counted);
  ASSERT_GT(calls, 60);
  EXPECT_EQ(Snapshot(counted), expected);
  ExpectFinished(counted, expected_queue);

  int survived = 0;
  for (int k = 1; k <= calls; ++k) {
    SCOPED_TRACE("crash at changing call " + std::to_string(k));
    const int failures_before = FailedParts();
    Station station;
    MakeHubStation(station);
    RunResult crashed = RunCrashBuild(station, {"ORVANE_CRASH_AT=" + std::to_string(k)});
    ASSERT_EQ(crashed.exit_code, 99) << crashed.output;
    ExpectWhole(station);

    RunResult second = station.Run();
    ASSERT_EQ(second.exit_code, 0) << second.output;
    EXPECT_EQ(Snapshot(station), expected) << second.output;
    ExpectFinished(station, expected_queue);
    if (FailedParts() == failures_before) ++survived;
  }
  EXPECT_EQ(survived, calls);
  std::printf("crash points tried: %d, survived: %d\n", calls, survived);
}

// The busy node: its mailer (this test's process, alive throughout) holds
// its flag.
const char kBusyFlag[] = "outb/139c0003.bsy";
void HoldBusy(Station& station) { station.Write(kBusyFlag, std::to_string(getpid()) + "\n"); }
void FreeBusy(const Station& station) { fs::remove(station.Path(kBusyFlag)); }

// Runs of the crash build that wait for no busy node; `more` as
// RunCrashBuild takes it.
RunResult RunWithoutWaits(const Station& station, std::vector<std::string> more = {}) {
  more.push_back("ORVANE_SKIP_WAITS=1");
  return RunCrashBuild(station, more);
}

// The forwards that wait in the plans of the outgoing directory, as "node
// file"; and what the directory holds besides the TICs the flow files name:
// exactly those plans and their TICs.
std::multiset<std::string> WaitingForwards(const Station& station, const Queue& queue) {
  std::multiset<std::string> waiting;
  std::set<std::string> expected_entries = queue.named_tics;
  for (const std::string& entry : OutgoingEntries(station)) {
    OutgoingName name;
    if (!ParseOutgoingName(entry.substr(std::string("ticout/").size()), &name) ||
        name.kind == OutgoingName::Kind::kTic) {
      continue;
    }
    ForwardPlan plan;
    EXPECT_TRUE(ParsePlan(station.Read(entry), name.serial, &plan)) << entry;
    expected_entries.insert(entry);
    for (const PlannedTic& tic : plan.tics) {
      waiting.insert(FormatFtn4d(tic.to) + " " + plan.file.substr(plan.file.rfind('/') + 1));
      expected_entries.insert("ticout/" +
                              PlanPath("", tic.serial, PlanStage::kPlanned).substr(0, 8) + ".tic");
    }
  }
  EXPECT_EQ(OutgoingEntries(station), expected_entries);
  return waiting;
}

TEST(HubCrashTest, ABusyNodeGetsItsForwardsOnceWhereverARunEnds) {
  Station plain;
  MakeHubStation(plain);
  ASSERT_EQ(plain.Run().exit_code, 0);
  const Queue plain_queue = ReadQueue(plain);

  // The node is busy for a run, then free: it ends with what it would have
  // had at once, and the other nodes had theirs in the first run.
  Station reference;
  MakeHubStation(reference);
  HoldBusy(reference);
  RunResult busy_run = RunWithoutWaits(reference);
  ASSERT_EQ(busy_run.exit_code, 0) << busy_run.output;
  const Queue busy_queue = ReadQueue(reference);
  Queue others = plain_queue;
  others.nodes.erase("139c0003.flo");
  EXPECT_EQ(busy_queue.nodes, others.nodes);
  const std::multiset<std::string> waiting = WaitingForwards(reference, busy_queue);
  EXPECT_EQ(waiting, (std::multiset<std::string>{"2:5020/3 HATCHED.ZIP", "2:5020/3 NODEDIFF.A23",
                                                 "2:5020/3 NODELIST.Z23"}));
  FreeBusy(reference);
  ASSERT_EQ(RunWithoutWaits(reference).exit_code, 0);
  const std::map<std::string, std::string> expected = Snapshot(reference);
  const Queue expected_queue = ReadQueue(reference);
  EXPECT_EQ(expected_queue.nodes, plain_queue.nodes);
  ExpectFinished(reference, expected_queue);

  // The run that meets the busy node ends at each of its changing calls.
  Station counted;
  MakeHubStation(counted);
  HoldBusy(counted);
  const int busy_calls = CountChangingCalls(counted, {}, {"ORVANE_SKIP_WAITS=1"});
  ASSERT_GT(busy_calls, 40);
  FreeBusy(counted);
  const int later_calls = CountChangingCalls(counted, {}, {"ORVANE_SKIP_WAITS=1"});
  ASSERT_GT(later_calls, 10);
  int survived = 0;
  for (int k = 1; k <= busy_calls; ++k) {
    SCOPED_TRACE("busy node, crash at changing call " + std::to_string(k));
    const int failures_before = FailedParts();
    Station station;
    MakeHubStation(station);
    HoldBusy(station);
    ASSERT_EQ(RunWithoutWaits(station, {"ORVANE_CRASH_AT=" + std::to_string(k)}).exit_code, 99);
    ExpectWhole(station);
    ASSERT_EQ(RunWithoutWaits(station).exit_code, 0);
    const Queue queue = ReadQueue(station);
    EXPECT_EQ(queue.nodes, busy_queue.nodes);
    EXPECT_EQ(WaitingForwards(station, queue), waiting);
    FreeBusy(station);
    ASSERT_EQ(RunWithoutWaits(station).exit_code, 0);
    EXPECT_EQ(Snapshot(station), expected);
    ExpectFinished(station, expected_queue);
    if (FailedParts() == failures_before) ++survived;
  }
  // The run after it, which carries the waiting forwards, ends at each of
  // its changing calls.
  for (int k = 1; k <= later_calls; ++k) {
    SCOPED_TRACE("busy node gone, crash at changing call " + std::to_string(k));
    const int failures_before = FailedParts();
    Station station;
    MakeHubStation(station);
    HoldBusy(station);
    ASSERT_EQ(RunWithoutWaits(station).exit_code, 0);
    FreeBusy(station);
    ASSERT_EQ(RunWithoutWaits(station, {"ORVANE_CRASH_AT=" + std::to_string(k)}).exit_code, 99);
    ExpectWhole(station);
    ASSERT_EQ(RunWithoutWaits(station).exit_code, 0);
    EXPECT_EQ(Snapshot(station), expected);
    ExpectFinished(station, expected_queue);
    if (FailedParts() == failures_before) ++survived;
  }
  EXPECT_EQ(survived, busy_calls + later_calls);
  std::printf("crash points tried with a busy node: %d, survived: %d\n", busy_calls + later_calls,
              survived);
}

}  // namespace
}  // namespace orvane::testing
