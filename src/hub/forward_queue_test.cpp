#include "hub/forward_queue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "hub/forward_plan.h"
#include "hub/outgoing_tic.h"
#include "support/test_run.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using testing::TestRun;

constexpr uint32_t kFirst = 0x6553f100u;
const FtnAddress kC{2, 5020, 3, 0, ""};
const FtnAddress kE{2, 5020, 5, 0, ""};

class ForwardQueueTest : public ::testing::Test {
 protected:
  ForwardQueueTest() {
    settings.outbound = t.Path("outb") + "/";
    settings.own_zone = 2;
    settings.mark_dir = Dir();
    t.host.count_sleeps = true;
    file = t.dir.Write("FILES/NODES/FOO.ZIP", "the file");
  }
  std::string Dir() const { return t.Path("ticout") + "/"; }
  // A plan whose TICs are written, one for each node.
  ForwardPlan WrittenPlan(uint32_t first, const std::vector<FtnAddress>& nodes) {
    ForwardPlan plan{"NODES", file, t.Path("IN/FOO.TIC"), {10, 1}, {}};
    for (const FtnAddress& node : nodes) {
      const uint32_t serial = first + static_cast<uint32_t>(plan.tics.size());
      plan.tics.push_back({serial, node, ""});
      t.dir.Write("ticout/" + OutgoingTicName(serial), "Area NODES\r\n");
    }
    std::string text;
    EXPECT_TRUE(PlanText(plan, &text));
    t.dir.Write("ticout/" + Name(plan), text);
    return plan;
  }
  static std::string Name(const ForwardPlan& plan) {
    return PlanPath("", plan.tics.back().serial, PlanStage::kTicWritten);
  }
  void Take(ForwardQueue& queue, const ForwardPlan& plan,
            PlanOrigin origin = PlanOrigin::kThisRun) {
    queue.Take(Dir() + Name(plan), plan, origin, [](const FtnAddress& to) {
      static Downlink downlink;
      downlink = Downlink{to, ""};
      return &downlink;
    });
  }
  std::string Lines(uint32_t serial) const {
    return file + "\n^" + Dir() + OutgoingTicName(serial) + "\n";
  }
  std::string Flow(const FtnAddress& node) const {
    return t.dir.Read("outb/139c000" + std::to_string(node.node) + ".flo");
  }

  TestRun t;
  FlowQueueSettings settings;
  std::string file;
};

// Whenever the batches hold as much as they may, they are written and the
// plans settled at once, while the nodes' flags stay held for the run.
TEST_F(ForwardQueueTest, FullBatchesAreWrittenOnTheWay) {
  ForwardQueue queue(t.host, settings, Dir(), t.reporter, 1);
  const ForwardPlan first = WrittenPlan(kFirst, {kC, kE});
  const ForwardPlan second = WrittenPlan(kFirst + 2, {kC});
  Take(queue, first);
  EXPECT_EQ(Flow(kC), Lines(kFirst));
  EXPECT_EQ(Flow(kE), Lines(kFirst + 1));
  EXPECT_FALSE(fs::exists(Dir() + Name(first)));
  Take(queue, second);
  EXPECT_EQ(Flow(kC), Lines(kFirst) + Lines(kFirst + 2));
  EXPECT_THAT(t.Names("outb"),
              ElementsAre("139c0003.bsy", "139c0003.flo", "139c0005.bsy", "139c0005.flo"));
  queue.Finish();
  EXPECT_THAT(t.Names("outb"), ElementsAre("139c0003.flo", "139c0005.flo"));
  EXPECT_THAT(t.Names("ticout"), ElementsAre("6553f100.tic", "6553f101.tic", "6553f102.tic"));
}

