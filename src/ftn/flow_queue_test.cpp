// A node's flow file on a real directory, with the process table and the
// waits of the host under the test's control.
#include "ftn/flow_queue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/posix_host.h"
#include "support/fault_host.h"
#include "support/scratch_dir.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using ::orvane::testing::ScratchDir;
using ::testing::ElementsAre;

constexpr int kOwnPid = 4242;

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
    fs::create_directory(dir_.Sub("outb"));
    settings_.outbound = "outb";
    settings_.own_zone = 2;
    settings_.busy = BusyWait{1000, 250, 3600};
    settings_.mark_dir = "ticout/";
  }

  std::string Flow(const std::string& relative = "outb/139c0002.flo") const {
    return dir_.Read(relative);
  }
  std::string Mark() const { return dir_.Read("ticout/" + FlowMarkName(b_)); }
  bool MarkExists() const { return dir_.Exists("ticout/" + FlowMarkName(b_)); }
  std::string FlowHostPath() const { return dir_.Sub("outb/139c0002.flo"); }
  std::vector<std::string> TicsSinceMark(NodeFlow& flow) {
    std::vector<std::string> paths;
    EXPECT_TRUE(flow.ReadSinceMark([&](std::string_view path) { paths.emplace_back(path); }));
    return paths;
  }

  ScratchDir dir_;
  std::unique_ptr<Host> posix_ = MakePosixHost();
  QueueHost host_{*posix_};
  FlowQueueSettings settings_;
  const FtnAddress b_{2, 5020, 2, 0, ""};
  const std::string lines_ = "/srv/files/A.ZIP\n^/srv/ticout/6553f100.tic\n";
  std::string error_;
};

TEST_F(FlowQueueTest, MarksAreNamedByTheNode) {
  EXPECT_EQ(FlowMarkName(b_), "0002139c00020000.fwm");
  EXPECT_EQ(FlowMarkName({1, 0x100, 0x20, 7, "fidonet"}), "0001010000200007.fwm");
  // A name read back gives its node; the domain is no part of it.
  for (const FtnAddress& node :
       {b_, FtnAddress{1, 0x100, 0x20, 7, ""}, FtnAddress{65535, 65535, 65535, 65535, ""}}) {
    SCOPED_TRACE(FormatFtn4d(node));
    EXPECT_EQ(ParseFlowMarkName(FlowMarkName(node)), node);
  }
  // Only the program's own form is a mark: the sweep of unneeded marks
  // takes nothing else for one.
  for (const char* name : {"0002139C00020000.fwm", "0002139c00020000.FWM", "0002139c0002000.fwm",
                           "0002139c000200000.fwm", "0002139c0002000g.fwm", "0002139c00020000.fwq",
                           "139c0002.fwm", ""}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ParseFlowMarkName(name), std::nullopt);
  }
}

// One flag for the run, however many writes: it stands from the first Take
// to Finish, and the mark from the first write to a settled Finish.
TEST_F(FlowQueueTest, HoldsTheFlagForTheRunAndWritesEachBatchInOneGo) {
  fs::create_directory(dir_.Sub("ticout"));
  NodeFlow flow(host_, settings_, b_);
  ASSERT_EQ(flow.Take(&error_), NodeHold::kHeld) << error_;
  EXPECT_FALSE(flow.HasEarlierMark());
  EXPECT_EQ(dir_.Read("outb/139c0002.bsy"), BusyFlagText(kOwnPid));
  ASSERT_TRUE(flow.Append(lines_, &error_)) << error_;
  EXPECT_EQ(Mark(), "0 " + FlowHostPath() + "\n");
  const int writes = host_.calls(FaultHost::kWrite);
  ASSERT_TRUE(flow.Append("/srv/files/B.ZIP\n^/srv/ticout/6553f101.tic\n", &error_));
  EXPECT_EQ(host_.calls(FaultHost::kWrite), writes + 1);
  EXPECT_EQ(Flow(), lines_ + "/srv/files/B.ZIP\n^/srv/ticout/6553f101.tic\n");
  EXPECT_EQ(flow.Take(&error_), NodeHold::kHeld);
  // The flag, the mark and the new flow file were each made once.
  EXPECT_EQ(host_.calls(FaultHost::kCreateExclusive), 3);
  EXPECT_TRUE(dir_.Exists("outb/139c0002.bsy"));
  flow.Finish(NodeFlow::Marks::kSettled);
  EXPECT_FALSE(dir_.Exists("outb/139c0002.bsy"));
  EXPECT_FALSE(MarkExists());
  EXPECT_EQ(host_.slept_ms, 0);
}

