// A hub under load and under attack, with the real binary: a busy node is
// waited for once in a run, however many files it is to get; a flag that
// no live process holds goes once it is old; a flow file of any size takes
// more lines; and the plans in ticout/ are the station's own: a damaged or
// planted one is refused, and a forward to a node that no longer gets the
// area is dropped.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "hub/forward_plan.h"
#include "support/scratch_dir.h"
#include "support/station.h"
#include "support/tic_builder.h"

namespace orvane::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

const char kHubLines[] =
    "inbound   in\n"
    "filebase  files\n"
    "logname   pelmark.log\n"
    "checkcrc  yes\n"
    "address   2:5020/2\n"
    "outbound  outb\n"
    "link 2:5020/1 PwA\n";
const char kBusyLink[] = "link 2:5020/3 PwC\n";
const char kFreeLink[] = "link 2:5020/5\n";

class HubLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Configure("badfiles  bad\n", true);
    station_.WriteDos("AREAS.CFG", "NODES files/nodes\n");
    fs::create_directories(station_.Path("files/nodes"));
    fs::create_directories(station_.Path("outb"));
  }
  // The hub's configuration, with `more` lines; with `busy_downlink`,
  // 2:5020/3 is a downlink of NODES beside 2:5020/5.
  void Configure(const std::string& more, bool busy_downlink) {
    std::string config = std::string(kHubLines) + more + kFreeLink;
    if (busy_downlink) config += kBusyLink;
    config += busy_downlink ? "forward NODES 2:5020/1 2:5020/3 2:5020/5\n"
                            : "forward NODES 2:5020/1 2:5020/5\n";
    station_.WriteDos("pelmark.cfg", config);
  }
  // A TIC of the uplink for NODES, with its file.
  void Receive(const std::string& file) {
    const std::string content = "the bytes of " + file;
    station_.Write("in/" + file, content);
    station_.WriteDos("in/" + file + ".tic", TicBuilder()
                                                 .Line("Area NODES")
                                                 .Line("From 2:5020/1")
                                                 .Line("File " + file)
                                                 .Line("Crc " + Crc32Hex(content))
                                                 .Line("Pw PwA")
                                                 .Text());
  }
  // The names of the files the node's flow file queues, in order.
  std::vector<std::string> Queued(const std::string& flow) const {
    std::vector<std::string> files;
    for (const std::string& line : Lines(station_.Read("outb/" + flow))) {
      if (!line.empty() && line[0] != '^') files.push_back(line.substr(line.rfind('/') + 1));
    }
    return files;
  }
  std::vector<std::string> Entries(const std::string& relative) const {
    return NamesIn(station_.Path(relative));
  }
  // A plan an earlier run seems to have left: its TICs are written.
  void Plant(const std::string& area, const std::string& file, const FtnAddress& to) {
    ForwardPlan plan{area, file, station_.Path("in/X.TIC"), {10, 1}, {{0x6553f0f0u, to, ""}}};
    std::string text;
    ASSERT_TRUE(PlanText(plan, &text));
    station_.Write("ticout/6553f0f0.fwq", text);
    station_.Write("ticout/6553f0f0.tic", "Area " + area + "\r\nPw PwC\r\n");
  }

  Station station_;
};

// Six files for a node whose mailer is in a session: the run waits for its
// flag once, then tells for each file that it waits; the other downlink
// gets all six. With the node's link gone, the waiting forwards are dropped
// with their TICs.
TEST_F(HubLoadTest, ABusyNodeIsWaitedForOnceAndThenDroppedWhenItGoes) {
  const std::vector<std::string> files = {"A1.ZIP", "A2.ZIP", "A3.ZIP",
                                          "A4.ZIP", "A5.ZIP", "A6.ZIP"};
  for (const std::string& file : files) Receive(file);
  const std::string flag = std::to_string(getpid()) + "\n";
  station_.Write("outb/139c0003.bsy", flag);
  const auto start = std::chrono::steady_clock::now();
  RunResult run = station_.Run();
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_EQ(run.exit_code, 0) << run.output;
  // One wait of ten seconds, not one for each file.
  EXPECT_GE(took, std::chrono::seconds(9));
  EXPECT_LT(took, std::chrono::seconds(40));
  for (const std::string& file : files) {
    EXPECT_THAT(run.output,
                HasSubstr("Fwd ...... " + file +
                          " to 2:5020/3 waits: 2:5020/3 is busy (outb/139c0003.bsy)\n"));
    EXPECT_THAT(run.output, HasSubstr("Fwd ...... " + file + " to 2:5020/5\n"));
  }
  EXPECT_EQ(Queued("139c0005.flo"), files);
  EXPECT_FALSE(station_.Exists("outb/139c0003.flo"));
  EXPECT_EQ(station_.Read("outb/139c0003.bsy"), flag);
  EXPECT_THAT(Entries("outb"), ::testing::ElementsAre("139c0003.bsy", "139c0005.flo"));
  // Each file's plan now holds only the TIC that waits.
  EXPECT_EQ(Entries("ticout").size(), 6u * 2 + 6u);

  Configure("badfiles  bad\n", false);
  run = station_.Run();
  ASSERT_EQ(run.exit_code, 0) << run.output;
  for (const std::string& file : files) {
    EXPECT_THAT(run.output, HasSubstr("Fwd ...... " + file +
                                      " to 2:5020/3 dropped: no longer a downlink of NODES\n"));
  }
  EXPECT_THAT(
      station_.Read("pelmark.log"),
      HasSubstr("ORVAN Forward: A1.ZIP to 2:5020/3 dropped: no longer a downlink of NODES"));
  EXPECT_EQ(Entries("ticout").size(), 6u);
  EXPECT_EQ(Queued("139c0005.flo"), files);
  EXPECT_FALSE(station_.Exists("outb/139c0003.flo"));
}

