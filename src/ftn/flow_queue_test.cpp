// The flow file queue on a real directory, with the clock and the process
// table of the host under the test's control.
#include "ftn/flow_queue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "ftn/busy_flag.h"
#include "platform/posix_host.h"
#include "support/fault_host.h"
#include "support/scratch_dir.h"

namespace orvane {
namespace {

using ::orvane::testing::ScratchDir;

constexpr int kOwnPid = 4242;

// The process table is a set of live ids; sleeping only adds to a count.
class QueueHost : public FaultHost {
 public:
  explicit QueueHost(Host& inner) : FaultHost(inner) {}
  int ProcessId() override { return kOwnPid; }
  bool ProcessExists(int pid) override { return live.count(pid) != 0; }
  void SleepMs(int milliseconds) override { slept_ms += milliseconds; }

  std::set<int> live{kOwnPid};
  int slept_ms = 0;
};

class FlowQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(posix_->ChangeDir(dir_.path().string()), kDosOk);
    file_ = dir_.Write("files/nodelist/NODELIST.Z23", "nodelist");
    tic_ = dir_.Write("ticout/pm000001.tic", "Area NODELIST\r\n");
    std::filesystem::create_directory(dir_.Sub("outb"));
    settings_.outbound = "outb";
    settings_.busy_wait_ms = 1000;
    settings_.busy_poll_ms = 250;
    settings_.own_zone = 2;
  }

  QueueResult Queue(const FtnAddress& node, const std::string& tic) {
    return QueueForward(host_, settings_, node, "files/nodelist/NODELIST.Z23", tic);
  }
  QueueResult Queue() { return Queue(b_, "ticout/pm000001.tic"); }

  std::string Flow(const std::string& relative = "outb/139c0002.flo") const {
    return dir_.Read(relative);
  }
  std::string FileLine() const { return file_ + "\n"; }
  std::string TicLine(const std::string& tic) const { return "^" + tic + "\n"; }

  ScratchDir dir_;
  std::unique_ptr<Host> posix_ = MakePosixHost();
  QueueHost host_{*posix_};
  FlowQueueSettings settings_;
  std::string file_;
  std::string tic_;
  const FtnAddress b_{2, 5020, 2, 0, ""};
};

TEST_F(FlowQueueTest, AddsTheFileAndTheTicUnderTheBusyFlag) {
  QueueResult result = Queue();
  EXPECT_EQ(result.outcome, QueueOutcome::kQueued) << result.error;
  EXPECT_EQ(Flow(), FileLine() + TicLine(tic_));
  // The flag was made exclusively with this process's id, and is gone.
  EXPECT_EQ(host_.calls(FaultHost::kCreateExclusive), 1);
  EXPECT_FALSE(dir_.Exists("outb/139c0002.bsy"));
  EXPECT_EQ(host_.slept_ms, 0);
}

TEST_F(FlowQueueTest, SecondQueueOfTheSameTicAddsNothing) {
  ASSERT_EQ(Queue().outcome, QueueOutcome::kQueued);
  EXPECT_EQ(Queue().outcome, QueueOutcome::kAlreadyQueued);
  EXPECT_EQ(Flow(), FileLine() + TicLine(tic_));
}