// A node whose flag another holds is waited for once in a run.
TEST_F(FlowQueueTest, ABusyNodeIsWaitedForOnce) {
  host_.live.insert(777);
  dir_.Write("outb/139c0002.bsy", "777\n");
  NodeFlow flow(host_, settings_, b_);
  EXPECT_EQ(flow.Take(&error_), NodeHold::kBusy);
  EXPECT_EQ(error_, "2:5020/2 is busy (outb/139c0002.bsy)");
  EXPECT_EQ(host_.slept_ms, 1000);
  error_.clear();
  EXPECT_EQ(flow.Take(&error_), NodeHold::kBusy);
  EXPECT_EQ(error_, "2:5020/2 is busy (outb/139c0002.bsy)");
  EXPECT_EQ(host_.slept_ms, 1000);
  flow.Finish(NodeFlow::Marks::kSettled);
  EXPECT_EQ(dir_.Read("outb/139c0002.bsy"), "777\n");
}

// What a run leaves unsettled, the next run finds past the mark: the file
// before it is never looked at, and the mark stays as it was until settled.
TEST_F(FlowQueueTest, AnEarlierRunsLinesAreLookedForPastItsMarkOnly) {
  const std::string before = "^/srv/ticout/00000001.tic\n/var/mail/out.pkt\n";
  dir_.Write("outb/139c0002.flo", before);
  {
    NodeFlow flow(host_, settings_, b_);
    ASSERT_EQ(flow.Take(&error_), NodeHold::kHeld);
    ASSERT_TRUE(flow.Append(lines_, &error_)) << error_;
    flow.Finish(NodeFlow::Marks::kKeep);
  }
  EXPECT_FALSE(dir_.Exists("outb/139c0002.bsy"));
  const std::string mark = std::to_string(before.size()) + " " + FlowHostPath() + "\n";
  EXPECT_EQ(Mark(), mark);
  // Another program adds a line, the mailer sends the first ones.
  dir_.Write("outb/139c0002.flo", "~" + before.substr(1) + lines_ + "^/srv/other/x.tic\n");

  NodeFlow later(host_, settings_, b_);
  ASSERT_EQ(later.Take(&error_), NodeHold::kHeld);
  ASSERT_TRUE(later.HasEarlierMark());
  EXPECT_THAT(TicsSinceMark(later), ElementsAre("/srv/ticout/6553f100.tic", "/srv/other/x.tic"));
  const int made = host_.calls(FaultHost::kCreateExclusive);
  ASSERT_TRUE(later.Append("/srv/files/B.ZIP\n^/srv/ticout/6553f101.tic\n", &error_));
  // The earlier mark still covers what this run adds.
  EXPECT_EQ(host_.calls(FaultHost::kCreateExclusive), made);
  EXPECT_EQ(Mark(), mark);
  later.Finish(NodeFlow::Marks::kSettled);
  EXPECT_FALSE(MarkExists());
}

// The lines the mailer has sent still count, in the forms mailers mark them;
// a file made anew below the mark is looked through whole; a mark of another
// outbound's file, or one that cannot be read as a mark, is no mark of this
// one.
TEST_F(FlowQueueTest, WhatTheLookPastAMarkFinds) {
  struct Case {
    const char* what;
    std::string mark;  // "" for none
    std::string flow;
    bool earlier;
    std::vector<std::string> tics;
  };
  const std::string host_flow = FlowHostPath();
  const std::string tail = "/srv/files/A.ZIP\n^/t/1.tic\n~/t/2.tic\n~^/t/3.tic\r\n~/srv/B.ZIP\n";
  const Case cases[] = {
      {"sent forms",
       "5 " + host_flow + "\n",
       "/x/y\n" + tail,
       true,
       {"/t/1.tic", "/t/2.tic", "/t/3.tic", "/srv/B.ZIP"}},
      {"made anew, smaller", "900 " + host_flow + "\n", "^/t/9.tic\n", true, {"/t/9.tic"}},
      {"last line open",
       "0 " + host_flow + "\n",
       "^/t/1.tic\n^/t/2.tic",
       true,
       {"/t/1.tic", "/t/2.tic"}},
      {"another outbound's", "0 /elsewhere/139c0002.flo\n", "^/t/1.tic\n", false, {}},
      {"not a mark", "garbage", "^/t/1.tic\n^/t/2.tic\n", true, {"/t/1.tic", "/t/2.tic"}},
      {"none", "", "^/t/1.tic\n", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_.path() / "ticout");
    if (!c.mark.empty()) dir_.Write("ticout/" + FlowMarkName(b_), c.mark);
    dir_.Write("outb/139c0002.flo", c.flow);
    NodeFlow flow(host_, settings_, b_);
    ASSERT_EQ(flow.Take(&error_), NodeHold::kHeld);
    EXPECT_EQ(flow.HasEarlierMark(), c.earlier);
    if (c.earlier) {
      EXPECT_EQ(TicsSinceMark(flow), c.tics);
    }
    flow.Finish(NodeFlow::Marks::kKeep);
  }
}

