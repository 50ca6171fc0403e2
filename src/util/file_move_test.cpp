#include "util/file_move.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/host_test_support.h"
#include "support/fault_host.h"

namespace orvane::testing {
namespace {

namespace fs = std::filesystem;

// The host's rename is refused as across file systems, so that every move
// takes the road of the copy; one further call can fail on the way.
class FileMoveTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    dir_.Write("in/A.ZIP", "the file");
    dir_.Write("area/.keep", "");
    fault_.FailNth(FaultHost::kRename, 1, kDosNotSameDevice);
    fault_.FailNth(FaultHost::kRenameReplacing, 1, kDosNotSameDevice);
    stamp_ = fs::last_write_time(dir_.path() / "in/A.ZIP") - std::chrono::hours(30);
    fs::last_write_time(dir_.path() / "in/A.ZIP", stamp_);
  }
  FaultHost fault_{*host_};
  fs::file_time_type stamp_;
};

TEST_F(FileMoveTest, AcrossFileSystemsTheFileIsCopiedThenRemoved) {
  ASSERT_EQ(MoveFile(fault_, "in/A.ZIP", "area/A.ZIP", MoveTarget::kMustBeNew), kDosOk);
  EXPECT_EQ(dir_.Read("area/A.ZIP"), "the file");
  EXPECT_EQ(fs::last_write_time(dir_.path() / "area/A.ZIP"), stamp_);
  EXPECT_EQ(DiskNames("area"), ".keep,A.ZIP");
  EXPECT_EQ(DiskNames("in"), "");
  EXPECT_EQ(fault_.calls(FaultHost::kSync), 1);
}

TEST_F(FileMoveTest, AnExistingTargetIsReplacedOrRefused) {
  dir_.Write("area/A.ZIP", "the old file");
  EXPECT_EQ(MoveFile(fault_, "in/A.ZIP", "area/A.ZIP", MoveTarget::kMustBeNew), kDosAccessDenied);
  EXPECT_EQ(dir_.Read("area/A.ZIP"), "the old file");
  EXPECT_EQ(DiskNames("area"), ".keep,A.ZIP");
  ASSERT_EQ(MoveFile(fault_, "in/A.ZIP", "area/A.ZIP", MoveTarget::kReplaceExisting), kDosOk);
  EXPECT_EQ(dir_.Read("area/A.ZIP"), "the file");
  EXPECT_EQ(DiskNames("in"), "");
}

TEST_F(FileMoveTest, AFailureOnTheWayLeavesTheSourceAndNoCopy) {
  const struct {
    const char* name;
    FaultHost::Operation op;
    int nth;
    DosError code;
  } cases[] = {
      {"the copy cannot be made", FaultHost::kOpen, 2, kDosAccessDenied},
      {"the file cannot be read", FaultHost::kRead, 1, kDosReadFault},
      {"the disk is full", FaultHost::kWrite, 1, kDosWriteFault},
      {"the data does not reach the disk", FaultHost::kSync, 1, kDosWriteFault},
      {"the copy cannot be closed", FaultHost::kClose, 1, kDosWriteFault},
      {"the copy cannot be renamed into place", FaultHost::kRename, 1, kDosAccessDenied},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.Write("in/A.ZIP", "the file");
    // The inner host fails the call; the outer one refuses the first rename,
    // which so never reaches the inner one.
    FaultHost inner(*host_);
    inner.FailNth(c.op, c.nth, c.code);
    FaultHost fault(static_cast<Host&>(inner));  // wraps it, not a copy of it
    fault.FailNth(FaultHost::kRename, 1, kDosNotSameDevice);
    EXPECT_EQ(MoveFile(fault, "in/A.ZIP", "area/A.ZIP", MoveTarget::kMustBeNew), c.code);
    EXPECT_EQ(dir_.Read("in/A.ZIP"), "the file");
    EXPECT_EQ(DiskNames("area"), ".keep");
  }
}

}  // namespace
}  // namespace orvane::testing
