// A hub's forwarding carried by real mailers: what the program queues in a
// binkley-style outbound is what binkd sends.
//
// BinkdHubTest.QueuedFileAndTicAreSentByBinkd queues with the program's own
// queue and lets binkd carry the lines; HatchedFileTravelsFromAThroughHubBToC
// is the whole road through three stations running pelmark.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "config/keyword_list.h"
#include "ftn/flow_queue.h"
#include "hub/forward_tic.h"
#include "platform/posix_host.h"
#include "support/binkd_node.h"
#include "support/scratch_dir.h"
#include "support/station.h"
#include "support/tic_builder.h"
#include "support/tool_check.h"

namespace orvane::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

constexpr std::chrono::seconds kDeadline{45};
const char kSessionPassword[] = "session";

// A binkd node of the loopback net with its directories under `root`.
BinkdNode NodeAt(const std::string& root, const std::string& address, const std::string& name,
                 const std::string& inbound) {
  BinkdNode node;
  node.address = address;
  node.name = name;
  node.dir = root;
  node.inbound = inbound;
  node.password = kSessionPassword;
  return node;
}

// The lines every station of the road has.
std::string StationConfig(const std::string& address, const std::string& outbound) {
  return "inbound in\nfilebase files\nbadfiles bad\ncheckcrc yes\nlogname pelmark.log\n"
         "address " +
         address + "\noutbound " + outbound + "\n";
}

// Runs one poll of `to` by `from` and waits for it; the exit code.
int Poll(const std::string& binkd, const BinkdNode& from, const std::string& to,
         Clock::time_point deadline) {
  MailerProcess poll;
  if (!poll.Start({binkd, "-p", "-P", to, from.ConfigPath()}, from.dir,
                  from.dir + "/poll-console.txt")) {
    return -1;
  }
  if (!poll.WaitUntil(deadline)) return -1;
  return poll.exit_code();
}

class BinkdHubTest : public ::testing::Test {
 protected:
  std::string Logs(const std::vector<const BinkdNode*>& nodes) const {
    std::string text;
    for (const BinkdNode* node : nodes) {
      text += "\n--- " + node->name + ":\n" + ReadWholeFile(node->LogPath());
    }
    return text;
  }
  ScratchDir root_;
};

TEST_F(BinkdHubTest, QueuedFileAndTicAreSentByBinkd) {
  ORVANE_REQUIRE_TOOL("binkd");
  const std::string binkd = FindTool("binkd");
  const Clock::time_point deadline = Clock::now() + kDeadline;

  BinkdNode a = NodeAt(root_.Sub("a"), "2:5020/1", "Node A", root_.Sub("a/in"));
  BinkdNode b = NodeAt(root_.Sub("b"), "2:5020/2", "Node B", root_.Sub("b/in"));
  a.peer_address = b.address;
  b.peer_address = a.address;

  // A's station: the filed file in its area and the TIC made for B.
  const std::string content = "nodelist of the week\r\n";
  const std::string file = root_.Write("a/station/files/nodelist/NODELIST.Z23", content);
  KeywordList received;
  received.AddLine("AREA", "NODELIST");
  received.AddLine("ORIGIN", "2:5020/1");
  received.AddLine("DESC", "Weekly nodelist");
  ForwardSource source;
  source.received = &received;
  source.file = {"NODELIST.Z23", static_cast<int64_t>(content.size()), 0};
  source.own = {2, 5020, 1, 0, ""};
  source.unix_seconds = 1700000000;
  source.created_by = "Orvane test";
  const Downlink to_b{{2, 5020, 2, 0, ""}, "Secret"};
  const std::string tic_text = ForwardTicText(ForwardTicLines(source, to_b, {to_b}));
  const std::string tic = root_.Write("a/station/ticout/pm000001.tic", tic_text);

  MailerProcess b_server;
  ASSERT_TRUE(StartListener(binkd, b, b_server, deadline, [&] {
    a.peer_port = b.port;
    a.port = FreeLoopbackPort();
    b.peer_port = a.port;
    WriteBinkdConfig(a);
    WriteBinkdConfig(b);
  })) << Logs({&b});

  // The program's queue, on the host the program runs on.
  std::unique_ptr<Host> host = MakePosixHost();
  FlowQueueSettings settings;
  settings.outbound = a.OutboundPath();
  settings.own_zone = 2;
  settings.mark_dir = root_.Sub("a/station/ticout") + "/";
  {
    NodeFlow flow(*host, settings, to_b.address);
    std::string error;
    ASSERT_EQ(flow.Take(&error), NodeHold::kHeld) << error;
    ASSERT_TRUE(flow.Append(FileFlowLine(file) + "\n" + TicFlowLine(tic) + "\n", &error)) << error;
    flow.Finish(NodeFlow::Marks::kSettled);
  }
  EXPECT_EQ(ReadWholeFile(a.FlowFilePath()), file + "\n^" + tic + "\n");
  EXPECT_FALSE(fs::exists(a.OutboundPath() + "/139c0002.bsy"));

  EXPECT_EQ(Poll(binkd, a, b.address, deadline), 0) << Logs({&a, &b});
  const bool arrived = PollUntil(deadline, [&] {
    return ReadWholeFile(b.inbound + "/NODELIST.Z23") == content &&
           ReadWholeFile(b.inbound + "/pm000001.tic") == tic_text;
  });
  b_server.Stop();
  ASSERT_TRUE(arrived) << Logs({&a, &b});

  EXPECT_THAT(ReadWholeFile(a.LogPath()), HasSubstr("done (to 2:5020/2@fidonet, OK, S/R: 2/0"));
  // The file line keeps the file, the "^" line deletes the TIC once sent,
  // and binkd removes the flow file when every line is sent.
  EXPECT_EQ(ReadWholeFile(file), content);
  EXPECT_FALSE(fs::exists(tic));
  EXPECT_FALSE(fs::exists(a.FlowFilePath()));
  EXPECT_THAT(NamesIn(a.OutboundPath()), IsEmpty());
}