// The flow file is never read whole, whatever its size; only its last byte
// is looked at, so that a line another program left open gets its end.
TEST_F(FlowQueueTest, AFlowFileOfAnySizeTakesLinesWithoutBeingRead) {
  std::string big(20u << 20, 'x');
  big.back() = '\n';
  for (const std::string& before : {big, std::string("/var/mail/out.pkt")}) {
    SCOPED_TRACE(before.size());
    dir_.Write("outb/139c0002.flo", before);
    const int reads = host_.calls(FaultHost::kRead);
    NodeFlow flow(host_, settings_, b_);
    ASSERT_EQ(flow.Take(&error_), NodeHold::kHeld);
    ASSERT_TRUE(flow.Append(lines_, &error_)) << error_;
    flow.Finish(NodeFlow::Marks::kSettled);
    EXPECT_EQ(host_.calls(FaultHost::kRead) - reads, 1);
    const std::string after = Flow();
    EXPECT_EQ(after.size(), before.size() + (before.back() == '\n' ? 0 : 1) + lines_.size());
    EXPECT_EQ(after.substr(after.size() - lines_.size() - 1), "\n" + lines_);
  }
}

TEST_F(FlowQueueTest, AFailedWriteLeavesNoPartOfALine) {
  struct Case {
    const char* what;
    FaultHost::Operation fails;
    std::string error;
  };
  const Case cases[] = {
      {"lines", FaultHost::kWrite, "Can not write flow file outb/139c0002.flo"},
      {"mark", FaultHost::kCreateExclusive, "Can not write flow mark ticout/" + FlowMarkName(b_)},
  };
  for (const Case& c : cases) {
    for (bool existed : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (existed ? ", file there" : ", no file"));
      fs::remove_all(dir_.path() / "ticout");
      fs::remove(dir_.path() / "outb/139c0002.flo");
      if (existed) dir_.Write("outb/139c0002.flo", "/var/mail/out.pkt\n");
      NodeFlow flow(host_, settings_, b_);
      ASSERT_EQ(flow.Take(&error_), NodeHold::kHeld);
      host_.FailNth(c.fails, 1, kDosWriteFault);
      EXPECT_FALSE(flow.Append(lines_, &error_));
      EXPECT_EQ(error_, c.error);
      // A new flow file that could not be written is not left empty.
      EXPECT_EQ(dir_.Exists("outb/139c0002.flo"), existed);
      if (existed) {
        EXPECT_EQ(Flow(), "/var/mail/out.pkt\n");
      }
      flow.Finish(NodeFlow::Marks::kKeep);
    }
  }
}

// A link or a pipe under the flow file's name is never written or read
// through, nor is a link's target made: whoever may write to the outbound
// must not have the run append to a file elsewhere. The node's forwards
// wait, and nothing of the link's target changes.
TEST_F(FlowQueueTest, AFlowFileThatIsNoRegularFileIsNeverWrittenThrough) {
  const std::string flow = dir_.Sub("outb/139c0002.flo");
  const std::string victim = "^/srv/ticout/00000001.tic\n";
  struct Case {
    const char* what;
    std::function<void()> plant;
  };
  const Case cases[] = {
      {"link to a file", [&] { fs::create_symlink(dir_.Sub("victim"), flow); }},
      {"link to nothing", [&] { fs::create_symlink(dir_.Sub("made"), flow); }},
      {"pipe", [&] { ASSERT_EQ(::mkfifo(flow.c_str(), 0644), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_.path() / "ticout");
    fs::remove(flow);
    dir_.Write("victim", victim);
    dir_.Write("ticout/" + FlowMarkName(b_), "0 " + FlowHostPath() + "\n");
    c.plant();
    NodeFlow node(host_, settings_, b_);
    ASSERT_EQ(node.Take(&error_), NodeHold::kHeld);
    ASSERT_TRUE(node.HasEarlierMark());
    std::vector<std::string> paths;
    EXPECT_FALSE(node.ReadSinceMark([&](std::string_view path) { paths.emplace_back(path); }));
    EXPECT_TRUE(paths.empty());
    EXPECT_FALSE(node.Append(lines_, &error_));
    EXPECT_EQ(error_, "Flow file outb/139c0002.flo is no regular file");
    node.Finish(NodeFlow::Marks::kKeep);
    EXPECT_EQ(dir_.Read("victim"), victim);
    EXPECT_FALSE(dir_.Exists("made"));
    EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(flow)));
  }
}

TEST_F(FlowQueueTest, MakesTheDirectoriesOfOtherZonesAndOfPoints) {
  for (const FtnAddress& node :
       {FtnAddress{1, 0x100, 0x20, 0, ""}, FtnAddress{2, 5020, 2, 7, ""}}) {
    NodeFlow flow(host_, settings_, node);
    ASSERT_EQ(flow.Take(&error_), NodeHold::kHeld) << error_;
    ASSERT_TRUE(flow.Append(lines_, &error_)) << error_;
    flow.Finish(NodeFlow::Marks::kSettled);
  }
  EXPECT_EQ(Flow("outb.001/01000020.flo"), lines_);
  EXPECT_EQ(Flow("outb/139c0002.pnt/00000007.flo"), lines_);
  EXPECT_FALSE(dir_.Exists("outb/139c0002.pnt/00000007.bsy"));
  EXPECT_TRUE(fs::is_empty(dir_.path() / "ticout"));
}

}  // namespace
}  // namespace orvane
