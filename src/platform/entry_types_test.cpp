// What entries are themselves, where paths lead on disk, and private
// directories, as PosixHost tells them.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/host_test_support.h"

namespace orvane {

// Found by the tests' printing, beside the type.
void PrintTo(const DiskPlace& place, std::ostream* out) {
  *out << place.device << ":" << place.inode << " + \"" << place.to_make << "\"";
}

namespace testing {
namespace {

namespace fs = std::filesystem;

using PosixHostEntries = HostTest;

const char* TypeName(EntryType type) {
  switch (type) {
    case EntryType::kMissing:
      return "missing";
    case EntryType::kFile:
      return "file";
    case EntryType::kDirectory:
      return "directory";
    case EntryType::kLink:
      return "link";
    case EntryType::kOther:
      return "other";
  }
  return "?";
}

TEST_F(PosixHostEntries, AnEntryIsTakenForWhatItIsItselfNotWhatItLeadsTo) {
  dir_.Write("plain.jnl", "x");
  fs::create_directory(dir_.path() / "dir.seq");
  fs::create_symlink(dir_.Sub("plain.jnl"), dir_.path() / "tofile.jnl");
  fs::create_symlink(dir_.path() / "dir.seq", dir_.path() / "todir");
  fs::create_symlink(dir_.path() / "nowhere", dir_.path() / "DANGLING.JNL");
  ASSERT_EQ(::mkfifo(dir_.Sub("fifo.lck").c_str(), 0600), 0);
  struct Row {
    const char* path;
    EntryType type;
  } rows[] = {
      {"plain.jnl", EntryType::kFile},
      {"PLAIN.JNL", EntryType::kFile},
      {"dir.seq", EntryType::kDirectory},
      {"tofile.jnl", EntryType::kLink},
      {"todir", EntryType::kLink},
      // Found case-blind though no lookup that follows it finds it.
      {"dangling.jnl", EntryType::kLink},
      {"fifo.lck", EntryType::kOther},
      {"none.jnl", EntryType::kMissing},
      // A link on the way is followed: only the last name is looked at.
      {"todir/x", EntryType::kMissing},
  };
  for (const Row& row : rows) {
    EntryType type = EntryType::kFile;
    EXPECT_EQ(host_->EntryTypeOf(row.path, &type), kDosOk) << row.path;
    EXPECT_STREQ(TypeName(type), TypeName(row.type)) << row.path;
  }
  EntryType type = EntryType::kFile;
  EXPECT_EQ(host_->EntryTypeOf("gone/x", &type), kDosPathNotFound);
  EXPECT_EQ(type, EntryType::kMissing);
}

TEST_F(PosixHostEntries, UnplainEntriesOfADirectory) {
  fs::create_directory(dir_.path() / "out");
  for (int n = 0; n < 200; ++n) dir_.Write("out/" + std::to_string(n) + ".tic", "t");
  fs::create_directory(dir_.path() / "out/sub");
  fs::create_symlink("/etc/passwd", dir_.path() / "out/0000abcd.tic");
  fs::create_symlink(dir_.path() / "nowhere", dir_.path() / "out/0000abce.fwq");
  ASSERT_EQ(::mkfifo(dir_.Sub("out/pipe").c_str(), 0600), 0);
  std::vector<TypedName> found;
  ASSERT_EQ(host_->FindUnplainEntries("OUT/", &found), kDosOk);
  EXPECT_EQ(found, (std::vector<TypedName>{{"0000abcd.tic", EntryType::kLink},
                                           {"0000abce.fwq", EntryType::kLink},
                                           {"pipe", EntryType::kOther},
                                           {"sub", EntryType::kDirectory}}));
  ASSERT_EQ(host_->FindUnplainEntries("out/sub", &found), kDosOk);
  EXPECT_TRUE(found.empty());
  EXPECT_EQ(host_->FindUnplainEntries("missing/", &found), kDosPathNotFound);
}

// Two spellings of one directory, through a link, another case or a path
// not made yet, lead to one place; other directories do not.
TEST_F(PosixHostEntries, PathsThatLeadToOneDirectoryHaveOnePlace) {
  fs::create_directories(dir_.path() / "in");
  fs::create_directories(dir_.path() / "bad");
  fs::create_symlink(dir_.path() / "in", dir_.path() / "link-to-in");
  fs::create_symlink("in", dir_.path() / "relative-link");
  auto place = [&](const std::string& path) {
    DiskPlace found;
    EXPECT_EQ(host_->DiskPlaceOf(path, &found), kDosOk) << path;
    return found;
  };
  const DiskPlace in = place("in");
  EXPECT_TRUE(in.to_make.empty());
  const std::string absolute = dir_.Sub("in");
  for (const std::string& same :
       {std::string("IN"), std::string("./in/"), std::string("link-to-in"),
        std::string("relative-link/"), std::string("bad/../in"), absolute}) {
    EXPECT_EQ(place(same), in) << same;
  }
  EXPECT_NE(place("bad"), in);
  EXPECT_NE(place("in/sub"), in);

  // Not made yet: the same once made, whatever the case.
  const DiskPlace hatch = place("new/hatch");
  EXPECT_EQ(hatch.to_make, "NEW/HATCH");
  EXPECT_EQ(place("./NEW/Hatch/"), hatch);
  EXPECT_NE(place("new/other"), hatch);
  // Below a link, as below its target.
  EXPECT_EQ(place("link-to-in/sub"), place("in/SUB"));
}

TEST_F(PosixHostEntries, APrivateDirectoryIsTheOwnersWhateverTheUmask) {
  const mode_t old_mask = umask(0);
  const DosError made = host_->MakePrivateDir("ticout");
  const DosError again = host_->MakePrivateDir("TICOUT");
  const DosError plain = host_->MakeDir("plain");
  umask(old_mask);
  ASSERT_EQ(made, kDosOk);
  EXPECT_EQ(again, kDosAccessDenied);
  ASSERT_EQ(plain, kDosOk);
  struct stat info {};
  ASSERT_EQ(::stat(dir_.Sub("ticout").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  ASSERT_EQ(::stat(dir_.Sub("plain").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0777u);  // what MakeDir gives under umask 0
  bool is_directory = false;
  EXPECT_EQ(host_->Probe("ticout", &is_directory), kDosOk);
  EXPECT_TRUE(is_directory);
  EXPECT_EQ(host_->MakePrivateDir("gone/ticout"), kDosPathNotFound);
}

}  // namespace
}  // namespace testing
}  // namespace orvane
