#include "platform/dir_cache.h"

#include <gtest/gtest.h>

#include "support/scratch_dir.h"

namespace orvane::testing {
namespace {

TEST(DirCache, ReadsEachDirectoryOnceForManyLookups) {
  ScratchDir dir;
  for (int i = 0; i < 300; ++i) dir.Write("Sub/file" + std::to_string(i) + ".tic", "t");
  DirCache cache;
  const std::string base = dir.path().string();
  for (int i = 0; i < 300; ++i) {
    Resolved found = cache.Resolve(base + "/SUB/FILE" + std::to_string(i) + ".TIC");
    ASSERT_TRUE(found.exists) << i;
    EXPECT_EQ(found.path, base + "/Sub/file" + std::to_string(i) + ".tic");
  }
  EXPECT_FALSE(cache.Resolve(base + "/SUB/FILE300.TIC").exists);
  EXPECT_EQ(cache.loads(), 2);  // the scratch directory, for "SUB", and Sub

  // Exact names cost no listing at all.
  DirCache exact;
  for (int i = 0; i < 300; ++i) {
    ASSERT_TRUE(exact.Resolve(base + "/Sub/file" + std::to_string(i) + ".tic").exists);
  }
  EXPECT_EQ(exact.loads(), 0);
}

// A directory of the program's own is never listed: a miss is one stat, a
// name in another case is not that name, and the host's own changes find
// no listing to keep true.
TEST(DirCache, AnExactDirectoryIsNeverListed) {
  ScratchDir dir;
  dir.Write("own/6553f100.tic", "t");
  const std::string own = dir.path().string() + "/own";
  DirCache cache;
  cache.TakeExactly(own);
  EXPECT_TRUE(cache.Resolve(own + "/6553f100.tic").exists);
  EXPECT_FALSE(cache.Resolve(own + "/6553F100.TIC").exists);
  EXPECT_FALSE(cache.Resolve(own + "/6553f101.tic").exists);
  // A caller whose own call refuses an existing name gets no look.
  EXPECT_FALSE(
      cache.Resolve(own + "/6553f100.tic", StatEntry::kWhenKindUnknown, MissingNames::kTrustListing)
          .exists);
  cache.Added(own, "6553f101.tic", EntryKind::kFile);
  cache.Clear();
  EXPECT_FALSE(cache.Resolve(own + "/6553F100.TIC").exists);
  EXPECT_FALSE(cache.HasListing(own));
  EXPECT_EQ(cache.loads(), 0);
}

TEST(DirCache, ReportsAMissingDirectoryOnTheWay) {
  ScratchDir dir;
  DirCache cache;
  Resolved missing = cache.Resolve(dir.path().string() + "/none/file");
  EXPECT_EQ(missing.error, kDosPathNotFound);
  Resolved absent = cache.Resolve(dir.path().string() + "/file");
  EXPECT_EQ(absent.error, kDosOk);
  EXPECT_FALSE(absent.exists);
  EXPECT_EQ(absent.name(), "file");
  EXPECT_EQ(absent.path, dir.path().string() + "/file");
}

}  // namespace
}  // namespace orvane::testing
