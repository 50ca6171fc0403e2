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
  ASSERT_EQ(host_->CreateExclusive("node.bsy", "4242 pelmark\n", FileAccess::kEveryone), kDosOk);
  EXPECT_EQ(dir_.Read("node.bsy"), "4242 pelmark\n");
  // The host's listing knows the new file at once.
  DirEntry entry;
  EXPECT_EQ(host_->Stat("NODE.BSY", &entry), kDosOk);
  EXPECT_EQ(entry.size, 13);

  // Taken under any case; what is there stays as it was.
  EXPECT_EQ(host_->CreateExclusive("node.bsy", "1 other\n", FileAccess::kEveryone), kDosFileExists);
  EXPECT_EQ(host_->CreateExclusive("NODE.BSY", "1 other\n", FileAccess::kEveryone), kDosFileExists);
  EXPECT_EQ(dir_.Read("node.bsy"), "4242 pelmark\n");
  EXPECT_EQ(DiskNames(), "node.bsy");
}

TEST_F(CreateExclusiveTest, RefusesANameMadeBehindTheHostsBack) {
  std::vector<DirEntry> listed;
  ASSERT_EQ(host_->FindFiles("*.*", kAttrAll, &listed), kDosOk);  // listing now cached
  dir_.Write("late.bsy", "7\n");
  EXPECT_EQ(host_->CreateExclusive("late.bsy", "8\n", FileAccess::kEveryone), kDosFileExists);
  EXPECT_EQ(dir_.Read("late.bsy"), "7\n");
}

TEST_F(CreateExclusiveTest, EmptyContentAndMissingDirectory) {
  ASSERT_EQ(host_->CreateExclusive("empty.flg", "", FileAccess::kEveryone), kDosOk);
  EXPECT_TRUE(dir_.Exists("empty.flg"));
  EXPECT_EQ(dir_.Read("empty.flg"), "");
  EXPECT_EQ(host_->CreateExclusive("no/such/dir.bsy", "1\n", FileAccess::kEveryone),
            kDosPathNotFound);
  // A name with a trailing separator names a directory, never a new file.
  EXPECT_EQ(host_->CreateExclusive("dir/", "1\n", FileAccess::kEveryone), kDosAccessDenied);
  EXPECT_FALSE(dir_.Exists("dir"));
}

TEST_F(CreateExclusiveTest, FallbackWithoutUnnamedFilesGivesTheSameResults) {
  const std::string dir = dir_.path().string();
  EXPECT_EQ(CreateThenWriteFile(dir + "/made.bsy", "99\n", FileAccess::kEveryone), kDosOk);
  EXPECT_EQ(dir_.Read("made.bsy"), "99\n");
  EXPECT_EQ(CreateThenWriteFile(dir + "/made.bsy", "98\n", FileAccess::kEveryone), kDosFileExists);
  EXPECT_EQ(dir_.Read("made.bsy"), "99\n");
  EXPECT_EQ(CreateThenWriteFile(dir + "/none/made.bsy", "1\n", FileAccess::kEveryone),
            kDosPathNotFound);
  // The unnamed way refuses an existing name in the same way.
  EXPECT_EQ(CreateWholeFile(dir, dir + "/made.bsy", "97\n", FileAccess::kEveryone), kDosFileExists);
  EXPECT_EQ(DiskNames(), "made.bsy");
}

// A file that holds a link's password is the program's user's alone, on
// both ways of making it; the others keep what the umask gives.
TEST_F(CreateExclusiveTest, OwnerOnlyFilesAreNotReadableByOthers) {
  const mode_t old_mask = umask(022);
  const std::string dir = dir_.path().string();
  auto mode_of = [&](const char* name) {
    struct stat st {};
    EXPECT_EQ(stat((dir + "/" + name).c_str(), &st), 0) << name;
    return st.st_mode & 0777;
  };
  EXPECT_EQ(host_->CreateExclusive("secret.tic", "Pw SECRET\r\n", FileAccess::kOwnerOnly), kDosOk);
  EXPECT_EQ(CreateThenWriteFile(dir + "/plain.fwp", "Pw SECRET\r\n", FileAccess::kOwnerOnly),
            kDosOk);
  EXPECT_EQ(host_->CreateExclusive("node.bsy", "1 pelmark\n", FileAccess::kEveryone), kDosOk);
  umask(old_mask);
  EXPECT_EQ(mode_of("secret.tic"), 0600u);
  EXPECT_EQ(mode_of("plain.fwp"), 0600u);
  EXPECT_EQ(mode_of("node.bsy"), 0644u);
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