TEST_F(FlowQueueTest, LinesAlreadyThereSentOrNot) {
  const std::string other_tic = dir_.Write("ticout/pm000002.tic", "Area NODELIST\r\n");
  struct Case {
    const char* what;
    std::string before;
    QueueOutcome outcome;
    std::string after;
  };
  const Case cases[] = {
      // The mailer marks a sent line with '~': the forward was queued.
      {"TIC line sent", "~" + file_ + "\n~^" + tic_ + "\n", QueueOutcome::kAlreadyQueued,
       "~" + file_ + "\n~^" + tic_ + "\n"},
      {"file sent, TIC line not yet", "~" + file_ + "\n^" + tic_ + "\n",
       QueueOutcome::kAlreadyQueued, "~" + file_ + "\n^" + tic_ + "\n"},
      // The file waits for another TIC: it goes once, for both.
      {"file queued for another TIC", FileLine() + TicLine(other_tic), QueueOutcome::kQueued,
       FileLine() + TicLine(other_tic) + TicLine(tic_)},
      // Sent for another TIC already: it goes again with this one.
      {"file sent for another TIC", "~" + FileLine() + "~" + TicLine(other_tic),
       QueueOutcome::kQueued,
       "~" + FileLine() + "~" + TicLine(other_tic) + FileLine() + TicLine(tic_)},
      // A last line without its line end keeps its own line.
      {"no final line end", "/var/mail/out.pkt", QueueOutcome::kQueued,
       "/var/mail/out.pkt\n" + FileLine() + TicLine(tic_)},
      {"CR LF lines", "^" + tic_ + "\r\n", QueueOutcome::kAlreadyQueued, "^" + tic_ + "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir_.Write("outb/139c0002.flo", c.before);
    EXPECT_EQ(Queue().outcome, c.outcome);
    EXPECT_EQ(Flow(), c.after);
  }
}

TEST_F(FlowQueueTest, ATicThatIsGoneWasSent) {
  std::filesystem::remove(tic_);
  EXPECT_EQ(Queue().outcome, QueueOutcome::kTicGone);
  EXPECT_FALSE(dir_.Exists("outb/139c0002.flo"));
  EXPECT_FALSE(dir_.Exists("outb/139c0002.bsy"));
}

TEST_F(FlowQueueTest, AMissingFileIsNotQueued) {
  std::filesystem::remove(file_);
  QueueResult result = Queue();
  EXPECT_EQ(result.outcome, QueueOutcome::kFailed);
  EXPECT_EQ(result.error, "File not found files/nodelist/NODELIST.Z23");
  EXPECT_FALSE(dir_.Exists("outb/139c0002.flo"));
  EXPECT_FALSE(dir_.Exists("outb/139c0002.bsy"));
}

// A name with a line end would give the mailer two lines, neither of them
// the file: nothing is queued and the error names the path.
TEST_F(FlowQueueTest, APathWithALineEndIsNotQueued) {
  dir_.Write("files/nodelist/NODE\nLIST.Z23", "nodelist");
  QueueResult result =
      QueueForward(host_, settings_, b_, "files/nodelist/NODE\nLIST.Z23", "ticout/pm000001.tic");
  EXPECT_EQ(result.outcome, QueueOutcome::kFailed);
  EXPECT_EQ(result.error, "Path not fit for a flow file: files/nodelist/NODE\nLIST.Z23");
  EXPECT_FALSE(dir_.Exists("outb/139c0002.flo"));
  EXPECT_FALSE(dir_.Exists("outb/139c0002.bsy"));
}

TEST_F(FlowQueueTest, MakesTheDirectoriesOfOtherZonesAndOfPoints) {
  ASSERT_EQ(Queue({1, 0x100, 0x20, 0, ""}, tic_).outcome, QueueOutcome::kQueued);
  EXPECT_EQ(Flow("outb.001/01000020.flo"), FileLine() + TicLine(tic_));
  ASSERT_EQ(Queue({2, 5020, 2, 7, ""}, tic_).outcome, QueueOutcome::kQueued);
  EXPECT_EQ(Flow("outb/139c0002.pnt/00000007.flo"), FileLine() + TicLine(tic_));
  EXPECT_FALSE(dir_.Exists("outb/139c0002.pnt/00000007.bsy"));
}

TEST_F(FlowQueueTest, WaitsForTheMailersFlagAndThenReportsBusy) {
  // binkd's own flag: its id, no word; its process lives or not, the flag
  // is not the program's to remove.
  for (bool mailer_alive : {true, false}) {
    SCOPED_TRACE(mailer_alive ? "mailer running" : "mailer gone");
    dir_.Write("outb/139c0002.bsy", "777\n");
    if (mailer_alive) host_.live.insert(777);
    host_.slept_ms = 0;
    QueueResult result = Queue();
    EXPECT_EQ(result.outcome, QueueOutcome::kBusy);
    EXPECT_EQ(result.error, "2:5020/2 is busy (outb/139c0002.bsy)");
    EXPECT_EQ(host_.slept_ms, 1000);
    EXPECT_EQ(dir_.Read("outb/139c0002.bsy"), "777\n");
    EXPECT_FALSE(dir_.Exists("outb/139c0002.flo"));
    host_.live.erase(777);
  }
}

// A flag that goes while the queue waits: the mailer's session ended.
class FlagGoesHost : public QueueHost {
 public:
  FlagGoesHost(Host& inner, std::string flag) : QueueHost(inner), flag_(std::move(flag)) {}
  void SleepMs(int milliseconds) override {
    QueueHost::SleepMs(milliseconds);
    if (slept_ms >= 500) std::filesystem::remove(flag_);
  }

 private:
  std::string flag_;
};

TEST_F(FlowQueueTest, QueuesOnceTheMailerLetsGo) {
  dir_.Write("outb/139c0002.bsy", "777\n");
  host_.live.insert(777);
  FlagGoesHost host(*posix_, dir_.Sub("outb/139c0002.bsy"));
  host.live.insert(777);
  QueueResult result =
      QueueForward(host, settings_, b_, "files/nodelist/NODELIST.Z23", "ticout/pm000001.tic");
  EXPECT_EQ(result.outcome, QueueOutcome::kQueued) << result.error;
  EXPECT_EQ(host.slept_ms, 500);
  EXPECT_EQ(Flow(), FileLine() + TicLine(tic_));
}

TEST_F(FlowQueueTest, AFlagOfAKilledRunIsRemoved) {
  struct Case {
    const char* what;
    std::string flag;
    QueueOutcome outcome;
  };
  host_.live.insert(1001);
  const Case cases[] = {
      {"killed run", "999 pelmark\n", QueueOutcome::kQueued},
      {"killed run, CR LF", "999 pelmark\r\n", QueueOutcome::kQueued},
      // An earlier process of this id: this one holds no flag it forgot.
      {"own id", BusyFlagText(kOwnPid), QueueOutcome::kQueued},
      {"live run", "1001 pelmark\n", QueueOutcome::kBusy},
      {"other tool's word", "999 hpt\n", QueueOutcome::kBusy},
      {"empty", "", QueueOutcome::kBusy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dir_.Sub("outb/139c0002.flo"));
    dir_.Write("outb/139c0002.bsy", c.flag);
    EXPECT_EQ(Queue().outcome, c.outcome);
    if (c.outcome == QueueOutcome::kQueued) {
      EXPECT_FALSE(dir_.Exists("outb/139c0002.bsy"));
      EXPECT_EQ(Flow(), FileLine() + TicLine(tic_));
    } else {
      EXPECT_EQ(dir_.Read("outb/139c0002.bsy"), c.flag);
    }
  }
}

TEST_F(FlowQueueTest, AFailedWriteLeavesNoPartOfALine) {
  dir_.Write("outb/139c0002.flo", "/var/mail/out.pkt\n");
  host_.FailNth(FaultHost::kWrite, 1, kDosWriteFault);
  QueueResult result = Queue();
  EXPECT_EQ(result.outcome, QueueOutcome::kFailed);
  EXPECT_EQ(result.error, "Can not write flow file outb/139c0002.flo");
  EXPECT_EQ(Flow(), "/var/mail/out.pkt\n");
  EXPECT_FALSE(dir_.Exists("outb/139c0002.bsy"));
  // A new flow file that could not be written is not left empty.
  std::filesystem::remove(dir_.Sub("outb/139c0002.flo"));
  host_.FailNth(FaultHost::kWrite, 1, kDosWriteFault);
  EXPECT_EQ(Queue().outcome, QueueOutcome::kFailed);
  EXPECT_FALSE(dir_.Exists("outb/139c0002.flo"));
}

TEST_F(FlowQueueTest, AFlagThatCannotBeMadeOrRemovedIsAFailure) {
  struct Case {
    const char* what;
    std::optional<std::string> flag;  // the flag there before, if any
    FaultHost::Operation fails;
    std::string error;
  };
  const Case cases[] = {
      {"cannot be made", std::nullopt, FaultHost::kCreateExclusive,
       "Can not create busy flag outb/139c0002.bsy"},
      {"stale, cannot be removed", "999 pelmark\n", FaultHost::kDelete,
       "Can not remove stale busy flag outb/139c0002.bsy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dir_.Sub("outb/139c0002.bsy"));
    if (c.flag) dir_.Write("outb/139c0002.bsy", *c.flag);
    host_.FailNth(c.fails, 1, kDosAccessDenied);
    QueueResult result = Queue();
    EXPECT_EQ(result.outcome, QueueOutcome::kFailed);
    EXPECT_EQ(result.error, c.error);
    EXPECT_FALSE(dir_.Exists("outb/139c0002.flo"));
    if (c.flag) {
      EXPECT_EQ(dir_.Read("outb/139c0002.bsy"), *c.flag);
    } else {
      EXPECT_FALSE(dir_.Exists("outb/139c0002.bsy"));
    }
    EXPECT_EQ(host_.slept_ms, 0);
  }
}

// A process killed at the k-th changing call of a queue, for every k, and a
// queue run after it: the flow file holds each line once and no flag stays.
TEST_F(FlowQueueTest, KilledAtAnyChangingCallAndQueuedAgainGivesEachLineOnce) {
  dir_.Write("outb/139c0002.flo", "/var/mail/out.pkt\n");
  const std::string before = dir_.Read("outb/139c0002.flo");
  bool finished = false;
  for (int k = 1; !finished && k < 20; ++k) {
    SCOPED_TRACE("killed at changing call " + std::to_string(k));
    dir_.Write("outb/139c0002.flo", before);
    std::filesystem::remove(dir_.Sub("outb/139c0002.bsy"));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::unique_ptr<Host> posix = MakePosixHost();
      FaultHost crashing(*posix);
      crashing.ChangeDir(dir_.path().string());
      crashing.CrashAtChangingCall(k);
      QueueResult result = QueueForward(crashing, settings_, b_, "files/nodelist/NODELIST.Z23",
                                        "ticout/pm000001.tic");
      _exit(result.outcome == QueueOutcome::kQueued ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 1);
    finished = WEXITSTATUS(status) == 0;
    // The killed run's flag holds an id that no process has now.
    if (dir_.Exists("outb/139c0002.bsy")) {
      EXPECT_EQ(dir_.Read("outb/139c0002.bsy"), BusyFlagText(static_cast<int>(child)));
    }
    QueueResult again = Queue();
    EXPECT_TRUE(again.outcome == QueueOutcome::kQueued ||
                again.outcome == QueueOutcome::kAlreadyQueued)
        << again.error;
    EXPECT_EQ(Flow(), before + FileLine() + TicLine(tic_));
    EXPECT_FALSE(dir_.Exists("outb/139c0002.bsy"));
  }
  EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace orvane