// The file of a plan an earlier run made may have gone since (replaced, or
// removed by the sysop): its forwards wait, and no line names it.
TEST_F(ForwardQueueTest, AnEarlierPlansFileThatIsGoneIsNotQueued) {
  for (PlanOrigin origin : {PlanOrigin::kPlannedEarlier, PlanOrigin::kWrittenEarlier}) {
    fs::remove(file);
    ForwardQueue queue(t.host, settings, Dir(), t.reporter);
    const ForwardPlan plan = WrittenPlan(kFirst, {kC, kE});
    Take(queue, plan, origin);
    queue.Finish();
    const std::string waits = " waits: File not found " + file + "\n";
    EXPECT_EQ(t.TakeConsole(),
              "Fwd ...... FOO.ZIP to 2:5020/3" + waits + "Fwd ...... FOO.ZIP to 2:5020/5" + waits);
    EXPECT_FALSE(fs::exists(t.Path("outb/139c0003.flo")));
    EXPECT_TRUE(fs::exists(Dir() + Name(plan)));
  }
}

// A flag no live process holds, unchanged for hours, goes with a word for
// the sysop, said once for the node.
TEST_F(ForwardQueueTest, AStaleFlagIsRemovedAndSaidOnce) {
  const std::string flag = t.dir.Write("outb/139c0003.bsy", "a mailer's leftover\n");
  fs::last_write_time(flag, fs::file_time_type::clock::now() - std::chrono::hours(2));
  ForwardQueue queue(t.host, settings, Dir(), t.reporter);
  Take(queue, WrittenPlan(kFirst, {kC}));
  Take(queue, WrittenPlan(kFirst + 1, {kC}));
  queue.Finish();
  const std::string said = "Removed stale busy flag " + t.Path("outb") +
                           "/139c0003.bsy (no live process holds it, unchanged for 120 minutes)";
  EXPECT_EQ(t.TakeConsole(),
            said + "\nFwd ...... FOO.ZIP to 2:5020/3\nFwd ...... FOO.ZIP to 2:5020/3\n");
  EXPECT_THAT(t.log, Contains("! " + said));
  EXPECT_EQ(Flow(kC), Lines(kFirst) + Lines(kFirst + 1));
}

// Once every plan has been seen, a node's mark that no plan needs goes,
// and with it a flag of the killed run that left it; the mark of a node
// whose forwards still wait stays.
TEST_F(ForwardQueueTest, MarksNoPlanNeedsGoOnceEveryPlanWasSeen) {
  const std::string killed = "999999 pelmark\n";
  t.dir.Write("outb/139c0004.bsy", killed);
  t.dir.Write("ticout/" + FlowMarkName({2, 5020, 4, 0, ""}), "0 /anywhere\n");
  t.dir.Write("outb/139c0003.bsy", std::to_string(getpid()) + "\n");
  t.dir.Write("ticout/" + FlowMarkName(kC), "0 /anywhere\n");
  {
    // Plans of the directory not yet seen may need any mark.
    ForwardQueue queue(t.host, settings, Dir(), t.reporter);
    Take(queue, WrittenPlan(kFirst, {kC}), PlanOrigin::kWrittenEarlier);
    queue.Finish();
  }
  EXPECT_THAT(t.Names("ticout"), ElementsAre(FlowMarkName(kC), FlowMarkName({2, 5020, 4, 0, ""}),
                                             "6553f100.fwq", "6553f100.tic"));
  EXPECT_THAT(t.Names("outb"), ElementsAre("139c0003.bsy", "139c0004.bsy"));
  ForwardQueue queue(t.host, settings, Dir(), t.reporter);
  Take(queue, WrittenPlan(kFirst, {kC}), PlanOrigin::kWrittenEarlier);
  queue.Finish(ForwardQueue::OtherMarks::kRemoveUnneeded);
  EXPECT_THAT(t.Names("ticout"), ElementsAre(FlowMarkName(kC), "6553f100.fwq", "6553f100.tic"));
  EXPECT_THAT(t.Names("outb"), ElementsAre("139c0003.bsy"));
}

}  // namespace
}  // namespace orvane
