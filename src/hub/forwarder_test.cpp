#include "hub/forwarder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "hub/forward_plan.h"
#include "support/test_run.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::TestRun;

constexpr uint32_t kNow = 0x6553f100u;
const char kContent[] = "the file's bytes";

class ForwarderTest : public ::testing::Test {
 protected:
  ForwarderTest() {
    LocalTime now = testing::TestHost::Sample();
    now.unix_seconds = kNow;
    t.host.now = now;
    t.host.count_sleeps = true;
    hub.address = {2, 5020, 2, 0, ""};
    hub.outbound = t.Path("outb") + "/";
    hub.forwards["NODES"] = {
        {{2, 5020, 1, 0, ""}, "PwA"}, {{2, 5020, 3, 0, ""}, "PwC"}, {{2, 5020, 4, 0, ""}, ""}};
    received.AddLine("AREA", "nodes");
    received.AddLine("ORIGIN", "2:5020/1");
    received.AddLine("FROM", "2:5020/1");
    received.AddLine("FILE", "FOO.ZIP");
    received.AddLine("SEENBY", "2:5020/4");
    t.dir.Write("FILES/NODES/FOO.ZIP", kContent);
    filing.received = &received;
    filing.area = "NODES";
    filing.file_path = t.Path("FILES/NODES/FOO.ZIP");
    filing.file = {"FOO.ZIP", 16, 0x1234abcdu};
    filing.source_tic = t.Path("IN") + "/FOO.TIC";
    filing.source_proof = {50, 0x5678u};
  }

  std::string Dir() const { return t.Path("ticout") + "/"; }
  std::string Flow() const { return t.Path("outb/139c0003.flo"); }
  std::vector<std::string> Outgoing() const { return t.Names("ticout"); }
  std::vector<std::string> Plan(Forwarder& forwarder, EarlierPlans earlier) {
    std::vector<std::string> plans;
    EXPECT_EQ(forwarder.Plan(filing, earlier, &plans), "");
    return plans;
  }

  TestRun t;
  HubSettings hub;
  KeywordList received;
  FiledForward filing;
};

