// Starting programs through PosixHost.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/host_test_support.h"

namespace orvane::testing {
namespace {

using RunProgramTest = HostTest;

ProgramCall Shell(const std::string& command, const std::string& working_dir = "") {
  ProgramCall call;
  call.program = "/bin/sh";
  call.arguments = {"-c", command};
  call.working_dir = working_dir;
  call.timeout_seconds = 20;  // a child that hangs fails the test instead of stalling it
  return call;
}

// True while the process exists and is not a zombie waiting for its reaper.
bool IsRunning(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  std::size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

TEST_F(RunProgramTest, ReportsWhyAProgramDidNotStart) {
  ProgramCall call = Shell("true");
  call.program = dir_.Sub("no-such-program");
  EXPECT_EQ(host_->RunProgram(call), kDosFileNotFound);
  call.program = dir_.Sub("no-dir/program");
  EXPECT_EQ(host_->RunProgram(call), kDosPathNotFound);
  call.program = dir_.Write("not-executable", "#!/bin/sh\n");
  chmod(call.program.c_str(), 0644);
  EXPECT_EQ(host_->RunProgram(call), kDosAccessDenied);
  call.program = dir_.path().string();
  EXPECT_EQ(host_->RunProgram(call), kDosAccessDenied);
  EXPECT_EQ(host_->RunProgram(Shell("true", "missing-dir")), kDosPathNotFound);
}

TEST_F(RunProgramTest, RunsInTheWorkingDirectoryWithOutputDiscarded) {
  std::filesystem::create_directory(dir_.path() / "temp");
  // Point our own standard output at a file to see whether the child reaches it.
  std::string seen = dir_.Sub("stdout.seen");
  int saved = dup(STDOUT_FILENO);
  int capture = open(seen.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(saved, 0);
  ASSERT_GE(capture, 0);
  dup2(capture, STDOUT_FILENO);
  close(capture);
  DosError result = host_->RunProgram(Shell(
      "echo to-the-screen; echo to-errors >&2; read x; echo made > MADE.DIZ; pwd > where", "TEMP"));
  dup2(saved, STDOUT_FILENO);
  close(saved);
  ASSERT_EQ(result, kDosOk);
  EXPECT_EQ(ReadWholeFile(seen), "");
  EXPECT_EQ(dir_.Read("temp/MADE.DIZ"), "made\n");
  EXPECT_EQ(dir_.Read("temp/where"), dir_.Sub("temp") + "\n");
  // What the child made is found case-blind right away.
  DirEntry entry;
  ASSERT_EQ(host_->Stat("temp/made.diz", &entry), kDosOk);
  EXPECT_EQ(entry.name, "MADE.DIZ");
  // Without a working directory the child runs in the host's current one.
  ASSERT_EQ(host_->RunProgram(Shell("pwd > here")), kDosOk);
  EXPECT_EQ(dir_.Read("here"), dir_.path().string() + "\n");
}

TEST_F(RunProgramTest, KillsAChildAndItsChildrenAfterTheTimeout) {
  ProgramCall call = Shell("sleep 30 & echo $! > grandchild.pid; sleep 30; echo late > late");
  call.timeout_seconds = 1;
  auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(host_->RunProgram(call), kDosOk);
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::seconds(10));
  EXPECT_GE(took, std::chrono::milliseconds(900));
  pid_t grandchild = static_cast<pid_t>(std::stol("0" + dir_.Read("grandchild.pid")));
  ASSERT_GT(grandchild, 0);
  // The orphaned grandchild is reaped by whoever adopts it; give that a moment.
  for (int i = 0; i < 100 && IsRunning(grandchild); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_FALSE(IsRunning(grandchild));
  EXPECT_FALSE(dir_.Exists("late"));
}

// An archive bomb: whatever the child writes stops at the limit, and the
// program's own limit is as it was afterwards.
TEST_F(RunProgramTest, AFileSizeLimitHoldsForTheChildAndWhatItStarts) {
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  ProgramCall call = Shell(
      "head -c 3000000 /dev/zero > big; sh -c 'head -c 2000000 /dev/zero > big2';"
      " wc -c < big > size; wc -c < big2 >> size",
      dir_.path().string());
  call.max_file_size = 1 << 20;
  ASSERT_EQ(host_->RunProgram(call), kDosOk);
  EXPECT_EQ(dir_.Read("size"), "1048576\n1048576\n");
  rlimit after{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &after), 0);
  EXPECT_EQ(after.rlim_cur, before.rlim_cur);
  EXPECT_EQ(after.rlim_max, before.rlim_max);

  call.max_file_size = 0;
  ASSERT_EQ(host_->RunProgram(call), kDosOk);
  EXPECT_EQ(dir_.Read("size"), "3000000\n2000000\n");
}

TEST_F(RunProgramTest, ReportsAStartedProgramWhateverItsExitCode) {
  EXPECT_EQ(host_->RunProgram(Shell("exit 3")), kDosOk);
  EXPECT_EQ(host_->RunProgram(Shell("kill -9 $$")), kDosOk);
}

}  // namespace
}  // namespace orvane::testing
