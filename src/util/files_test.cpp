#include "util/files.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/posix_host.h"
#include "support/scratch_dir.h"

namespace orvane::testing {
namespace {

TEST(ForceDeleteTest, DeletesReadOnlyFilesAndNothingElse) {
  ScratchDir dir;
  std::unique_ptr<Host> host = MakePosixHost();
  dir.Write("plain.txt", "p");
  dir.Write("locked.txt", "l");
  // The mode must really be read-only, or the refusal expected of EraseFile below would prove
  // nothing.
  ASSERT_EQ(::chmod(dir.Sub("locked.txt").c_str(), 0444), 0);
  std::filesystem::create_directory(dir.path() / "sub");

  // The name is given in another case than on disk, so the case-blind lookup is tested along with
  // the delete.
  EXPECT_TRUE(ForceDelete(*host, dir.Sub("PLAIN.TXT")));
  EXPECT_FALSE(dir.Exists("plain.txt"));
  // Plain EraseFile refuses the read-only file; ForceDelete takes it.
  EXPECT_FALSE(EraseFile(*host, dir.Sub("locked.txt")));
  EXPECT_TRUE(dir.Exists("locked.txt"));
  EXPECT_TRUE(ForceDelete(*host, dir.Sub("Locked.Txt")));
  EXPECT_FALSE(dir.Exists("locked.txt"));
  // Nothing to delete, and a directory is no file.
  EXPECT_FALSE(ForceDelete(*host, dir.Sub("locked.txt")));
  // Here the parent directory is missing too, which must also come back as a plain false.
  EXPECT_FALSE(ForceDelete(*host, dir.Sub("none/x.txt")));
  EXPECT_FALSE(ForceDelete(*host, dir.Sub("sub")));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "sub"));
}

// An empty log or announcement is erased when it names a plain file, but
// a setting that names a device, a pipe or a link (logname /dev/null) must
// not have the program delete that entry.
TEST(EraseRegularFileTest, DeletesPlainFilesAlone) {
  ScratchDir dir;
  std::unique_ptr<Host> host = MakePosixHost();
  dir.Write("empty.log", "");
  const std::string target = dir.Write("target.log", "kept");
  std::filesystem::create_symlink(target, dir.path() / "link.log");
  ASSERT_EQ(::mkfifo(dir.Sub("pipe.log").c_str(), 0644), 0);
  std::filesystem::create_directory(dir.path() / "dir.log");
  dir.Write("locked.log", "");
  ASSERT_EQ(::chmod(dir.Sub("locked.log").c_str(), 0444), 0);

  EXPECT_TRUE(EraseRegularFile(*host, dir.Sub("EMPTY.LOG")));
  EXPECT_FALSE(dir.Exists("empty.log"));
  for (const char* kept : {"link.log", "pipe.log", "dir.log", "locked.log"}) {
    EXPECT_FALSE(EraseRegularFile(*host, dir.Sub(kept))) << kept;
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(dir.path() / kept)))
        << kept;
  }
  EXPECT_EQ(dir.Read("target.log"), "kept");
  EXPECT_FALSE(EraseRegularFile(*host, dir.Sub("none.log")));
  EXPECT_FALSE(EraseRegularFile(*host, dir.Sub("none/empty.log")));
}

// A directory is looked at without its trailing separator, but the root
// stays the root rather than becoming no path at all.
TEST(WithoutTrailingSeparatorTest, DropsOneSeparatorAndKeepsTheRoot) {
  const struct {
    const char* path;
    const char* plain;
  } rows[] = {
      {"/", "/"},     {"\\", "\\"},           {"in/", "in"},
      {"in\\", "in"}, {"/var/in", "/var/in"}, {"/var/in//", "/var/in/"},
      {"", ""},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(WithoutTrailingSeparator(row.path), row.plain) << "'" << row.path << "'";
  }
  std::unique_ptr<Host> host = MakePosixHost();
  EXPECT_TRUE(DirExists(*host, "/"));
  ScratchDir dir;
  std::filesystem::create_directory(dir.path() / "in");
  EXPECT_TRUE(DirExists(*host, dir.Sub("IN/")));
  EXPECT_FALSE(DirExists(*host, dir.Sub("in/none/")));
}

// A file, a directory and a missing name, each by the three questions; the
// case of a name does not matter.
TEST(ExistsTest, FileDirectoryOrAnyEntry) {
  ScratchDir dir;
  std::unique_ptr<Host> host = MakePosixHost();
  dir.Write("file.txt", "f");
  std::filesystem::create_directory(dir.path() / "sub");
  const struct {
    std::string name;
    bool file, directory, entry;
  } rows[] = {
      {"FILE.TXT", true, false, true},
      {"sub", false, true, true},
      {"none", false, false, false},
  };
  for (const auto& row : rows) {
    const std::string path = dir.Sub(row.name);
    EXPECT_EQ(FileExists(*host, path), row.file) << row.name;
    EXPECT_EQ(DirExists(*host, path), row.directory) << row.name;
    EXPECT_EQ(EntryExists(*host, path), row.entry) << row.name;
  }
}

// Either separator ends the directory part, and the two parts make the path.
TEST(PathPartsTest, DirectoryAndNameSplitAtTheLastSeparator) {
  const struct {
    const char* path;
    const char* dir;
    const char* name;
  } rows[] = {
      {"/var/in/T1.TIC", "/var/in/", "T1.TIC"},
      {"in\\sub/FILE.ZIP", "in\\sub/", "FILE.ZIP"},
      {"c:\\bad\\X", "c:\\bad\\", "X"},
      {"bare.txt", "", "bare.txt"},
      {"/var/in/", "/var/in/", ""},
      {"", "", ""},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(DirectoryPart(row.path), row.dir) << row.path;
    EXPECT_EQ(NamePart(row.path), row.name) << row.path;
  }
}

TEST(OnDiskPathTest, SpellsEachExistingComponentAsStoredAndKeepsTheWrittenForm) {
  ScratchDir dir;
  std::unique_ptr<Host> host = MakePosixHost();
  std::filesystem::create_directories(dir.path() / "files" / "NODEDIFF");
  // The relative cases below are resolved from the current directory, so it has to be the scratch
  // directory.
  ASSERT_EQ(host->ChangeDir(dir.path().string()), kDosOk);
  const std::string root = dir.path().string();
  struct Case {
    std::string written, expected;
  };
  // Beside case, the table covers backslashes, a kept trailing separator, dot parts, and a doubled
  // separator that shrinks to one.
  const Case cases[] = {
      {"FILES/NODEDIFF", "files/NODEDIFF"},
      {"Files\\Nodediff\\", "files/NODEDIFF/"},
      {"./FILES/NODEDIFF", "./files/NODEDIFF"},
      {"files/../FILES/nodediff/", "files/../files/NODEDIFF/"},
      {"FILES/NEWAREA", "files/NEWAREA"},  // not there yet: as written
      {"Other/Dir", "Other/Dir"},
      {root + "/FILES//NodeDiff", root + "/files/NODEDIFF"},
  };
  for (const Case& c : cases) EXPECT_EQ(OnDiskPath(*host, c.written), c.expected) << c.written;
}

}  // namespace
}  // namespace orvane::testing
