// Open files, renames and locks of PosixHost.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>

#include "platform/host_test_support.h"

namespace orvane::testing {
namespace {

using PosixHostFiles = HostTest;

TEST_F(PosixHostFiles, ReadsWritesSeeksAndCuts) {
  std::filesystem::create_directory(dir_.path() / "dir");
  FileHandle file = kNoHandle;
  ASSERT_EQ(host_->Open("data.bin", OpenMode::kCreate, &file), kDosOk);
  ASSERT_EQ(host_->Write(file, "0123456789", 10), kDosOk);
  int64_t size = 0;
  ASSERT_EQ(host_->FileSize(file, &size), kDosOk);
  EXPECT_EQ(size, 10);
  ASSERT_EQ(host_->Seek(file, 2), kDosOk);
  char buffer[16] = {};
  std::size_t got = 0;
  ASSERT_EQ(host_->Read(file, buffer, 3, &got), kDosOk);
  EXPECT_EQ(std::string(buffer, got), "234");
  ASSERT_EQ(host_->Truncate(file, 4), kDosOk);
  ASSERT_EQ(host_->Seek(file, -1), kDosOk);  // to the end
  ASSERT_EQ(host_->Write(file, "X", 1), kDosOk);
  ASSERT_EQ(host_->Close(file), kDosOk);
  EXPECT_EQ(dir_.Read("data.bin"), "0123X");

  ASSERT_EQ(host_->Open("DATA.BIN", OpenMode::kReadWrite, &file), kDosOk);
  // A read at a place leaves the position where it was.
  ASSERT_EQ(host_->ReadAt(file, 3, buffer, sizeof(buffer), &got), kDosOk);
  EXPECT_EQ(std::string(buffer, got), "3X");
  ASSERT_EQ(host_->ReadAt(file, 5, buffer, sizeof(buffer), &got), kDosOk);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(host_->ReadAt(file, -1, buffer, sizeof(buffer), &got), kDosAccessDenied);
  ASSERT_EQ(host_->Read(file, buffer, sizeof(buffer), &got), kDosOk);
  EXPECT_EQ(std::string(buffer, got), "0123X");
  ASSERT_EQ(host_->Read(file, buffer, sizeof(buffer), &got), kDosOk);
  EXPECT_EQ(got, 0u);  // the end
  ASSERT_EQ(host_->Close(file), kDosOk);

  EXPECT_EQ(host_->Open("missing.bin", OpenMode::kRead, &file), kDosFileNotFound);
  EXPECT_EQ(file, kNoHandle);
  EXPECT_EQ(host_->Open("missing.bin", OpenMode::kReadWrite, &file), kDosFileNotFound);
  EXPECT_FALSE(dir_.Exists("missing.bin"));
  EXPECT_EQ(host_->Open("DIR", OpenMode::kRead, &file), kDosAccessDenied);
  EXPECT_EQ(host_->Open("dir", OpenMode::kCreate, &file), kDosAccessDenied);
}

TEST_F(PosixHostFiles, PrivateFilesAreForTheOwnerOnly) {
  dir_.Write("shared.bin", "old");
  // Set outright, since the process's umask would otherwise shape the mode. A creation mode
  // applies only to new files, so the existing one must be tightened separately.
  ASSERT_EQ(::chmod(dir_.Sub("shared.bin").c_str(), 0644), 0);
  ASSERT_EQ(HostWrite("secret.bin", "s", OpenMode::kCreatePrivate), kDosOk);
  ASSERT_EQ(HostWrite("SHARED.BIN", "new", OpenMode::kCreatePrivate), kDosOk);
  for (const char* name : {"secret.bin", "shared.bin"}) {
    struct stat info {};
    ASSERT_EQ(::stat(dir_.Sub(name).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << name;
  }
  EXPECT_EQ(dir_.Read("shared.bin"), "new");
  // SHARED.BIN must have reused shared.bin; a second file beside it would show here.
  EXPECT_EQ(DiskNames(), "secret.bin,shared.bin");
}

// Opening an existing file for writing reads its size and stamp, and the
// host answers the next FileInfo and FileSize from that look; whatever is
// done with the handle afterwards must show again.
TEST_F(PosixHostFiles, SizeAndStampOfAnOpenFileFollowWhatIsDoneWithIt) {
  dir_.Write("record.dat", "12345");
  FileHandle file = kNoHandle;
  ASSERT_EQ(host_->Open("RECORD.DAT", OpenMode::kReadWrite, &file), kDosOk);
  struct stat info {};
  ASSERT_EQ(::stat(dir_.Sub("record.dat").c_str(), &info), 0);
  int64_t size = 0;
  DirEntry open_entry;
  ASSERT_EQ(host_->FileInfo(file, &open_entry), kDosOk);
  EXPECT_EQ(open_entry.size, 5);
  EXPECT_EQ(open_entry.stamp, (FileStamp{info.st_mtim.tv_sec, info.st_mtim.tv_nsec}));
  EXPECT_EQ(open_entry.id, (FileId{info.st_dev, info.st_ino}));
  ASSERT_EQ(host_->Close(file), kDosOk);

  struct Case {
    const char* what;
    std::function<DosError(FileHandle)> act;
    int64_t size;
  };
  const Case cases[] = {
      {"write", [&](FileHandle f) { return host_->Write(f, "1234567", 7); }, 7},
      {"write at", [&](FileHandle f) { return host_->WriteAt(f, 9, "9", 1); }, 10},
      {"truncate", [&](FileHandle f) { return host_->Truncate(f, 3); }, 3},
      // Another process writes; taking the lock makes it count.
      {"lock",
       [&](FileHandle f) {
         dir_.Write("record.dat", "written elsewhere");
         return host_->Lock(f);
       },
       17},
  };
  for (const Case& c : cases) {
    dir_.Write("record.dat", "12345");
    ASSERT_EQ(host_->Open("record.dat", OpenMode::kReadWrite, &file), kDosOk);
    ASSERT_EQ(c.act(file), kDosOk) << c.what;
    ASSERT_EQ(host_->FileSize(file, &size), kDosOk);
    EXPECT_EQ(size, c.size) << c.what;
    ASSERT_EQ(host_->FileInfo(file, &open_entry), kDosOk);
    EXPECT_EQ(open_entry.size, c.size) << c.what;
    ASSERT_EQ(host_->Close(file), kDosOk);
  }

  // A closed handle's number comes back for the next file opened.
  ASSERT_EQ(host_->Open("record.dat", OpenMode::kReadWrite, &file), kDosOk);
  const FileHandle first = file;
  ASSERT_EQ(host_->Close(file), kDosOk);
  ASSERT_EQ(host_->Open("fresh.dat", OpenMode::kCreate, &file), kDosOk);
  ASSERT_EQ(file, first);
  ASSERT_EQ(host_->FileSize(file, &size), kDosOk);
  EXPECT_EQ(size, 0);
  ASSERT_EQ(host_->Close(file), kDosOk);
}

TEST_F(PosixHostFiles, ReportsBadHandles) {
  // The buffers are valid, so the handle is the only thing wrong with the calls below.
  char byte = 0;
  std::size_t got = 0;
  EXPECT_EQ(host_->Read(kNoHandle, &byte, 1, &got), kDosInvalidHandle);
  EXPECT_EQ(host_->Write(kNoHandle, &byte, 1), kDosInvalidHandle);
  EXPECT_EQ(host_->Close(kNoHandle), kDosInvalidHandle);
  int64_t size = 0;
  EXPECT_EQ(host_->FileSize(kNoHandle, &size), kDosInvalidHandle);
}

TEST_F(PosixHostFiles, LockIsExclusiveBetweenOpenings) {
  dir_.Write("shared.log", "");
  FileHandle first = kNoHandle;
  FileHandle second = kNoHandle;
  // Both openings belong to one process, so the lock must go with the opening. A classic POSIX
  // record lock goes with the process and would let the second one in.
  ASSERT_EQ(host_->Open("shared.log", OpenMode::kReadWrite, &first), kDosOk);
  ASSERT_EQ(host_->Open("SHARED.LOG", OpenMode::kReadWrite, &second), kDosOk);
  ASSERT_EQ(host_->Lock(first), kDosOk);
  // Lock must refuse at once: the holder is closed further down on this same thread, so waiting
  // here would never end.
  EXPECT_EQ(host_->Lock(second), kDosAccessDenied);
  ASSERT_EQ(host_->Close(first), kDosOk);
  EXPECT_EQ(host_->Lock(second), kDosOk);
  ASSERT_EQ(host_->Close(second), kDosOk);
}

// The check mode asks whether a file or a directory may be written, and
// the asking writes nothing: the entry keeps its bytes and its stamp.
TEST_F(PosixHostFiles, TellsWhetherAnEntryMayBeWrittenWithoutWritingIt) {
  dir_.Write("in/a.tic", "Area A\r\n");
  ASSERT_EQ(host_->SetStamp("in/a.tic", {1000000000, 0}), kDosOk);
  EXPECT_EQ(host_->AccessForWriting("IN/A.TIC"), kDosOk);
  EXPECT_EQ(host_->AccessForWriting("in"), kDosOk);
  EXPECT_EQ(host_->AccessForWriting("in/"), kDosOk);
  EXPECT_EQ(host_->AccessForWriting("in/none.tic"), kDosFileNotFound);
  EXPECT_EQ(host_->AccessForWriting("none/a.tic"), kDosPathNotFound);
  EXPECT_EQ(dir_.Read("in/a.tic"), "Area A\r\n");
  DirEntry entry;
  ASSERT_EQ(host_->Stat("in/a.tic", &entry), kDosOk);
  EXPECT_EQ(entry.stamp, (FileStamp{1000000000, 0}));
  // The permissions refuse the superuser nothing.
  if (geteuid() == 0) return;
  ASSERT_EQ(::chmod(dir_.Sub("in/a.tic").c_str(), 0444), 0);
  EXPECT_EQ(host_->AccessForWriting("in/a.tic"), kDosAccessDenied);
  ASSERT_EQ(::chmod(dir_.Sub("in").c_str(), 0555), 0);
  EXPECT_EQ(host_->AccessForWriting("in"), kDosAccessDenied);
  ASSERT_EQ(::chmod(dir_.Sub("in").c_str(), 0755), 0);
}

// A file shared with other programs, taken for a batch: what it shows is
// read once the lock is held, and neither a lock held elsewhere nor a
// read-only file leaves a handle behind.
TEST_F(PosixHostFiles, OpenLockedShowsTheFileAsFoundUnderTheLock) {
  dir_.Write("shared.log", "12345");
  FileHandle file = kNoHandle;
  DirEntry found;
  ASSERT_EQ(host_->OpenLocked("SHARED.LOG", &file, &found), kDosOk);
  EXPECT_EQ(found.size, 5);
  struct stat info {};
  ASSERT_EQ(::fstat(file, &info), 0);
  EXPECT_EQ(found.id, (FileId{info.st_dev, info.st_ino}));
  EXPECT_EQ(found.stamp, (FileStamp{info.st_mtim.tv_sec, info.st_mtim.tv_nsec}));
  // Another opening cannot take it meanwhile.
  auto other = MakePosixHost();
  ASSERT_EQ(other->ChangeDir(dir_.path().string()), kDosOk);
  FileHandle second = 12345;
  EXPECT_EQ(other->OpenLocked("shared.log", &second, &found), kDosAccessDenied);
  EXPECT_EQ(second, kNoHandle);
  ASSERT_EQ(host_->WriteAt(file, 5, "67", 2), kDosOk);
  ASSERT_EQ(host_->Close(file), kDosOk);
  ASSERT_EQ(other->OpenLocked("shared.log", &second, &found), kDosOk);
  EXPECT_EQ(found.size, 7);
  ASSERT_EQ(other->Close(second), kDosOk);

  ASSERT_EQ(host_->SetReadOnly("shared.log", true), kDosOk);
  EXPECT_EQ(host_->OpenLocked("shared.log", &file, &found), kDosAccessDenied);
  EXPECT_EQ(file, kNoHandle);
  EXPECT_EQ(host_->OpenLocked("missing.log", &file, &found), kDosFileNotFound);
  EXPECT_EQ(dir_.Read("shared.log"), "1234567");
}

TEST_F(PosixHostFiles, RenameRefusesAnExistingTargetInAnyCase) {
  dir_.Write("from.txt", "from");
  dir_.Write("taken.txt", "taken");
  // The system's plain rename silently replaces an existing target, so the refusal has to come
  // from a look beforehand, and that look must be case-blind.
  EXPECT_EQ(host_->Rename("from.txt", "taken.txt"), kDosAccessDenied);
  EXPECT_EQ(host_->Rename("from.txt", "TAKEN.TXT"), kDosAccessDenied);
  EXPECT_EQ(dir_.Read("taken.txt"), "taken");
  EXPECT_EQ(dir_.Read("from.txt"), "from");
  // A missing file in a directory that exists is "file not found"; a missing directory on either
  // side is "path not found".
  EXPECT_EQ(host_->Rename("missing.txt", "new.txt"), kDosFileNotFound);
  EXPECT_EQ(host_->Rename("nodir/from.txt", "new.txt"), kDosPathNotFound);
  EXPECT_EQ(host_->Rename("from.txt", "nodir/new.txt"), kDosPathNotFound);
  EXPECT_EQ(DiskNames(), "from.txt,taken.txt");
}

TEST_F(PosixHostFiles, RenameMovesBetweenDirectoriesAndChangesCase) {
  dir_.Write("inbound/file.zip", "zip");
  std::filesystem::create_directory(dir_.path() / "Area");
  // The directories are found in any case and keep their spelling on disk, while the new file name
  // is taken exactly as written.
  ASSERT_EQ(host_->Rename("INBOUND\\FILE.ZIP", "AREA\\File.Zip"), kDosOk);
  EXPECT_EQ(DiskNames("inbound"), "");
  EXPECT_EQ(DiskNames("Area"), "File.Zip");
  // The same file under another case of its name is no other target.
  ASSERT_EQ(host_->Rename("area/file.zip", "area/FILE.ZIP"), kDosOk);
  EXPECT_EQ(DiskNames("Area"), "FILE.ZIP");
  // With the spelling unchanged there is nothing to rename, and the target counts as existing.
  EXPECT_EQ(host_->Rename("area/FILE.ZIP", "area/FILE.ZIP"), kDosAccessDenied);
  EXPECT_EQ(dir_.Read("Area/FILE.ZIP"), "zip");
}

TEST_F(PosixHostFiles, RenameReplacingOverwritesTheCaseBlindTarget) {
  dir_.Write("files.bbs", "old list");
  dir_.Write("$123456$.$$$", "new list");
  // The replaced file's spelling on disk wins over the one passed in; renaming straight to
  // FILES.BBS would leave files.bbs standing beside it.
  ASSERT_EQ(host_->RenameReplacing("$123456$.$$$", "FILES.BBS"), kDosOk);
  EXPECT_EQ(DiskNames(), "files.bbs");
  EXPECT_EQ(dir_.Read("files.bbs"), "new list");
  dir_.Write("second.tmp", "2");
  // With no file to replace, the name is used as spelled.
  ASSERT_EQ(host_->RenameReplacing("second.tmp", "Fresh.Name"), kDosOk);
  EXPECT_EQ(DiskNames(), "Fresh.Name,files.bbs");
  EXPECT_EQ(host_->RenameReplacing("gone.tmp", "files.bbs"), kDosFileNotFound);
  DirEntry entry;
  // Stat asks the host and not the disk, so its view must have gained the new name and lost the
  // old one.
  ASSERT_EQ(host_->Stat("fresh.name", &entry), kDosOk);
  EXPECT_EQ(host_->Stat("second.tmp", &entry), kDosFileNotFound);
}

TEST_F(PosixHostFiles, MoveToAnotherFileSystemIsNotTheSameDevice) {
  struct stat scratch {};
  struct stat shm {};
  ASSERT_EQ(::stat(dir_.path().c_str(), &scratch), 0);
  // Without a second device the rename would simply succeed, so the test is skipped unless
  // /dev/shm is there, writable and on another device.
  if (::stat("/dev/shm", &shm) != 0 || shm.st_dev == scratch.st_dev ||
      access("/dev/shm", W_OK) != 0) {
    GTEST_SKIP() << "no second writable file system at /dev/shm beside " << dir_.path();
  }
  dir_.Write("move.me", "m");
  // The process number keeps test runs going on side by side from meeting at one name.
  std::string target = "/dev/shm/orvane-exdev-" + std::to_string(getpid());
  EXPECT_EQ(host_->Rename("move.me", target), kDosNotSameDevice);
  EXPECT_EQ(host_->RenameReplacing("move.me", target), kDosNotSameDevice);
  EXPECT_TRUE(dir_.Exists("move.me"));
  // Neither call may fall back to copying: the source stays and nothing appears at the target. The
  // unlink below only matters when this check fails.
  EXPECT_NE(access(target.c_str(), F_OK), 0);
  unlink(target.c_str());
}

TEST_F(PosixHostFiles, WritesTheConsoleAndReadsTheEnvironment) {
  ScopedEnv set("ORVANE_TEST_VALUE", "");
  bool found = false;
  EXPECT_EQ(host_->GetEnv("ORVANE_TEST_VALUE", &found), "");
  EXPECT_TRUE(found);
  // The flag is still true from the call before, so GetEnv must write it for an unset variable
  // too.
  EXPECT_EQ(host_->GetEnv("ORVANE_TEST_SURELY_UNSET", &found), "");
  EXPECT_FALSE(found);
  EXPECT_EQ(host_->ConsoleWrite(""), kDosOk);
  EXPECT_EQ(host_->ConsoleFlush(), kDosOk);
  LocalTime now = host_->Now();
  EXPECT_GE(now.year, 2020);
  EXPECT_GE(now.hundredths, 0);
  EXPECT_LT(now.hundredths, 100);
}

// What a remote sender can leave in the inbound besides files: only a regular
// file opens, and nothing waits for a peer on the way.
TEST_F(PosixHostFiles, ReadingARegularFileRefusesEverythingElse) {
  dir_.Write("plain.tic", "Area A\r\n");
  dir_.Write("secret.txt", "secret");
  std::filesystem::create_symlink(dir_.Sub("secret.txt"), dir_.path() / "link.tic");
  std::filesystem::create_symlink("/dev/zero", dir_.path() / "zero.bin");
  std::filesystem::create_symlink(dir_.Sub("gone"), dir_.path() / "dead.tic");
  ASSERT_EQ(::mkfifo(dir_.Sub("fifo.tic").c_str(), 0644), 0);
  std::filesystem::create_directory(dir_.path() / "dir.tic");
  const bool have_device =
      ::mknod(dir_.Sub("null.bin").c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0;

  FileHandle file = kNoHandle;
  ASSERT_EQ(host_->Open("PLAIN.TIC", OpenMode::kReadRegular, &file), kDosOk);
  char buffer[16];
  std::size_t got = 0;
  ASSERT_EQ(host_->Read(file, buffer, sizeof buffer, &got), kDosOk);
  EXPECT_EQ(std::string(buffer, got), "Area A\r\n");
  ASSERT_EQ(host_->Close(file), kDosOk);

  std::vector<std::string> refused = {"link.tic", "zero.bin", "dead.tic",
                                      "fifo.tic", "dir.tic",  "missing.tic"};
  if (have_device) refused.push_back("null.bin");
  for (OpenMode mode : {OpenMode::kReadRegular, OpenMode::kReadWriteRegular}) {
    for (const std::string& name : refused) {
      file = kNoHandle;
      EXPECT_EQ(host_->Open(name, mode, &file), kDosFileNotFound) << name;
      EXPECT_EQ(file, kNoHandle) << name;
    }
  }
  EXPECT_EQ(dir_.Read("secret.txt"), "secret");
  // The plain read still follows links, as the sysop's own files may be.
  ASSERT_EQ(host_->Open("link.tic", OpenMode::kRead, &file), kDosOk);
  ASSERT_EQ(host_->Read(file, buffer, sizeof buffer, &got), kDosOk);
  EXPECT_EQ(std::string(buffer, got), "secret");
  host_->Close(file);
}

// What the open of a regular file shows decides whether it may be deleted
// without a look of its own; a name that is no longer a plain file, or none
// at all, still gets the whole check of Delete.
TEST_F(PosixHostFiles, AFileFoundWritableOnItsHandleIsDeletedByName) {
  dir_.Write("in/a.tic", "Area A\r\n");
  dir_.Write("in/locked.tic", "Area B\r\n");
  ASSERT_EQ(host_->SetReadOnly("in/locked.tic", true), kDosOk);
  struct Case {
    const char* name;
    bool read_only;
  };
  for (const Case& c : {Case{"IN/A.TIC", false}, Case{"in/LOCKED.TIC", true}}) {
    FileHandle file = kNoHandle;
    DirEntry found;
    ASSERT_EQ(host_->OpenRegular(c.name, &file, &found), kDosOk) << c.name;
    EXPECT_EQ((found.attributes & kAttrReadOnly) != 0, c.read_only) << c.name;
    EXPECT_EQ(found.size, 8) << c.name;
    struct stat info {};
    ASSERT_EQ(::fstat(file, &info), 0);
    EXPECT_EQ(found.id, (FileId{info.st_dev, info.st_ino})) << c.name;
    ASSERT_EQ(host_->Close(file), kDosOk);
  }
  EXPECT_EQ(host_->DeleteWritable("in/a.tic"), kDosOk);
  EXPECT_EQ(DiskNames("in"), "locked.tic");
  // The listing the host keeps knows it gone.
  std::vector<DirEntry> found;
  ASSERT_EQ(host_->FindFiles("in/*.tic", kAttrArchive | kAttrReadOnly, &found), kDosOk);
  EXPECT_EQ(Names(found), "locked.tic");
  EXPECT_EQ(host_->DeleteWritable("in/a.tic"), kDosFileNotFound);
  std::filesystem::create_directory(dir_.path() / "in" / "dir.tic");
  EXPECT_EQ(host_->DeleteWritable("in/dir.tic"), kDosAccessDenied);
  EXPECT_EQ(host_->DeleteWritable("gone/a.tic"), kDosPathNotFound);
}

// A regular file of outside content changed in place: written where it
// stands, never when it is read-only.
TEST_F(PosixHostFiles, ReadWriteRegularWritesInPlace) {
  dir_.Write("5.msg", "0123456789");
  FileHandle file = kNoHandle;
  ASSERT_EQ(host_->Open("5.MSG", OpenMode::kReadWriteRegular, &file), kDosOk);
  char buffer[4];
  std::size_t got = 0;
  ASSERT_EQ(host_->Read(file, buffer, sizeof buffer, &got), kDosOk);
  EXPECT_EQ(std::string(buffer, got), "0123");
  ASSERT_EQ(host_->WriteAt(file, 6, "ab", 2), kDosOk);
  ASSERT_EQ(host_->Close(file), kDosOk);
  EXPECT_EQ(dir_.Read("5.msg"), "012345ab89");

  ::chmod(dir_.Sub("5.msg").c_str(), 0444);
  EXPECT_EQ(host_->Open("5.msg", OpenMode::kReadWriteRegular, &file), kDosAccessDenied);
  EXPECT_EQ(dir_.Read("5.msg"), "012345ab89");
}

TEST_F(PosixHostFiles, RemovesATreeWithoutFollowingItsLinks) {
  const std::filesystem::path outside = dir_.path() / "outside";
  std::filesystem::create_directories(outside / "kept");
  dir_.Write("outside/kept/file.txt", "keep me");
  std::filesystem::create_directories(dir_.path() / "tree/a/b");
  dir_.Write("tree/a/b/deep.txt", "x");
  dir_.Write("tree/top.txt", "y");
  ::chmod(dir_.Sub("tree/top.txt").c_str(), 0444);
  // Following this link would reach outside/kept/file.txt, the witness read after the removal.
  std::filesystem::create_symlink(outside, dir_.path() / "tree/a/to-outside");
  std::filesystem::create_symlink(outside / "kept/file.txt", dir_.path() / "tree/file-link");
  ASSERT_EQ(::mkfifo(dir_.Sub("tree/a/fifo").c_str(), 0644), 0);
  ::chmod(dir_.Sub("tree/a/b").c_str(), 0555);
  ::chmod(dir_.Sub("tree/a").c_str(), 0555);

  // Removing an entry needs write permission on its directory, not on the file. The read-only a
  // and a/b would therefore stop an ordinary user until their modes are changed, while the
  // read-only top.txt does not matter.
  EXPECT_EQ(host_->RemoveTree("TREE"), kDosOk);
  EXPECT_FALSE(dir_.Exists("tree"));
  EXPECT_EQ(dir_.Read("outside/kept/file.txt"), "keep me");
  // The parent still exists, so only the name is missing; below, the parent itself is missing and
  // the path is at fault.
  EXPECT_EQ(host_->RemoveTree("tree"), kDosFileNotFound);
  EXPECT_EQ(host_->RemoveTree("no-dir/tree"), kDosPathNotFound);
  // A link to a directory is no directory of its own: nothing is removed.
  std::filesystem::create_symlink(outside, dir_.path() / "dir-link");
  EXPECT_EQ(host_->RemoveTree("dir-link"), kDosPathNotFound);
  EXPECT_EQ(dir_.Read("outside/kept/file.txt"), "keep me");
  // The host's listings know the tree is gone.
  DirEntry entry;
  // The directory itself must be gone from the host's view; "file not found" would mean it still
  // believed in tree.
  EXPECT_EQ(host_->Stat("tree/top.txt", &entry), kDosPathNotFound);
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Years are counted from March, so that a leap day comes last; January and February belong to
  // the year before. 1970-01-01 thus has y = 1969.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted first to round down: -1 gives
  // era -1, and 1969 gives era 4 with yoe 369.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // The month term is 0 for March up to 11 for February. January is 10, which gives (1530 + 2) / 5
  // = 306 days before it.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days. For 1970-01-01, 4 * 146097 + 135080 is 719468, so the
  // result is 0.
  return era * 146097 + doe - 719468;
}

TEST_F(PosixHostFiles, TheClockGivesUtcSecondsAndOffsetOfTheSameMoment) {
  LocalTime now = host_->Now();
  // The local fields are counted as if they were UTC, which is off by exactly the offset.
  const int64_t local_seconds = DaysFromCivil(now.year, now.month, now.day) * 86400 +
                                now.hour * 3600 + now.minute * 60 + now.second;
  // At 01:30 local time with an offset of 120 minutes, 5400 - 7200 = -1800 is 23:30 UTC of the day
  // before. Fields taken at different moments could break the equation.
  EXPECT_EQ(local_seconds - now.utc_offset_minutes * 60, now.unix_seconds);
  EXPECT_GT(now.unix_seconds, 1600000000);
  EXPECT_LE(std::abs(now.utc_offset_minutes), 14 * 60);
}

TEST_F(PosixHostFiles, FreeMemoryFallsByWhatTheProgramHolds) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer keeps its own heap, out of the figure's sight";
#else
  const int64_t before = host_->FreeMemory();
  ASSERT_GT(before, 0);
  const std::size_t block = 64 << 20;
  // Filling the block writes to all its pages; memory merely reserved need not be backed by the
  // system and might not show.
  std::vector<char> held(block, 'x');
  const int64_t during = host_->FreeMemory();
  // The megabyte of slack allows for other changes meanwhile, so the figure must fall by at least
  // 63 of the 64 MiB.
  EXPECT_LE(during, before - static_cast<int64_t>(block) + (1 << 20));
  held = {};
  // Assigning {} empties the vector but can keep its capacity; without this request the block
  // would stay held and the figure would not rise again.
  held.shrink_to_fit();
  EXPECT_GE(host_->FreeMemory(), during + static_cast<int64_t>(block) - (1 << 20));
#endif
}

}  // namespace
}  // namespace orvane::testing
