#include "filing/area_target.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_run.h"

namespace orvane::testing {
namespace {

// An area's directory is made for its first TIC and not looked at again for
// the TICs after it; once what was seen is forgotten (an archiver ran), it is
// looked at, and made, again.
TEST(AreaTargetDirTest, ADirectorySeenIsLookedAtAgainOnlyOnceForgotten) {
  TestRun run;
  run.areas.AddArea("FILES", run.Path("AREA"), AreaOrigin::kListed);
  SeenAreaDirs seen;
  auto target = [&]() {
    return AreaTargetDir(run.host, run.reporter, run.stats, run.areas, run.AreaPlace(), "FILES",
                         seen);
  };
  ASSERT_EQ(target(), run.AreaDir());
  EXPECT_TRUE(std::filesystem::is_directory(run.Path("AREA")));
  std::filesystem::remove(run.Path("AREA"));
  EXPECT_EQ(target(), run.AreaDir());
  EXPECT_FALSE(std::filesystem::exists(run.Path("AREA")));
  seen.Forget();
  EXPECT_EQ(target(), run.AreaDir());
  EXPECT_TRUE(std::filesystem::is_directory(run.Path("AREA")));
}

// A directory that cannot be made is not taken as seen: the next TIC of the
// area tries again, and is told why once more.
TEST(AreaTargetDirTest, ADirectoryThatCannotBeMadeIsTriedForEveryTic) {
  TestRun run;
  run.dir.Write("BLOCK", "a file where the area's parent would be");
  run.areas.AddArea("FILES", run.Path("BLOCK/AREA"), AreaOrigin::kListed);
  SeenAreaDirs seen;
  for (int tic = 0; tic < 2; ++tic) {
    AreaTargetDir(run.host, run.reporter, run.stats, run.areas, run.AreaPlace(), "FILES", seen);
    EXPECT_NE(run.TakeConsole().find("Can not make directory"), std::string::npos) << tic;
  }
}

}  // namespace
}  // namespace orvane::testing
