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
  // Has the right name and comes first in PATH, but cannot be executed, so the search must pass
  // over it.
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
    // The link is expected, not its target in bin.
    EXPECT_EQ(ProgramFilePath("pelmark"), link);
  }
  EXPECT_EQ(ProgramFilePath(link.c_str()), link);
  EXPECT_EQ(ProgramFilePath((dir.Sub("station") + "/./pelmark").c_str()), link);
  const std::string cwd = std::filesystem::current_path().string();
  // The file need not exist: a name with a slash is only made absolute. In the root directory the
  // prefix is empty, which avoids a doubled slash.
  EXPECT_EQ(ProgramFilePath("./sub/pelmark"), (cwd == "/" ? "" : cwd) + "/sub/pelmark");
}

// An archiver is looked for as the shell would start it: the first
// executable file of the name along the search path, and a name with a
// directory is that file itself, executable or nothing.
TEST(ProcessInfo, FindsAProgramAsTheShellWould) {
  ScratchDir dir;
  const std::string zip = dir.Write("bin/orvane-zip", "#!/bin/sh\n");
  ASSERT_EQ(chmod(zip.c_str(), 0755), 0);
  const std::string decoy = dir.Write("decoy/orvane-zip", "not executable");
  const std::string path = dir.Sub("none") + ":" + dir.Sub("decoy") + ":" + dir.Sub("bin");
  EXPECT_EQ(FindInSearchPath("orvane-zip", path.c_str()), zip);
  EXPECT_EQ(FindInSearchPath("orvane-zip", dir.Sub("decoy").c_str()), "");
  EXPECT_EQ(FindInSearchPath("orvane-unzip", path.c_str()), "");
  EXPECT_EQ(FindInSearchPath(zip, ""), zip);
  EXPECT_EQ(FindInSearchPath(decoy, path.c_str()), "");
  EXPECT_EQ(FindInSearchPath(dir.Sub("bin/none"), path.c_str()), "");
  EXPECT_EQ(FindInSearchPath("", path.c_str()), "");
  // Without a search path, the shell's own directories, whatever PATH holds.
  ScopedEnv env_path("PATH", dir.Sub("bin"));
  EXPECT_FALSE(FindInSearchPath("sh", nullptr).empty());
  EXPECT_EQ(FindInSearchPath("orvane-zip", nullptr), "");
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
