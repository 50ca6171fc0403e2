// Exclusive creation of whole files, and the process checks that tell a
// live flag file's owner from a killed one.
#include "platform/whole_file_create.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/host_test_support.h"
#include "platform/process_info.h"

namespace orvane::testing {
namespace {

using CreateExclusiveTest = HostTest;

TEST_F(CreateExclusiveTest, CreatesTheFileWithItsContentOnce) {
  ASSERT_EQ(host_->CreateExclusive("node.bsy", "4242 pelmark\n"), kDosOk);
  EXPECT_EQ(dir_.Read("node.bsy"), "4242 pelmark\n");
  // The host's listing knows the new file at once.
  DirEntry entry;
  EXPECT_EQ(host_->Stat("NODE.BSY", &entry), kDosOk);
  EXPECT_EQ(entry.size, 13);

  // Taken under any case; what is there stays as it was.
  EXPECT_EQ(host_->CreateExclusive("node.bsy", "1 other\n"), kDosFileExists);
  EXPECT_EQ(host_->CreateExclusive("NODE.BSY", "1 other\n"), kDosFileExists);
  EXPECT_EQ(dir_.Read("node.bsy"), "4242 pelmark\n");
  EXPECT_EQ(DiskNames(), "node.bsy");
}

TEST_F(CreateExclusiveTest, RefusesANameMadeBehindTheHostsBack) {
  std::vector<DirEntry> listed;
  ASSERT_EQ(host_->FindFiles("*.*", kAttrAll, &listed), kDosOk);  // listing now cached
  dir_.Write("late.bsy", "7\n");
  EXPECT_EQ(host_->CreateExclusive("late.bsy", "8\n"), kDosFileExists);
  EXPECT_EQ(dir_.Read("late.bsy"), "7\n");
}

TEST_F(CreateExclusiveTest, EmptyContentAndMissingDirectory) {
  ASSERT_EQ(host_->CreateExclusive("empty.flg", ""), kDosOk);
  EXPECT_TRUE(dir_.Exists("empty.flg"));
  EXPECT_EQ(dir_.Read("empty.flg"), "");
  EXPECT_EQ(host_->CreateExclusive("no/such/dir.bsy", "1\n"), kDosPathNotFound);
  // A name with a trailing separator names a directory, never a new file.
  EXPECT_EQ(host_->CreateExclusive("dir/", "1\n"), kDosAccessDenied);
  EXPECT_FALSE(dir_.Exists("dir"));
}

TEST_F(CreateExclusiveTest, FallbackWithoutUnnamedFilesGivesTheSameResults) {
  const std::string dir = dir_.path().string();
  EXPECT_EQ(CreateThenWriteFile(dir + "/made.bsy", "99\n"), kDosOk);
  EXPECT_EQ(dir_.Read("made.bsy"), "99\n");
  EXPECT_EQ(CreateThenWriteFile(dir + "/made.bsy", "98\n"), kDosFileExists);
  EXPECT_EQ(dir_.Read("made.bsy"), "99\n");
  EXPECT_EQ(CreateThenWriteFile(dir + "/none/made.bsy", "1\n"), kDosPathNotFound);
  // The unnamed way refuses an existing name in the same way.
  EXPECT_EQ(CreateWholeFile(dir, dir + "/made.bsy", "97\n"), kDosFileExists);
  EXPECT_EQ(DiskNames(), "made.bsy");
}

TEST(ProcessCheck, TellsALiveProcessFromAnEndedOne) {
  EXPECT_TRUE(ProcessIsAlive(CurrentProcessId()));
  EXPECT_EQ(CurrentProcessId(), static_cast<int>(getpid()));
  EXPECT_TRUE(ProcessIsAlive(1));  // init, owned by another user or not
  EXPECT_FALSE(ProcessIsAlive(0));
  EXPECT_FALSE(ProcessIsAlive(-1));

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Reaped: no process of that id exists until the system gives it out again.
  EXPECT_FALSE(ProcessIsAlive(static_cast<int>(child)));
}

}  // namespace
}  // namespace orvane::testing