// The sender and a node of the Seenby lines get nothing; the third
// downlink gets a plan, then its TIC, then its lines in the flow file.
TEST_F(ForwarderTest, PlannedThenWrittenThenQueued) {
  Forwarder forwarder(t.host, hub, Dir(), t.reporter);
  ASSERT_TRUE(forwarder.forwards());
  const std::vector<std::string> plans = Plan(forwarder, EarlierPlans::kNone);
  ASSERT_THAT(plans, ElementsAre(Dir() + "6553f100.fwp"));
  EXPECT_THAT(Outgoing(), ElementsAre("6553f100.fwp"));
  // The plan holds the TIC with the downlink's password: the station's user's alone.
  EXPECT_EQ(std::filesystem::status(t.dir.path() / "ticout/6553f100.fwp").permissions() &
                std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  ForwardPlan plan;
  ASSERT_TRUE(ParsePlan(t.dir.Read("ticout/6553f100.fwp"), &plan));
  EXPECT_EQ(plan.to, (FtnAddress{2, 5020, 3, 0, ""}));
  EXPECT_EQ(plan.file, filing.file_path);
  EXPECT_EQ(plan.source_tic, filing.source_tic);
  EXPECT_EQ(plan.source_proof, filing.source_proof);
  EXPECT_THAT(plan.tic_text, HasSubstr("\r\nTo 2:5020/3\r\n"));
  EXPECT_THAT(plan.tic_text, HasSubstr("\r\nCrc 1234ABCD\r\n"));
  EXPECT_THAT(plan.tic_text, HasSubstr("\r\nPw PwC\r\n"));
  EXPECT_FALSE(fs::exists(Flow()));

  forwarder.Carry(plans);
  EXPECT_THAT(Outgoing(), ElementsAre("6553f100.tic"));
  EXPECT_EQ(t.dir.Read("ticout/6553f100.tic"), plan.tic_text);
  EXPECT_EQ(t.dir.Read("outb/139c0003.flo"), filing.file_path + "\n^" + Dir() + "6553f100.tic\n");
  EXPECT_THAT(t.Names("outb"), ElementsAre("139c0003.flo"));
  EXPECT_EQ(t.ConsoleText(), "Fwd ...... FOO.ZIP to 2:5020/3\n");
  EXPECT_THAT(t.log, Contains("& Forward: FOO.ZIP to 2:5020/3"));
}

// A file whose path holds a line end could never be named in a flow file:
// the filing gets no plan and says why.
TEST_F(ForwarderTest, APathNoFlowFileCanHoldGetsNoPlan) {
  filing.file_path = t.Path("FILES/NODES") + "/FOO\nZIP";
  Forwarder forwarder(t.host, hub, Dir(), t.reporter);
  std::vector<std::string> plans;
  EXPECT_EQ(forwarder.Plan(filing, EarlierPlans::kNone, &plans),
            "Path not fit for a flow file: " + filing.file_path);
  EXPECT_TRUE(plans.empty());
  EXPECT_FALSE(fs::exists(Dir()));
}

// Serials follow the clock, above every serial the directory holds, and
// a serial whose TIC or plan is there is not taken again.
TEST_F(ForwarderTest, SerialsAreNeverTakenTwice) {
  t.dir.Write("ticout/6553f100.tic", "waits for the mailer");
  t.dir.Write("ticout/6553F101.FWQ", "a plan of an earlier run");
  t.dir.Write("ticout/NOTE.TXT", "the sysop's");
  hub.forwards["NODES"].push_back({{2, 5020, 5, 0, ""}, ""});
  Forwarder forwarder(t.host, hub, Dir(), t.reporter);
  EXPECT_THAT(Plan(forwarder, EarlierPlans::kNone),
              ElementsAre(Dir() + "6553f102.fwp", Dir() + "6553f103.fwp"));
  // The same run goes on from there.
  EXPECT_THAT(Plan(forwarder, EarlierPlans::kNone),
              ElementsAre(Dir() + "6553f104.fwp", Dir() + "6553f105.fwp"));
}

// A filing that a run left unfinished after planning takes that run's plans
// and makes only those it had not made yet.
TEST_F(ForwarderTest, AResumedFilingTakesTheEarlierPlans) {
  hub.forwards["NODES"].push_back({{2, 5020, 5, 0, ""}, ""});
  std::vector<std::string> first;
  {
    Forwarder earlier(t.host, hub, Dir(), t.reporter);
    first = Plan(earlier, EarlierPlans::kNone);
  }
  ASSERT_EQ(first.size(), 2u);
  // The earlier run ended between its two plans.
  fs::remove(first[1]);
  Forwarder forwarder(t.host, hub, Dir(), t.reporter);
  const std::vector<std::string> plans = Plan(forwarder, EarlierPlans::kPossible);
  ASSERT_EQ(plans.size(), 2u);
  EXPECT_EQ(plans[0], first[0]);
  EXPECT_EQ(plans[1], Dir() + "6553f101.fwp");
  EXPECT_EQ(Outgoing().size(), 2u);
  // Another filing of the same file is another forward.
  filing.source_proof.crc = 1;
  EXPECT_EQ(Plan(forwarder, EarlierPlans::kPossible).size(), 2u);
  EXPECT_EQ(Outgoing().size(), 4u);
}

// A node whose mailer holds its busy flag gets its forward in a later run;
// the TIC is written once.
TEST_F(ForwarderTest, ABusyNodeWaitsForALaterRun) {
  t.dir.Write("outb/139c0003.bsy", "4242\n");
  {
    Forwarder forwarder(t.host, hub, Dir(), t.reporter);
    forwarder.Carry(Plan(forwarder, EarlierPlans::kNone));
  }
  EXPECT_THAT(Outgoing(), ElementsAre("6553f100.fwq", "6553f100.tic"));
  EXPECT_FALSE(fs::exists(Flow()));
  EXPECT_EQ(t.TakeConsole(), "Fwd ...... FOO.ZIP to 2:5020/3 waits: 2:5020/3 is busy (" +
                                 t.Path("outb") + "/139c0003.bsy)\n");
  EXPECT_FALSE(t.host.sleeps.empty());

  fs::remove(t.Path("outb/139c0003.bsy"));
  Forwarder later(t.host, hub, Dir(), t.reporter);
  later.CarryLeftovers([](const ForwardPlan&) { return false; });
  EXPECT_THAT(Outgoing(), ElementsAre("6553f100.tic"));
  EXPECT_EQ(t.dir.Read("outb/139c0003.flo"), filing.file_path + "\n^" + Dir() + "6553f100.tic\n");
  EXPECT_EQ(t.TakeConsole(), "Fwd ...... FOO.ZIP to 2:5020/3\n");
  // Met again, a queued forward adds nothing.
  later.CarryLeftovers([](const ForwardPlan&) { return false; });
  EXPECT_EQ(t.TakeConsole(), "");
}

// A plan that cannot be made stops the planning with the reason, so that
// the filing is planned again in the next run.
TEST_F(ForwarderTest, APlanThatCannotBeWrittenIsTheReason) {
  Forwarder forwarder(t.host, hub, Dir(), t.reporter);
  t.host.FailNth(FaultHost::kCreateExclusive, 1, kDosAccessDenied);
  std::vector<std::string> plans;
  EXPECT_EQ(forwarder.Plan(filing, EarlierPlans::kNone, &plans),
            "Can not write forward plan " + Dir() + "6553f100.fwp");
  EXPECT_TRUE(plans.empty());
}

// A TIC that cannot be written, or a plan that cannot be moved on, leaves
// the forward waiting where it stood, and a later try queues it once.
TEST_F(ForwarderTest, AStepOfCarryingThatFailsWaitsForALaterTry) {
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
    Forwarder forwarder(t.host, hub, Dir(), t.reporter);
    const std::vector<std::string> plans = Plan(forwarder, EarlierPlans::kNone);
    t.host.FailNth(c.fails, 1, kDosAccessDenied);
    forwarder.Carry(plans);
    EXPECT_EQ(t.TakeConsole(), "Fwd ...... FOO.ZIP to 2:5020/3 waits: " + c.why + "\n");
    EXPECT_THAT(t.log, Contains("! Forward: FOO.ZIP to 2:5020/3 waits: " + c.why));
    EXPECT_EQ(Outgoing(), c.left);
    EXPECT_FALSE(fs::exists(Flow()));

    Forwarder later(t.host, hub, Dir(), t.reporter);
    later.CarryLeftovers([](const ForwardPlan&) { return false; });
    EXPECT_EQ(t.TakeConsole(), "Fwd ...... FOO.ZIP to 2:5020/3\n");
    EXPECT_THAT(Outgoing(), ElementsAre("6553f100.tic"));
    EXPECT_EQ(t.dir.Read("outb/139c0003.flo"), filing.file_path + "\n^" + Dir() + "6553f100.tic\n");
  }
}

