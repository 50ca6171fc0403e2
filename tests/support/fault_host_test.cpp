#include "support/fault_host.h"

#include <gtest/gtest.h>

#include "platform/host_test_support.h"

namespace orvane::testing {
namespace {

using FaultHostTest = HostTest;

TEST_F(FaultHostTest, CollectsConsoleText) {
  FaultHost fault(*host_);
  ASSERT_EQ(fault.ConsoleWrite("one "), kDosOk);
  ASSERT_EQ(fault.ConsoleWrite("two\n"), kDosOk);
  EXPECT_EQ(fault.console(), "one two\n");
  fault.console().clear();
  // The count starts when the fault is armed: two console writes have already passed, yet 1 still
  // picks the very next one.
  fault.FailNth(FaultHost::kConsoleWrite, 1, kDosWriteFault);
  EXPECT_EQ(fault.ConsoleWrite("lost"), kDosWriteFault);
  EXPECT_EQ(fault.console(), "");
}

TEST_F(FaultHostTest, FailsTheNthCallWithoutPerformingIt) {
  FaultHost fault(*host_);
  fault.FailNth(FaultHost::kWrite, 2, kDosWriteFault);
  FileHandle file = kNoHandle;
  ASSERT_EQ(fault.Open("out.txt", OpenMode::kCreate, &file), kDosOk);
  EXPECT_EQ(fault.Write(file, "a", 1), kDosOk);
  EXPECT_EQ(fault.Write(file, "b", 1), kDosWriteFault);
  EXPECT_EQ(fault.Write(file, "c", 1), kDosOk);  // one fault, then calls pass again
  ASSERT_EQ(fault.Close(file), kDosOk);
  // The failed write must leave no trace: "a" and "c" are in the file, "b" is not.
  EXPECT_EQ(dir_.Read("out.txt"), "ac");

  dir_.Write("keep.txt", "k");
  fault.FailNth(FaultHost::kDelete, 1, kDosAccessDenied);
  EXPECT_EQ(fault.Delete("keep.txt"), kDosAccessDenied);
  EXPECT_TRUE(dir_.Exists("keep.txt"));
  fault.FailNth(FaultHost::kRename, 1, kDosNotSameDevice);
  EXPECT_EQ(fault.Rename("keep.txt", "moved.txt"), kDosNotSameDevice);
  EXPECT_EQ(DiskNames(), "keep.txt,out.txt");
  // The failed write is counted too: "a", "b" and "c" make 3.
  EXPECT_EQ(fault.calls(FaultHost::kWrite), 3);

  ProgramCall call;
  call.program = "/bin/sh";
  call.arguments = {"-c", "echo ran > ran.txt"};
  fault.FailNth(FaultHost::kRunProgram, 1, kDosNotEnoughMemory);
  EXPECT_EQ(fault.RunProgram(call), kDosNotEnoughMemory);
  EXPECT_FALSE(dir_.Exists("ran.txt"));
  // A failed start is still recorded with its arguments, so a test can see what would have run
  // although ran.txt was never made.
  ASSERT_EQ(fault.program_calls().size(), 1u);
  EXPECT_EQ(fault.program_calls()[0].arguments[1], "echo ran > ran.txt");
}

TEST_F(FaultHostTest, CountsChangingCalls) {
  FaultHost fault(*host_);
  FileHandle file = kNoHandle;
  ASSERT_EQ(fault.Open("a.txt", OpenMode::kCreate, &file), kDosOk);  // 1
  ASSERT_EQ(fault.Write(file, "x", 1), kDosOk);                      // 2
  ASSERT_EQ(fault.Close(file), kDosOk);
  // Opening for reading, closing and Stat leave the count alone; only the calls numbered at the
  // line ends add to it.
  ASSERT_EQ(fault.Open("a.txt", OpenMode::kRead, &file), kDosOk);
  ASSERT_EQ(fault.Close(file), kDosOk);
  DirEntry entry;
  ASSERT_EQ(fault.Stat("a.txt", &entry), kDosOk);
  ASSERT_EQ(fault.SetStamp("a.txt", entry.stamp), kDosOk);  // 3
  ASSERT_EQ(fault.Rename("a.txt", "b.txt"), kDosOk);        // 4
  ASSERT_EQ(fault.Delete("b.txt"), kDosOk);                 // 5
  EXPECT_EQ(fault.changing_calls(), 5);
}

TEST_F(FaultHostTest, EndsTheProcessInsteadOfTheChosenChangingCall) {
  // The child must be a fork of this test, sharing its scratch directory.
  GTEST_FLAG_SET(death_test_style, "fast");
  auto run = [&] {
    FaultHost fault(*host_);
    fault.CrashAtChangingCall(3);
    FileHandle file = kNoHandle;
    fault.Open("crash.txt", OpenMode::kCreate, &file);  // 1
    fault.Write(file, "first", 5);                      // 2
    fault.Write(file, "second", 6);                     // 3: not performed
    // Reached only if the crash did not happen; exit code 0 then differs from kCrashExitCode and
    // fails the test.
    std::exit(0);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(FaultHost::kCrashExitCode), "");
  // The child's first two calls took effect on the shared disk, and the third, which would have
  // given "firstsecond", did not.
  EXPECT_EQ(dir_.Read("crash.txt"), "first");
}

// A run on a later day: the clock reads later by the shift, the same moment
// otherwise, and the change times of files stay as they are.
TEST_F(FaultHostTest, ShiftsItsClock) {
  FaultHost fault(*host_);
  dir_.Write("old.zip", "o");
  FileStamp before;
  ASSERT_EQ(fault.ChangeTime("old.zip", &before), kDosOk);
  const int64_t ten_days = 10 * 86400;
  fault.ShiftClock(ten_days);
  const LocalTime real = host_->Now();
  const LocalTime later = fault.Now();
  EXPECT_GE(later.unix_seconds - real.unix_seconds, ten_days);
  EXPECT_LE(later.unix_seconds - real.unix_seconds, ten_days + 2);
  const LocalTime expected = host_->LocalTimeAt(later.unix_seconds);
  EXPECT_EQ(std::vector<int>({later.year, later.month, later.day, later.hour, later.minute}),
            std::vector<int>(
                {expected.year, expected.month, expected.day, expected.hour, expected.minute}));
  FileStamp after;
  ASSERT_EQ(fault.ChangeTime("old.zip", &after), kDosOk);
  EXPECT_EQ(after, before);
  fault.FailNth(FaultHost::kChangeTime, 1, kDosAccessDenied);
  EXPECT_EQ(fault.ChangeTime("old.zip", &after), kDosAccessDenied);
}

}  // namespace
}  // namespace orvane::testing