// A flag that names no live process and has not changed for two hours is
// stale: it goes, the run says so, and the node gets its files.
TEST_F(HubLoadTest, AnOldFlagOfNoLiveProcessIsRemovedAndSaid) {
  Receive("B1.ZIP");
  const std::string flag = station_.Path("outb/139c0003.bsy");
  station_.Write("outb/139c0003.bsy", "no process of this machine\n");
  fs::last_write_time(flag, fs::file_time_type::clock::now() - std::chrono::hours(2));
  RunResult run = station_.Run();
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const std::string said =
      "Removed stale busy flag outb/139c0003.bsy (no live process holds it, "
      "unchanged for 120 minutes)";
  EXPECT_THAT(run.output, HasSubstr(said + "\n"));
  EXPECT_THAT(station_.Read("pelmark.log"), HasSubstr("ORVAN " + said + "\r\n"));
  EXPECT_EQ(Queued("139c0003.flo"), std::vector<std::string>{"B1.ZIP"});
  EXPECT_THAT(Entries("outb"), ::testing::ElementsAre("139c0003.flo", "139c0005.flo"));
}

// A downlink that has not called for long has a flow file far beyond what
// any run reads: it still gets its files, after what is there.
TEST_F(HubLoadTest, AFlowFileOfAnySizeTakesMoreLines) {
  std::string queued;
  while (queued.size() < (17u << 20))
    queued += "/srv/fido/files/nodes/OLD" + std::to_string(queued.size()) + ".ZIP\n";
  station_.Write("outb/139c0005.flo", queued);
  Receive("C1.ZIP");
  RunResult run = station_.Run();
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("Fwd ...... C1.ZIP to 2:5020/5\n"));
  const std::string flow = station_.Read("outb/139c0005.flo");
  ASSERT_EQ(flow.substr(0, queued.size()), queued);
  const std::vector<std::string> added = Lines(flow.substr(queued.size()));
  ASSERT_EQ(added.size(), 2u);
  EXPECT_EQ(added[0], station_.Path("files/nodes/C1.ZIP"));
  EXPECT_EQ(added[1].substr(0, 1), "^");
}

// A plan that cannot be read as one goes to badfiles with the TICs its
// first line names, said by name; without badfiles it stays and is said
// again in every run.
TEST_F(HubLoadTest, ADamagedPlanIsSaidAndMovedToBadfiles) {
  for (bool with_badfiles : {true, false}) {
    SCOPED_TRACE(with_badfiles ? "badfiles" : "no badfiles");
    Configure(with_badfiles ? "badfiles  bad\n" : "", true);
    fs::remove_all(station_.Path("bad"));
    station_.Write("ticout/6553f0f0.fwq", "ORVANE FORWARD 2 6553f0f0\nArea NOD");
    station_.Write("ticout/6553f0f0.tic", "Area NODES\r\nPw PwC\r\n");
    const std::string said = "Damaged forward plan " + station_.Path("ticout/6553f0f0.fwq") +
                             " (not a forward plan), " +
                             (with_badfiles ? "moved to bad/" : "left where it is");
    for (int run_number = 0; run_number < (with_badfiles ? 1 : 2); ++run_number) {
      RunResult run = station_.Run();
      ASSERT_EQ(run.exit_code, 0) << run.output;
      EXPECT_THAT(run.output, HasSubstr(said + "\n"));
      EXPECT_THAT(station_.Read("pelmark.log"), HasSubstr("ORVAN " + said + "\r\n"));
    }
    if (with_badfiles) {
      EXPECT_THAT(Entries("bad"), ::testing::ElementsAre("6553f0f0.fwq", "6553f0f0.tic"));
      EXPECT_TRUE(Entries("ticout").empty());
    } else {
      EXPECT_THAT(Entries("ticout"), ::testing::ElementsAre("6553f0f0.fwq", "6553f0f0.tic"));
    }
    EXPECT_TRUE(Entries("outb").empty());
    fs::remove_all(station_.Path("ticout"));
    fs::remove(station_.Path("pelmark.log"));
  }
}