// A plan that cannot be read is said on the console and in the log and is
// left as it is: a later try carries it.
TEST_F(ForwarderTest, APlanThatCannotBeReadIsReportedAndKept) {
  Forwarder forwarder(t.host, hub, Dir(), t.reporter);
  const std::vector<std::string> plans = Plan(forwarder, EarlierPlans::kNone);
  ASSERT_THAT(plans, ElementsAre(Dir() + "6553f100.fwp"));
  const std::string report = "Can not read forward plan " + plans[0];
  t.host.FailNth(FaultHost::kOpen, 1, kDosAccessDenied);
  forwarder.Carry(plans);
  EXPECT_EQ(t.TakeConsole(), report + "\n");
  EXPECT_THAT(t.log, Contains("! " + report));
  EXPECT_THAT(Outgoing(), ElementsAre("6553f100.fwp"));
  EXPECT_FALSE(fs::exists(Flow()));

  t.log.clear();
  t.host.FailNth(FaultHost::kOpen, 1, kDosAccessDenied);
  forwarder.CarryLeftovers([](const ForwardPlan&) { return false; });
  EXPECT_EQ(t.TakeConsole(), report + "\n");
  EXPECT_THAT(t.log, Contains("! " + report));
  EXPECT_THAT(Outgoing(), ElementsAre("6553f100.fwp"));

  forwarder.CarryLeftovers([](const ForwardPlan&) { return false; });
  EXPECT_EQ(t.TakeConsole(), "Fwd ...... FOO.ZIP to 2:5020/3\n");
  EXPECT_THAT(Outgoing(), ElementsAre("6553f100.tic"));
}

// What earlier runs left: a plan whose filing is still under way waits for
// that filing; a plan cut short while it was made is removed; the rest is
// carried, each once in a run.
TEST_F(ForwarderTest, LeftoversOfEarlierRuns) {
  std::vector<std::string> plans;
  {
    Forwarder earlier(t.host, hub, Dir(), t.reporter);
    plans = Plan(earlier, EarlierPlans::kNone);
    filing.source_tic = t.Path("IN") + "/BAR.TIC";
    const std::vector<std::string> more = Plan(earlier, EarlierPlans::kNone);
    plans.insert(plans.end(), more.begin(), more.end());
  }
  ASSERT_EQ(plans.size(), 2u);
  t.dir.Write("ticout/00000001.fwp", "ORVANE FORWARD 1\nTo 2:5");
  Forwarder forwarder(t.host, hub, Dir(), t.reporter);
  forwarder.CarryLeftovers(
      [&](const ForwardPlan& plan) { return plan.source_tic == t.Path("IN") + "/FOO.TIC"; });
  EXPECT_THAT(Outgoing(), ElementsAre("6553f100.fwp", "6553f101.tic"));
  EXPECT_EQ(t.dir.Read("outb/139c0003.flo"), filing.file_path + "\n^" + Dir() + "6553f101.tic\n");
  t.TakeConsole();
  forwarder.CarryLeftovers([](const ForwardPlan&) { return false; });
  EXPECT_THAT(Outgoing(), ElementsAre("6553f100.tic", "6553f101.tic"));
  // The file is queued once for both TICs.
  EXPECT_EQ(t.dir.Read("outb/139c0003.flo"),
            filing.file_path + "\n^" + Dir() + "6553f101.tic\n^" + Dir() + "6553f100.tic\n");
}

}  // namespace
}  // namespace orvane
