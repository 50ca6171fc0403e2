#include "platform/process_info.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/host_test_support.h"
#include "support/scratch_dir.h"

namespace orvane::testing {
namespace {

TEST(ProcessInfo, FindsTheProgramThroughPathWithoutResolvingLinks) {
  ScratchDir dir;
  std::string program = dir.Write("bin/pelmark", "#!/bin/sh\n");
  ASSERT_EQ(chmod(program.c_str(), 0755), 0);
  dir.Write("decoy/pelmark", "not executable");
  std::filesystem::create_directories(dir.path() / "station");
  std::string link = dir.Sub("station/pelmark");
  ASSERT_EQ(symlink(program.c_str(), link.c_str()), 0);
  {
    ScopedEnv path("PATH", dir.Sub("decoy") + ":" + dir.Sub("bin") + ":/usr/bin:/bin");
    EXPECT_EQ(ProgramFilePath("pelmark"), program);
  }
  {
    ScopedEnv path("PATH", dir.Sub("station") + ":/usr/bin:/bin");
    EXPECT_EQ(ProgramFilePath("pelmark"), link);
  }
  EXPECT_EQ(ProgramFilePath(link.c_str()), link);
  EXPECT_EQ(ProgramFilePath((dir.Sub("station") + "/./pelmark").c_str()), link);
  const std::string cwd = std::filesystem::current_path().string();
  EXPECT_EQ(ProgramFilePath("./sub/pelmark"), (cwd == "/" ? "" : cwd) + "/sub/pelmark");
}

TEST(ProcessInfo, MeasuresCodeAddressesFromTheLoadBase) {
  const void* here = reinterpret_cast<const void*>(&CurrentProcessId);
  uint32_t offset = CodeOffsetFromLoadBase(here);
  EXPECT_NE(offset, 0u);
  EXPECT_LT(offset, 256u << 20);  // within any plausible program image
  // A neighbouring address keeps its distance.
  const void* next = static_cast<const char*>(here) + 16;
  EXPECT_EQ(CodeOffsetFromLoadBase(next), offset + 16);
  EXPECT_EQ(CodeOffsetFromLoadBase(nullptr), 0u);
}

}  // namespace
}  // namespace orvane::testing
