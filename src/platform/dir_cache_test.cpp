#include "platform/dir_cache.h"

#include <gtest/gtest.h>

#include <filesystem>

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
  // The loaded listing lacks this name, so the miss costs one stat of the path as given and no
  // further directory read.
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

// A directory named again and again is resolved once, and anew after a
// Clear: the directory it stood for may have moved, or another taken its
// name under another case.
TEST(DirCache, AMappedDirectoryHoldsItsResolutionUntilAClear) {
  ScratchDir dir;
  dir.Write("Sub/FILE", "1");
  const std::string base = dir.path().string();
  DirCache cache;
  MappedDir sub;
  sub.mapped = base + "/SUB";
  Resolved found = cache.ResolveName(sub, "file", StatEntry::kAlways, MissingNames::kProbeDisk);
  ASSERT_TRUE(found.exists);
  EXPECT_EQ(found.path, base + "/Sub/FILE");
  EXPECT_EQ(found.dir(), base + "/Sub");
  EXPECT_EQ(found.name(), "FILE");

  std::filesystem::rename(dir.path() / "Sub", dir.path() / "Old");
  dir.Write("sub/FILE", "2");
  cache.Clear();
  found = cache.ResolveName(sub, "FILE", StatEntry::kAlways, MissingNames::kProbeDisk);
  ASSERT_TRUE(found.exists);
  EXPECT_EQ(found.path, base + "/sub/FILE");

  std::filesystem::remove_all(dir.path() / "sub");
  cache.Clear();
  found = cache.ResolveName(sub, "FILE", StatEntry::kAlways, MissingNames::kProbeDisk);
  EXPECT_EQ(found.error, kDosPathNotFound);
  EXPECT_FALSE(found.exists);
  // A directory that came back is found again.
  dir.Write("Sub2/FILE", "3");
  std::filesystem::rename(dir.path() / "Sub2", dir.path() / "SUB");
  found = cache.ResolveName(sub, "FILE", StatEntry::kAlways, MissingNames::kProbeDisk);
  ASSERT_TRUE(found.exists);
  EXPECT_EQ(found.path, base + "/SUB/FILE");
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