// A hatches NODELIST.Z23; binkd carries it to B; B files it and forwards it
// to C (not back to A, its sender and in its Seenby); binkd carries it to C,
// which files it.
TEST_F(BinkdHubTest, HatchedFileTravelsFromAThroughHubBToC) {
  ORVANE_REQUIRE_TOOL("binkd");
  const std::string binkd = FindTool("binkd");
  const Clock::time_point deadline = Clock::now() + 2 * kDeadline;

  Station station_a;
  Station station_b;
  Station station_c;
  BinkdNode a = NodeAt(root_.Sub("a"), "2:5020/1", "Node A", station_a.Path("in"));
  BinkdNode b = NodeAt(root_.Sub("b"), "2:5020/2", "Node B", station_b.Path("in"));
  BinkdNode c = NodeAt(root_.Sub("c"), "2:5020/3", "Node C", station_c.Path("in"));
  a.peer_address = b.address;
  b.peer_address = a.address;
  b.more_peers = {{c.address, 0, kSessionPassword}};
  c.peer_address = b.address;

  station_a.WriteDos("pelmark.cfg", StationConfig("2:5020/1", a.OutboundPath()) +
                                        "hatch hatch\n"
                                        "link 2:5020/2 PwAB\n"
                                        "forward NODELIST 2:5020/2\n");
  station_b.WriteDos("pelmark.cfg", StationConfig("2:5020/2", b.OutboundPath()) +
                                        "link 2:5020/1 PwAB\n"
                                        "link 2:5020/3 PwBC\n"
                                        "forward NODELIST 2:5020/3 2:5020/1\n");
  station_c.WriteDos("pelmark.cfg",
                     StationConfig("2:5020/3", c.OutboundPath()) + "link 2:5020/2 PwBC\n");
  for (Station* station : {&station_a, &station_b, &station_c}) {
    station->WriteDos("AREAS.CFG", "NODELIST  files/nodelist ; weekly\n");
    fs::create_directories(station->Path("in"));
    // The areas lie where the test reads them; the program finds them case-blind.
    fs::create_directories(station->Path("files/nodelist"));
  }
  const std::string content = "nodelist of the week\r\n";
  station_a.Write("hatch/NODELIST.Z23", content);
  station_a.WriteDos("hatch/NEW.TIC", "Area NODELIST\nFile NODELIST.Z23\nDesc Weekly nodelist\n");

  // B takes A's call; C takes B's.
  MailerProcess b_server;
  MailerProcess c_server;
  auto configure = [&] {
    a.peer_port = b.port;
    b.peer_port = a.port;
    b.more_peers[0].port = c.port;
    c.peer_port = b.port;
    for (const BinkdNode* node : {&a, &b, &c}) WriteBinkdConfig(*node);
  };
  a.port = FreeLoopbackPort();
  ASSERT_TRUE(StartListener(binkd, b, b_server, deadline, configure)) << Logs({&b});
  ASSERT_TRUE(StartListener(binkd, c, c_server, deadline, configure)) << Logs({&c});

  // A hatches: filed at A, queued for B.
  RunResult run_a = station_a.Run();
  ASSERT_EQ(run_a.exit_code, 0) << run_a.output;
  EXPECT_EQ(station_a.Read("files/nodelist/NODELIST.Z23"), content);
  EXPECT_FALSE(station_a.Exists("hatch/NODELIST.Z23"));
  ASSERT_TRUE(fs::exists(a.FlowFilePathFor(b.address))) << run_a.output;

  ASSERT_EQ(Poll(binkd, a, b.address, deadline), 0) << Logs({&a, &b});
  ASSERT_TRUE(PollUntil(deadline, [&] { return NamesIn(b.inbound).size() == 2; }))
      << Logs({&a, &b});

  // B files it and forwards it to C alone.
  RunResult run_b = station_b.Run();
  ASSERT_EQ(run_b.exit_code, 0) << run_b.output;
  EXPECT_EQ(station_b.Read("files/nodelist/NODELIST.Z23"), content);
  EXPECT_TRUE(fs::exists(b.FlowFilePathFor(c.address))) << run_b.output;
  EXPECT_FALSE(fs::exists(b.FlowFilePathFor(a.address))) << run_b.output;

  ASSERT_EQ(Poll(binkd, b, c.address, deadline), 0) << Logs({&b, &c});
  ASSERT_TRUE(PollUntil(deadline, [&] { return NamesIn(c.inbound).size() == 2; }))
      << Logs({&b, &c});

  // The TIC C received, before C's run takes it.
  std::string received_tic;
  for (const std::string& name : NamesIn(c.inbound)) {
    if (name.size() > 4 && name.substr(name.size() - 4) == ".tic") {
      received_tic = ReadWholeFile(c.inbound + "/" + name);
    }
  }
  const std::vector<std::string> lines = Lines(received_tic);
  EXPECT_THAT(lines, Contains("Area NODELIST"));
  EXPECT_THAT(lines, Contains("Origin 2:5020/1"));
  EXPECT_THAT(lines, Contains("From 2:5020/2"));
  EXPECT_THAT(lines, Contains("To 2:5020/3"));
  EXPECT_THAT(lines, Contains("Size " + std::to_string(content.size())));
  EXPECT_THAT(lines, Contains("Crc " + Crc32Hex(content)));
  EXPECT_THAT(lines, Contains("Pw PwBC"));
  EXPECT_THAT(lines, Contains("Seenby 2:5020/1"));
  EXPECT_THAT(lines, Contains("Seenby 2:5020/2"));
  EXPECT_THAT(lines, Contains("Seenby 2:5020/3"));
  EXPECT_THAT(lines, Contains(HasSubstr("Path 2:5020/1 ")));
  EXPECT_THAT(lines, Contains(HasSubstr("Path 2:5020/2 ")));
  EXPECT_NE(received_tic.find("\r\n"), std::string::npos);

  RunResult run_c = station_c.Run();
  ASSERT_EQ(run_c.exit_code, 0) << run_c.output;
  EXPECT_EQ(station_c.Read("files/nodelist/NODELIST.Z23"), content);

  for (Station* station : {&station_a, &station_b, &station_c}) {
    EXPECT_EQ(station->Read("files/nodelist/FILES.BBS"), "NODELIST.Z23 Weekly nodelist\r\n");
  }
  // Nothing came back to A.
  EXPECT_THAT(NamesIn(station_a.Path("in")), IsEmpty());
  // A second run at B queues nothing again.
  RunResult again = station_b.Run();
  ASSERT_EQ(again.exit_code, 0) << again.output;
  EXPECT_FALSE(fs::exists(b.FlowFilePathFor(c.address)));
  EXPECT_FALSE(fs::exists(b.FlowFilePathFor(a.address)));
  EXPECT_THAT(NamesIn(b.OutboundPath()), Not(Contains(HasSubstr(".flo"))));
  b_server.Stop();
  c_server.Stop();
}

}  // namespace
}  // namespace orvane::testing
