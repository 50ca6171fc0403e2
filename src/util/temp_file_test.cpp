/*
 * Tests two promises of the temporary file code: a drawn name is not one already taken, and a
 * failed copy across file systems harms nothing. The first predicts the generator's draw and
 * occupies that name; the second injects errors through FaultHost, then looks at what is left on
 * disk.
 */
#include "util/temp_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <regex>
#include <set>
#include <string>

#include "platform/posix_host.h"
#include "support/fault_host.h"
#include "support/scratch_dir.h"
#include "util/runtime_error.h"

namespace orvane {
namespace {

using testing::ScratchDir;

TEST(TempNamesTest, DrawsAgainWhileTheNameExists) {
  ScratchDir dir;
  std::unique_ptr<Host> host = MakePosixHost();
  TempNames names(*host);
  // The generator's state before any seed.
  std::minstd_rand copy;
  // Must have the same type and range as the distribution in TempNames::Draw, or the predicted
  // name would not be the one drawn first.
  std::uniform_int_distribution<int32_t> draw(0, 65534);
  int32_t first = draw(copy);
  std::string digits = std::to_string(first);
  // The number is at most 65534, five digits, so padding to six always adds at least one zero.
  std::string taken = "$" + std::string(6 - digits.size(), '0') + digits + "$.$$$";
  dir.Write(taken, "x");
  const std::string tempdir = dir.path().string() + "/";
  std::string name = names.Draw(tempdir, kListTempSuffix);
  EXPECT_NE(name, tempdir + taken);
  EXPECT_TRUE(std::regex_match(name.substr(tempdir.size()), std::regex(R"(\$\d{6}\$\.\$\$\$)")))
      << name;
  // Skips the '$' and six digits, leaving the suffix.
  EXPECT_EQ(names.Draw("", kDescTempSuffix).substr(7), "$.$$d");
}

// With the temporary on another file system than the target, the copy
// beside the target fails at its first read or write: the run ends, the
// target keeps its old text, and neither temporary is left.
TEST(PutInPlaceTest, AFailedCopyAcrossFileSystemsLeavesTheTargetWhole) {
  const struct {
    FaultHost::Operation op;
    DosError code;
  } cases[] = {{FaultHost::kRead, kDosReadFault}, {FaultHost::kWrite, kDosWriteFault}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.op == FaultHost::kRead ? "read" : "write");
    ScratchDir dir;
    std::unique_ptr<Host> posix = MakePosixHost();
    FaultHost host(*posix);
    const std::string target = dir.Write("AREA/FILES.BBS", "old list");
    {
      // The inner block ends before the checks, so the destructor of `temp` has already deleted
      // its file.
      TempNames names(host);
      TemporaryFile temp(host, dir.Write("TEMP/$000001$.$$$", "new list"));
      // The first rename reports another device, which sends PutInPlace into its copy branch
      // without needing a second file system.
      host.FailNth(FaultHost::kRenameReplacing, 1, kDosNotSameDevice);
      host.FailNth(c.op, 1, c.code);
      try {
        PutInPlace(host, names, temp, target);
        // Reached only if PutInPlace returns instead of throwing.
        ADD_FAILURE() << "no runtime error";
      } catch (const FatalStop& stop) {
        EXPECT_EQ(stop.kind(), FatalStop::Kind::kRuntimeError);
        EXPECT_EQ(stop.code(), c.code);
      }
    }
    EXPECT_EQ(dir.Read("AREA/FILES.BBS"), "old list");
    std::set<std::string> left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
      if (entry.is_regular_file()) left.insert(entry.path().filename().string());
    }
    // Directories are not counted; the target alone may remain, so both the original temporary and
    // the copy beside the target must be gone.
    EXPECT_EQ(left, std::set<std::string>{"FILES.BBS"});
  }
}

}  // namespace
}  // namespace orvane
