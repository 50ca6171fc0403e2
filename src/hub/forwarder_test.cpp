#include "hub/forwarder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "ftn/flow_queue.h"
#include "hub/forward_plan.h"
#include "support/station.h"
#include "support/test_run.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::TestRun;

constexpr uint32_t kNow = 0x6553f100u;
const char kContent[] = "the file's bytes";

auto NoneUnderWay() {
  return [](const ForwardPlan&) { return false; };
}

class ForwarderTest : public ::testing::Test {
 protected:
  ForwarderTest() {
    LocalTime now = testing::TestHost::Sample();
    now.unix_seconds = kNow;
    t.host.now = now;
    t.host.count_sleeps = true;
    hub.address = {2, 5020, 2, 0, ""};
    hub.outbound = t.Path("outb") + "/";
    // The sender and a node of the Seenby lines get nothing.
    hub.forwards["NODES"] = {{{2, 5020, 1, 0, ""}, "PwA"},
                             {{2, 5020, 3, 0, ""}, "PwC"},
                             {{2, 5020, 4, 0, ""}, ""},
                             {{2, 5020, 5, 0, ""}, ""}};
    received.AddLine("AREA", "nodes");
    received.AddLine("ORIGIN", "2:5020/1");
    received.AddLine("FROM", "2:5020/1");
    received.AddLine("FILE", "FOO.ZIP");
    received.AddLine("SEENBY", "2:5020/4");
    t.dir.Write("FILES/NODES/FOO.ZIP", kContent);
    t.areas.AddArea("NODES", t.Path("FILES/NODES"), AreaOrigin::kListed);
    filing.received = &received;
    filing.area = "NODES";
    filing.file_path = t.Path("FILES/NODES/FOO.ZIP");
    filing.file = {"FOO.ZIP", 16, 0x1234abcdu};
    filing.source_tic = t.Path("IN") + "/FOO.TIC";
    filing.source_proof = {50, 0x5678u};
  }

  std::unique_ptr<Forwarder> MakeForwarder(std::string badfiles = "") {
    return std::make_unique<Forwarder>(t.host, hub, t.areas, std::move(badfiles), Dir(),
                                       t.reporter);
  }
  std::string Dir() const { return t.Path("ticout") + "/"; }
  std::string Flow(int node) const {
    return t.dir.Read("outb/139c000" + std::to_string(node) + ".flo");
  }
  std::string Lines(uint32_t serial) const {
    return filing.file_path + "\n^" + Dir() + LowerHexName(serial) + "\n";
  }
  static std::string LowerHexName(uint32_t serial) {
    char name[16];
    std::snprintf(name, sizeof name, "%08x.tic", serial);
    return name;
  }
  std::vector<std::string> Outgoing() const { return t.Names("ticout"); }
  PlannedForwards Plan(Forwarder& forwarder, EarlierPlans earlier = EarlierPlans::kNone) {
    PlannedForwards planned;
    EXPECT_EQ(forwarder.Plan(filing, earlier, &planned), "");
    return planned;
  }
  ForwardPlan ReadPlan(const std::string& name) const {
    ForwardPlan plan;
    OutgoingName parsed;
    EXPECT_TRUE(ParseOutgoingName(name, &parsed));
    EXPECT_TRUE(ParsePlan(t.dir.Read("ticout/" + name), parsed.serial, &plan)) << name;
    return plan;
  }
  // The text of a written plan of one TIC to 2:5020/3 that no run made.
  std::string Planted(const std::string& area, const std::string& file, uint32_t serial) const {
    ForwardPlan plan{
        area, file, filing.source_tic, filing.source_proof, {{serial, {2, 5020, 3, 0, ""}, ""}}};
    std::string text;
    EXPECT_TRUE(PlanText(plan, &text));
    return text;
  }
  // The file as the station holds it after another filing of it.
  void FileAgain(const char* tic) {
    filing.source_tic = t.Path("IN") + "/" + tic;
    filing.source_proof.crc += 1;
  }

  TestRun t;
  HubSettings hub;
  KeywordList received;
  FiledForward filing;
};