// A forward that waited in a plan (for a busy node, or a run that was
// killed) goes with the password the node's link has when it is queued: the
// sysop may have changed or removed it meanwhile. Planned or with its TIC
// written, the TIC the flow file names carries the password of now.
TEST_F(HubLoadTest, AForwardThatWaitedGoesWithTheLinksPasswordOfNow) {
  struct Case {
    const char* name;
    const char* link;
    const char* stage;
    std::vector<std::string> pw_lines;
  };
  const Case cases[] = {
      {"changed, TIC written", "link 2:5020/3 PwNew\n", ".fwq", {"Pw PwNew"}},
      {"changed, planned", "link 2:5020/3 PwNew\n", ".fwp", {"Pw PwNew"}},
      {"removed, TIC written", "link 2:5020/3\n", ".fwq", {}},
      {"unchanged, TIC written", kBusyLink, ".fwq", {"Pw PwC"}},
  };
  station_.Write("files/nodes/NODELIST.Z23", "a file of the area");
  const std::string file = station_.Path("files/nodes/NODELIST.Z23");
  const std::string tic = "Area NODES\r\nFile NODELIST.Z23\r\nPw PwC\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(station_.Path("ticout"));
    fs::remove_all(station_.Path("outb"));
    fs::create_directories(station_.Path("outb"));
    station_.WriteDos("pelmark.cfg", std::string(kHubLines) + "badfiles  bad\n" + kFreeLink +
                                         c.link + "forward NODES 2:5020/1 2:5020/3 2:5020/5\n");
    const bool written = std::string(c.stage) == ".fwq";
    ForwardPlan plan{"NODES",
                     file,
                     station_.Path("in/X.TIC"),
                     {10, 1},
                     {{0x6553f0f0u, {2, 5020, 3, 0, ""}, ""}}};
    if (!written) plan.tics[0].tic_text = tic;
    std::string text;
    ASSERT_TRUE(PlanText(plan, &text));
    station_.Write("ticout/6553f0f0" + std::string(c.stage), text);
    if (written) station_.Write("ticout/6553f0f0.tic", tic);

    RunResult run = station_.Run();
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_THAT(run.output, HasSubstr("Fwd ...... NODELIST.Z23 to 2:5020/3\n"));
    const std::vector<std::string> flow = Lines(station_.Read("outb/139c0003.flo"));
    ASSERT_EQ(flow.size(), 2u);
    EXPECT_EQ(flow[0], file);
    const std::vector<std::string> sent = Lines(station_.Read("ticout/6553f0f0.tic"));
    EXPECT_EQ(flow[1], "^" + station_.Path("ticout/6553f0f0.tic"));
    EXPECT_EQ(KeywordLines(sent, "Pw"), c.pw_lines);
    EXPECT_THAT(sent, ::testing::IsSupersetOf({"Area NODES", "File NODELIST.Z23"}));
    EXPECT_THAT(Entries("ticout"), ::testing::ElementsAre("6553f0f0.tic"));
  }
}

// A plan planted in ticout/ sends nothing: one naming a file outside its
// area is refused as damaged, one for a node that is no downlink is dropped.
TEST_F(HubLoadTest, APlantedPlanSendsNothing) {
  station_.Write("private/keys.txt", "the station's secrets");
  const std::string secret = station_.Path("private/keys.txt");
  Plant("NODES", secret, {2, 5020, 3, 0, ""});
  RunResult run = station_.Run();
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("Damaged forward plan " + station_.Path("ticout/6553f0f0.fwq") +
                                    " (names a file outside its area), moved to bad/\n"));
  EXPECT_THAT(Entries("bad"), ::testing::ElementsAre("6553f0f0.fwq", "6553f0f0.tic"));
  EXPECT_TRUE(Entries("outb").empty());
  EXPECT_EQ(station_.Read("private/keys.txt"), "the station's secrets");

  station_.Write("files/nodes/NODELIST.Z23", "a file of the area");
  Plant("NODES", station_.Path("files/nodes/NODELIST.Z23"), {2, 9999, 9, 0, ""});
  run = station_.Run();
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_THAT(
      run.output,
      HasSubstr("Fwd ...... NODELIST.Z23 to 2:9999/9 dropped: no longer a downlink of NODES\n"));
  EXPECT_TRUE(Entries("ticout").empty());
  EXPECT_THAT(Entries("outb"), Not(::testing::Contains(HasSubstr(".flo"))));
}

}  // namespace
}  // namespace orvane::testing