// One plan for the filing's downlinks, then its TICs, then their lines in
// the flow files, written when the run finishes its forwarding.
TEST_F(ForwarderTest, PlannedThenWrittenThenQueued) {
  std::unique_ptr<Forwarder> forwarder = MakeForwarder();
  ASSERT_TRUE(forwarder->forwards());
  // The directory the plan makes is the station's user's alone, also under
  // a umask that would open it to everyone.
  const mode_t old_mask = umask(0);
  const PlannedForwards planned = Plan(*forwarder);
  umask(old_mask);
  EXPECT_EQ(fs::status(t.dir.path() / "ticout").permissions(), fs::perms::owner_all);
  EXPECT_EQ(planned.path, Dir() + "6553f101.fwp");
  EXPECT_THAT(Outgoing(), ElementsAre("6553f101.fwp"));
  // The plan holds the TICs with the downlinks' passwords: the station's
  // user's alone.
  EXPECT_EQ(fs::status(t.dir.path() / "ticout/6553f101.fwp").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  const ForwardPlan plan = ReadPlan("6553f101.fwp");
  EXPECT_EQ(plan, planned.plan);
  EXPECT_EQ(plan.area, "NODES");
  EXPECT_EQ(plan.file, filing.file_path);
  EXPECT_EQ(plan.source_tic, filing.source_tic);
  EXPECT_EQ(plan.source_proof, filing.source_proof);
  ASSERT_EQ(plan.tics.size(), 2u);
  EXPECT_EQ(plan.tics[0].serial, kNow);
  EXPECT_EQ(plan.tics[0].to, (FtnAddress{2, 5020, 3, 0, ""}));
  EXPECT_THAT(plan.tics[0].tic_text, HasSubstr("\r\nTo 2:5020/3\r\n"));
  EXPECT_THAT(plan.tics[0].tic_text, HasSubstr("\r\nCrc 1234ABCD\r\n"));
  EXPECT_THAT(plan.tics[0].tic_text, HasSubstr("\r\nPw PwC\r\n"));
  EXPECT_EQ(plan.tics[1].serial, kNow + 1);
  EXPECT_EQ(plan.tics[1].to, (FtnAddress{2, 5020, 5, 0, ""}));
  EXPECT_FALSE(fs::exists(t.Path("outb")));

  forwarder->Carry(planned);
  EXPECT_THAT(Outgoing(), ElementsAre("6553f100.tic", "6553f101.fwq", "6553f101.tic"));
  EXPECT_EQ(t.dir.Read("ticout/6553f100.tic"), plan.tics[0].tic_text);
  EXPECT_EQ(t.dir.Read("ticout/6553f101.tic"), plan.tics[1].tic_text);
  // Each node's flag stands until the run's forwarding is finished.
  EXPECT_THAT(t.Names("outb"), ElementsAre("139c0003.bsy", "139c0005.bsy"));
  EXPECT_EQ(t.ConsoleText(),
            "Fwd ...... FOO.ZIP to 2:5020/3\n"
            "Fwd ...... FOO.ZIP to 2:5020/5\n");
  EXPECT_THAT(t.log, Contains("& Forward: FOO.ZIP to 2:5020/3"));

  forwarder->Finish();
  EXPECT_THAT(Outgoing(), ElementsAre("6553f100.tic", "6553f101.tic"));
  EXPECT_EQ(Flow(3), Lines(kNow));
  EXPECT_EQ(Flow(5), Lines(kNow + 1));
  EXPECT_THAT(t.Names("outb"), ElementsAre("139c0003.flo", "139c0005.flo"));
}

// However many forwards a node gets in a run, its flag is made once, its
// lines go in with one write, and nothing of its flow file is read but its
// last byte.
TEST_F(ForwarderTest, ANodesForwardsOfARunShareOneFlagAndOneWrite) {
  hub.forwards["NODES"] = {{{2, 5020, 3, 0, ""}, "PwC"}};
  t.dir.Write("outb/139c0003.flo", "/var/mail/out.pkt\n");
  fs::create_directories(Dir());
  std::unique_ptr<Forwarder> forwarder = MakeForwarder();
  const int made = t.host.calls(FaultHost::kCreateExclusive);
  const int reads = t.host.calls(FaultHost::kRead);
  const int writes = t.host.calls(FaultHost::kWrite);
  for (const char* tic : {"A.TIC", "B.TIC", "C.TIC", "D.TIC"}) {
    FileAgain(tic);
    forwarder->Carry(Plan(*forwarder));
  }
  forwarder->Finish();
  // Four plans, four TICs, one flag, one mark.
  EXPECT_EQ(t.host.calls(FaultHost::kCreateExclusive) - made, 10);
  EXPECT_EQ(t.host.calls(FaultHost::kRead) - reads, 1);
  EXPECT_EQ(t.host.calls(FaultHost::kWrite) - writes, 1);
  EXPECT_EQ(Flow(3), "/var/mail/out.pkt\n" + Lines(kNow) + Lines(kNow + 1) + Lines(kNow + 2) +
                         Lines(kNow + 3));
  EXPECT_THAT(Outgoing(),
              ElementsAre("6553f100.tic", "6553f101.tic", "6553f102.tic", "6553f103.tic"));
  EXPECT_THAT(t.Names("outb"), ElementsAre("139c0003.flo"));
}

// A file whose path holds a line end could never be named in a flow file:
// the filing gets no plan and says why.
TEST_F(ForwarderTest, APathNoFlowFileCanHoldGetsNoPlan) {
  filing.file_path = t.Path("FILES/NODES") + "/FOO\nZIP";
  std::unique_ptr<Forwarder> forwarder = MakeForwarder();
  PlannedForwards planned;
  EXPECT_EQ(forwarder->Plan(filing, EarlierPlans::kNone, &planned),
            "Path not fit for a flow file: " + filing.file_path);
  EXPECT_TRUE(planned.empty());
  EXPECT_FALSE(fs::exists(Dir()));
}

// Serials follow the clock, above every serial the directory holds, and a
// plan is named by the highest of its TICs.
TEST_F(ForwarderTest, SerialsAreNeverTakenTwice) {
  t.dir.Write("ticout/6553f100.tic", "waits for the mailer");
  t.dir.Write("ticout/6553F101.FWQ", "a plan of an earlier run");
  t.dir.Write("ticout/NOTE.TXT", "the sysop's");
  std::unique_ptr<Forwarder> forwarder = MakeForwarder();
  PlannedForwards first = Plan(*forwarder);
  EXPECT_EQ(first.path, Dir() + "6553f103.fwp");
  EXPECT_EQ(first.plan.tics[0].serial, kNow + 2);
  // The same run goes on from there.
  EXPECT_EQ(Plan(*forwarder).path, Dir() + "6553f105.fwp");
  // A run later in the same second goes on above the plans' names.
  std::unique_ptr<Forwarder> later = MakeForwarder();
  EXPECT_EQ(Plan(*later).path, Dir() + "6553f107.fwp");
}

// A filing that a run left unfinished after planning takes that run's
// plan instead of making another.
TEST_F(ForwarderTest, AResumedFilingTakesTheEarlierPlan) {
  PlannedForwards first;
  {
    std::unique_ptr<Forwarder> earlier = MakeForwarder();
    first = Plan(*earlier);
  }
  std::unique_ptr<Forwarder> forwarder = MakeForwarder();
  const PlannedForwards again = Plan(*forwarder, EarlierPlans::kPossible);
  EXPECT_EQ(again.path, first.path);
  EXPECT_EQ(again.plan, first.plan);
  EXPECT_TRUE(again.earlier);
  EXPECT_EQ(Outgoing().size(), 1u);
  // Another filing of the same file is another forward.
  FileAgain("BAR.TIC");
  EXPECT_FALSE(Plan(*forwarder, EarlierPlans::kPossible).earlier);
  EXPECT_EQ(Outgoing().size(), 2u);
  forwarder->Carry(again);
  forwarder->Finish();
  EXPECT_EQ(Flow(3), Lines(kNow));
}

// An earlier plan is taken once in a run: a forward asked for again (the
// robot's %RESEND of one file twice) while its lines wait in the batch is
// another plan, never the same lines twice.
TEST_F(ForwarderTest, AnEarlierPlanIsTakenOnceInARun) {
  {
    std::unique_ptr<Forwarder> earlier = MakeForwarder();
    Plan(*earlier);
  }
  std::unique_ptr<Forwarder> forwarder = MakeForwarder();
  const PlannedForwards again = Plan(*forwarder, EarlierPlans::kPossible);
  ASSERT_TRUE(again.earlier);
  forwarder->Carry(again);
  const PlannedForwards other = Plan(*forwarder, EarlierPlans::kPossible);
  EXPECT_FALSE(other.earlier);
  EXPECT_NE(other.path, again.path);
  forwarder->Carry(other);
  forwarder->Finish();
  const uint32_t next = kNow + static_cast<uint32_t>(again.plan.tics.size());
  EXPECT_EQ(Flow(3), Lines(kNow) + Lines(next));
  // The TICs of both plans, to 2:5020/3 and 2:5020/5; no plan is left.
  EXPECT_EQ(Outgoing(), (std::vector<std::string>{LowerHexName(kNow), LowerHexName(kNow + 1),
                                                  LowerHexName(next), LowerHexName(next + 1)}));
}

// Forwards asked for again many times in a run (the robot's %RESEND, line
// after line) while many plans of earlier runs wait: the earlier plans are
// read once for all of them, not once for each, and the one of a filing is
// still found among them.
TEST_F(ForwarderTest, ManyLooksForEarlierPlansReadThemOnce) {
  constexpr int kEarlier = 30;
  std::vector<FileProof> proofs;
  {
    std::unique_ptr<Forwarder> earlier = MakeForwarder();
    for (int n = 0; n < kEarlier; ++n) {
      FileAgain(("E" + std::to_string(n) + ".TIC").c_str());
      proofs.push_back(filing.source_proof);
      Plan(*earlier);
    }
  }
  std::unique_ptr<Forwarder> forwarder = MakeForwarder();
  const int opened = t.host.calls(FaultHost::kOpen);
  for (int n = 0; n < kEarlier; ++n) {
    FileAgain(("N" + std::to_string(n) + ".TIC").c_str());
    EXPECT_FALSE(Plan(*forwarder, EarlierPlans::kPossible).earlier);
  }
  filing.source_tic = t.Path("IN") + "/E7.TIC";
  filing.source_proof = proofs[7];
  const PlannedForwards found = Plan(*forwarder, EarlierPlans::kPossible);
  EXPECT_TRUE(found.earlier);
  EXPECT_EQ(found.plan.source_tic, t.Path("IN") + "/E7.TIC");
  EXPECT_LT(t.host.calls(FaultHost::kOpen) - opened, 3 * kEarlier);
}

// A node whose mailer holds its busy flag is waited for once in a run; its
// forwards wait for a later run, the others go, and the plans are rewritten
// to hold what waits.
TEST_F(ForwarderTest, ABusyNodeIsWaitedForOnceAndGetsItsForwardsLater) {
  t.dir.Write("outb/139c0003.bsy", std::to_string(getpid()) + "\n");
  {
    std::unique_ptr<Forwarder> forwarder = MakeForwarder();
    forwarder->Carry(Plan(*forwarder));
    const std::size_t waits = t.host.sleeps.size();
    EXPECT_GT(waits, 0u);
    FileAgain("BAR.TIC");
    forwarder->Carry(Plan(*forwarder));
    EXPECT_EQ(t.host.sleeps.size(), waits);
    forwarder->Finish();
  }
  const std::string busy = " waits: 2:5020/3 is busy (" + t.Path("outb") + "/139c0003.bsy)\n";
  EXPECT_EQ(t.TakeConsole(),
            "Fwd ...... FOO.ZIP to 2:5020/3" + busy + "Fwd ...... FOO.ZIP to 2:5020/5\n" +
                "Fwd ...... FOO.ZIP to 2:5020/3" + busy + "Fwd ...... FOO.ZIP to 2:5020/5\n");
  EXPECT_EQ(Flow(5), Lines(kNow + 1) + Lines(kNow + 3));
  EXPECT_FALSE(fs::exists(t.Path("outb/139c0003.flo")));
  EXPECT_THAT(Outgoing(), ElementsAre("6553f100.tic", "6553f101.fwq", "6553f101.tic",
                                      "6553f102.tic", "6553f103.fwq", "6553f103.tic"));
  const ForwardPlan left = ReadPlan("6553f101.fwq");
  ASSERT_EQ(left.tics.size(), 1u);
  EXPECT_EQ(left.tics[0], (PlannedTic{kNow, {2, 5020, 3, 0, ""}, ""}));

  fs::remove(t.Path("outb/139c0003.bsy"));
  std::unique_ptr<Forwarder> later = MakeForwarder();
  later->CarryLeftovers(NoneUnderWay());
  EXPECT_EQ(t.TakeConsole(),
            "Fwd ...... FOO.ZIP to 2:5020/3\n"
            "Fwd ...... FOO.ZIP to 2:5020/3\n");
  EXPECT_EQ(Flow(3), Lines(kNow) + Lines(kNow + 2));
  EXPECT_EQ(Flow(5), Lines(kNow + 1) + Lines(kNow + 3));
  EXPECT_THAT(Outgoing(),
              ElementsAre("6553f100.tic", "6553f101.tic", "6553f102.tic", "6553f103.tic"));
  EXPECT_THAT(t.Names("outb"), ElementsAre("139c0003.flo", "139c0005.flo"));
  // Met again, a queued forward adds nothing.
  later->CarryLeftovers(NoneUnderWay());
  EXPECT_EQ(t.TakeConsole(), "");
}

// A run that ends after it wrote a node's lines and before it removed the
// plan leaves the node's mark: the next run finds the line past it and adds
// nothing; a line that never went in goes in once; a TIC the mailer sent
// is not queued again.
TEST_F(ForwarderTest, WhatAnEarlierRunQueuedIsNotQueuedAgain) {
  hub.forwards["NODES"] = {{{2, 5020, 3, 0, ""}, "PwC"}};
  t.dir.Write("outb/139c0003.flo", "/var/mail/out.pkt\n");
  std::string plan_text;
  {
    std::unique_ptr<Forwarder> forwarder = MakeForwarder();
    forwarder->Carry(Plan(*forwarder));
    plan_text = t.dir.Read("ticout/6553f100.fwq");
    forwarder->Finish();
  }
  t.TakeConsole();
  const std::string queued = t.dir.Read("outb/139c0003.flo");
  ASSERT_EQ(queued, "/var/mail/out.pkt\n" + Lines(kNow));
  const std::string tic = t.dir.Read("ticout/6553f100.tic");
  const std::string mark = "18 " + t.Path("outb") + "/139c0003.flo\n";
  // binkd's mark over the first character of each line it sent.
  const std::string sent =
      "/var/mail/out.pkt\n~" + filing.file_path.substr(1) + "\n~" + Dir() + "6553f100.tic\n";
  struct Case {
    const char* what;
    std::string flow;                 // the flow file the earlier run left
    std::optional<std::string> mark;  // its mark, if it left one
    bool tic_sent;
    std::string after;
  };
  const Case cases[] = {
      {"line in, plan left", queued, mark, false, queued},
      {"line in and sent", sent, mark, false, sent},
      {"mark made, line not in", "/var/mail/out.pkt\n", mark, false, queued},
      {"no mark, line not in", "/var/mail/out.pkt\n", std::nullopt, false, queued},
      {"TIC sent", "", std::nullopt, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    t.dir.Write("ticout/6553f100.fwq", plan_text);
    fs::remove(t.Path("ticout/" + FlowMarkName({2, 5020, 3, 0, ""})));
    if (c.mark) t.dir.Write("ticout/" + FlowMarkName({2, 5020, 3, 0, ""}), *c.mark);
    fs::remove(t.Path("outb/139c0003.flo"));
    if (!c.flow.empty()) t.dir.Write("outb/139c0003.flo", c.flow);
    fs::remove(t.Path("ticout/6553f100.tic"));
    if (!c.tic_sent) t.dir.Write("ticout/6553f100.tic", tic);
    std::unique_ptr<Forwarder> later = MakeForwarder();
    later->CarryLeftovers(NoneUnderWay());
    EXPECT_EQ(t.TakeConsole(), "Fwd ...... FOO.ZIP to 2:5020/3\n");
    EXPECT_EQ(t.dir.Read("outb/139c0003.flo"), c.after);
    EXPECT_THAT(Outgoing(),
                c.tic_sent ? std::vector<std::string>{} : std::vector<std::string>{"6553f100.tic"});
  }
}

// A plan that cannot be made stops the planning with the reason, so that
// the filing is planned again in the next run.
TEST_F(ForwarderTest, APlanThatCannotBeWrittenIsTheReason) {
  std::unique_ptr<Forwarder> forwarder = MakeForwarder();
  t.host.FailNth(FaultHost::kCreateExclusive, 1, kDosAccessDenied);
  PlannedForwards planned;
  EXPECT_EQ(forwarder->Plan(filing, EarlierPlans::kNone, &planned),
            "Can not write forward plan " + Dir() + "6553f101.fwp");
  EXPECT_TRUE(planned.empty());
}

// A TIC that cannot be written, or a plan that cannot be moved on, leaves
// the forwards waiting where they stood, and a later try queues them once.
TEST_F(ForwarderTest, AStepOfCarryingThatFailsWaitsForALaterTry) {
  hub.forwards["NODES"] = {{{2, 5020, 3, 0, ""}, "PwC"}};
  struct Case {
    FaultHost::Operation fails;
    std::vector<std::string> left;
    std::string why;
  };
  const Case cases[] = {
      {FaultHost::kCreateExclusive, {"6553f100.fwp"}, "can not write " + Dir() + "6553f100.tic"},
      {FaultHost::kRename,
       {"6553f100.fwp", "6553f100.tic"},
       "can not rename " + Dir() + "6553f100.fwp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    fs::remove_all(Dir());
    fs::remove_all(t.Path("outb"));
    t.log.clear();
    std::unique_ptr<Forwarder> forwarder = MakeForwarder();
    const PlannedForwards planned = Plan(*forwarder);
    t.host.FailNth(c.fails, 1, kDosAccessDenied);
    forwarder->Carry(planned);
    forwarder->Finish();
    EXPECT_EQ(t.TakeConsole(), "Fwd ...... FOO.ZIP to 2:5020/3 waits: " + c.why + "\n");
    EXPECT_THAT(t.log, Contains("! Forward: FOO.ZIP to 2:5020/3 waits: " + c.why));
    EXPECT_EQ(Outgoing(), c.left);
    EXPECT_FALSE(fs::exists(t.Path("outb/139c0003.flo")));

    std::unique_ptr<Forwarder> later = MakeForwarder();
    later->CarryLeftovers(NoneUnderWay());
    EXPECT_EQ(t.TakeConsole(), "Fwd ...... FOO.ZIP to 2:5020/3\n");
    EXPECT_THAT(Outgoing(), ElementsAre("6553f100.tic"));
    EXPECT_EQ(Flow(3), Lines(kNow));
  }
}

// A plan that cannot be read is said on the console and in the log and is
// left as it is: a later try carries it.
TEST_F(ForwarderTest, APlanThatCannotBeReadIsReportedAndKept) {
  hub.forwards["NODES"] = {{{2, 5020, 3, 0, ""}, "PwC"}};
  {
    std::unique_ptr<Forwarder> earlier = MakeForwarder();
    Plan(*earlier);
  }
  const std::string report = "Can not read forward plan " + Dir() + "6553f100.fwp";
  std::unique_ptr<Forwarder> forwarder = MakeForwarder();
  t.host.FailNth(FaultHost::kOpen, 1, kDosAccessDenied);
  forwarder->CarryLeftovers(NoneUnderWay());
  EXPECT_EQ(t.TakeConsole(), report + "\n");
  EXPECT_THAT(t.log, Contains("! " + report));
  EXPECT_THAT(Outgoing(), ElementsAre("6553f100.fwp"));

  forwarder->CarryLeftovers(NoneUnderWay());
  EXPECT_EQ(t.TakeConsole(), "Fwd ...... FOO.ZIP to 2:5020/3\n");
  EXPECT_THAT(Outgoing(), ElementsAre("6553f100.tic"));
}

// A plan is the station's own: one that cannot be read as a plan, or that
// names a file outside its area, is refused as damaged and goes with its
// TICs to badfiles (or stays, reported, without it); nothing is queued.
TEST_F(ForwarderTest, ADamagedPlanIsRefusedWithItsTics) {
  const std::string secret = t.dir.Write("elsewhere/secret.txt", "the machine's");
  struct Case {
    const char* what;
    std::string name;
    std::string text;
    std::vector<std::string> tics;  // the plan's TICs in ticout
    std::string why;
  };
  const Case cases[] = {
      {"cut short",
       "6553f0f1.fwq",
       "ORVANE FORWARD 2 6553f0f0 6553f0f1\nAr",
       {"6553f0f0.tic", "6553f0f1.tic"},
       "not a forward plan"},
      {"garbage", "6553f0f2.fwp", "\x01\x02 nothing of a plan", {}, "not a forward plan"},
      {"file outside its area",
       "6553f0f3.fwq",
       Planted("NODES", secret, 0x6553f0f3u),
       {"6553f0f3.tic"},
       "names a file outside its area"},
      {"file of no area",
       "6553f0f4.fwq",
       Planted("NOWHERE", filing.file_path, 0x6553f0f4u),
       {"6553f0f4.tic"},
       "names a file outside its area"},
  };
  for (bool with_badfiles : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (with_badfiles ? ", badfiles" : ", no badfiles"));
      fs::remove_all(Dir());
      fs::remove_all(t.Path("bad"));
      fs::create_directories(t.Path("bad"));
      t.dir.Write("ticout/" + c.name, c.text);
      for (const std::string& tic : c.tics) t.dir.Write("ticout/" + tic, "Area NODES\r\n");
      std::unique_ptr<Forwarder> forwarder =
          MakeForwarder(with_badfiles ? t.Path("bad") + "/" : "");
      forwarder->CarryLeftovers(NoneUnderWay());
      const std::string report =
          "Damaged forward plan " + Dir() + c.name + " (" + c.why + ")" +
          (with_badfiles ? ", moved to " + t.Path("bad") + "/" : ", left where it is");
      EXPECT_EQ(t.TakeConsole(), report + "\n");
      EXPECT_THAT(t.log, Contains("! " + report));
      std::vector<std::string> all = c.tics;
      all.push_back(c.name);
      std::sort(all.begin(), all.end());
      EXPECT_EQ(t.Names("bad"), with_badfiles ? all : std::vector<std::string>{});
      EXPECT_EQ(Outgoing(), with_badfiles ? std::vector<std::string>{} : all);
      EXPECT_FALSE(fs::exists(t.Path("outb/139c0003.flo")));
    }
  }
  EXPECT_EQ(testing::ReadWholeFile(secret), "the machine's");
}

// A forward planned for a node that no longer gets the area (its `forward`
// or `link` line went) is not queued: it is dropped with its TIC and said.
TEST_F(ForwarderTest, AForwardToANodeThatNoLongerGetsTheAreaIsDropped) {
  for (bool written : {false, true}) {
    SCOPED_TRACE(written ? "its TICs written" : "planned");
    fs::remove_all(Dir());
    fs::remove_all(t.Path("outb"));
    {
      std::unique_ptr<Forwarder> earlier = MakeForwarder();
      const PlannedForwards planned = Plan(*earlier);
      if (written) {
        // The run ended with every node busy.
        t.dir.Write("outb/139c0003.bsy", std::to_string(getpid()) + "\n");
        t.dir.Write("outb/139c0005.bsy", std::to_string(getpid()) + "\n");
        earlier->Carry(planned);
        earlier->Finish();
        fs::remove(t.Path("outb/139c0003.bsy"));
        fs::remove(t.Path("outb/139c0005.bsy"));
      }
    }
    t.TakeConsole();
    hub.forwards["NODES"] = {{{2, 5020, 5, 0, ""}, ""}};
    std::unique_ptr<Forwarder> later = MakeForwarder();
    later->CarryLeftovers(NoneUnderWay());
    EXPECT_EQ(t.TakeConsole(),
              "Fwd ...... FOO.ZIP to 2:5020/3 dropped: no longer a downlink of NODES\n"
              "Fwd ...... FOO.ZIP to 2:5020/5\n");
    EXPECT_THAT(t.log, Contains("! Forward: FOO.ZIP to 2:5020/3 dropped: no longer a downlink of "
                                "NODES"));
    EXPECT_THAT(Outgoing(), ElementsAre("6553f101.tic"));
    EXPECT_FALSE(fs::exists(t.Path("outb/139c0003.flo")));
    EXPECT_EQ(Flow(5), Lines(kNow + 1));
    hub.forwards["NODES"] = {{{2, 5020, 3, 0, ""}, "PwC"}, {{2, 5020, 5, 0, ""}, ""}};
  }
}

// What earlier runs left: a plan whose filing is still under way waits for
// that filing; a rewrite cut short is removed; the rest is carried, each
// once in a run.
TEST_F(ForwarderTest, LeftoversOfEarlierRuns) {
  hub.forwards["NODES"] = {{{2, 5020, 3, 0, ""}, "PwC"}};
  {
    std::unique_ptr<Forwarder> earlier = MakeForwarder();
    Plan(*earlier);
    FileAgain("BAR.TIC");
    Plan(*earlier);
  }
  t.dir.Write("ticout/6553f100.fwr", "a rewrite cut short");
  t.dir.Write("ticout/6553f101.fwt", "a TIC's rewrite cut short");
  const std::string foo = t.Path("IN") + "/FOO.TIC";
  std::unique_ptr<Forwarder> forwarder = MakeForwarder();
  forwarder->CarryLeftovers([&](const ForwardPlan& plan) { return plan.source_tic == foo; });
  EXPECT_THAT(Outgoing(), ElementsAre("6553f100.fwp", "6553f101.tic"));
  EXPECT_EQ(Flow(3), Lines(kNow + 1));
  t.TakeConsole();
  forwarder->CarryLeftovers(NoneUnderWay());
  EXPECT_THAT(Outgoing(), ElementsAre("6553f100.tic", "6553f101.tic"));
  EXPECT_EQ(Flow(3), Lines(kNow + 1) + Lines(kNow));
}

// A run whose batches are written after every forward, killed at each of
// its changing calls, and the run after it, which plans again the filings
// the killed run had not finished: each node has each file's TIC once, and
// nothing of the forwarding is left behind.
TEST_F(ForwarderTest, KilledAtAnyChangingCallWithBatchesWrittenOnTheWay) {
  hub.forwards["NODES"] = {{{2, 5020, 3, 0, ""}, "PwC"}, {{2, 5020, 5, 0, ""}, ""}};
  const std::vector<std::string> files = {"FOO1.ZIP", "FOO2.ZIP", "FOO3.ZIP"};
  for (const std::string& file : files) t.dir.Write("FILES/NODES/" + file, file);
  auto file_a = [&](std::size_t i) {
    filing.file_path = t.Path("FILES/NODES/" + files[i]);
    filing.file.name = files[i];
    filing.source_tic = t.Path("IN") + "/" + std::to_string(i) + ".TIC";
  };
  auto finished = [&](std::size_t i) { return t.Path("finished" + std::to_string(i)); };
  bool ran_through = false;
  for (int k = 1; !ran_through && k < 200; ++k) {
    SCOPED_TRACE("killed at changing call " + std::to_string(k));
    fs::remove_all(Dir());
    fs::remove_all(t.Path("outb"));
    for (std::size_t i = 0; i < files.size(); ++i) fs::remove(finished(i));
    t.host.console().clear();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      t.host.CrashAtChangingCall(k);
      Forwarder forwarder(t.host, hub, t.areas, "", Dir(), t.reporter, 1);
      for (std::size_t i = 0; i < files.size(); ++i) {
        file_a(i);
        PlannedForwards planned;
        if (!forwarder.Plan(filing, EarlierPlans::kNone, &planned).empty()) _exit(1);
        // The filing is finished here, out of the host's sight.
        testing::WriteWholeFile(finished(i), "");
        forwarder.Carry(planned);
      }
      forwarder.CarryLeftovers(NoneUnderWay());
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 1);
    ran_through = WEXITSTATUS(status) == 0;

    Forwarder later(t.host, hub, t.areas, "", Dir(), t.reporter, 1);
    for (std::size_t i = 0; i < files.size(); ++i) {
      if (fs::exists(finished(i))) continue;
      file_a(i);
      PlannedForwards planned;
      ASSERT_EQ(later.Plan(filing, EarlierPlans::kPossible, &planned), "");
      later.Carry(planned);
    }
    later.CarryLeftovers(NoneUnderWay());
    std::set<std::string> named;
    for (int node : {3, 5}) {
      std::multiset<std::string> queued;
      const std::vector<std::string> lines = testing::Lines(Flow(node));
      for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
        ASSERT_EQ(lines[i + 1].substr(0, 1), "^");
        const std::string tic = lines[i + 1].substr(1);
        EXPECT_TRUE(named.insert(tic).second) << tic;
        const std::string name = lines[i].substr(lines[i].rfind('/') + 1);
        const std::string text = testing::ReadWholeFile(tic);
        EXPECT_THAT(text, HasSubstr("\r\nTo 2:5020/" + std::to_string(node) + "\r\n"));
        EXPECT_THAT(text, HasSubstr("\r\nFile " + name + "\r\n"));
        queued.insert(name);
      }
      EXPECT_EQ(lines.size() % 2, 0u);
      EXPECT_EQ(queued, std::multiset<std::string>(files.begin(), files.end())) << node;
    }
    std::set<std::string> outgoing;
    for (const std::string& name : Outgoing()) outgoing.insert(Dir() + name);
    EXPECT_EQ(outgoing, named);
    EXPECT_THAT(t.Names("outb"), ElementsAre("139c0003.flo", "139c0005.flo"));
  }
  EXPECT_TRUE(ran_through);
}

}  // namespace
}  // namespace orvane
