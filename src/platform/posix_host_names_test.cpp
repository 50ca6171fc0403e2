// Names, attributes, searches, stamps, drives and path limits of PosixHost.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/host_test_support.h"

namespace orvane::testing {
namespace {

using PosixHostNames = HostTest;

// The directory "in" that the searches look through: names of both cases, a
// hidden one, one without an extension and a directory that matches.
void WriteSearchedDirectory(const ScratchDir& dir) {
  // The lengths differ on purpose: B.TIC holds two bytes and a.tic one, so a size tells which of
  // them a search returned. Writing the files also makes "in", which create_directory() below
  // needs, since it makes no parents.
  dir.Write("in/a.tic", "a");
  dir.Write("in/B.TIC", "bb");
  dir.Write("in/.hidden.tic", "h");
  dir.Write("in/c.txt", "c");
  dir.Write("in/noext", "n");
  std::filesystem::create_directory(dir.path() / "in" / "sub.tic");
}

// Three of the names differ only in case, so the scratch directory must lie on a file system that
// tells cases apart. All four files differ in length, so the size shows which one was found.
TEST_F(PosixHostNames, LooksUpCaseBlindPreferringTheExactName) {
  dir_.Write("Foo.txt", "1");
  dir_.Write("foo.txt", "22");
  dir_.Write("FOO.TXT", "333");
  dir_.Write("only.tic", "4444");
  DirEntry entry;
  ASSERT_EQ(host_->Stat("foo.txt", &entry), kDosOk);
  EXPECT_EQ(entry.name, "foo.txt");
  ASSERT_EQ(host_->Stat("Foo.txt", &entry), kDosOk);
  EXPECT_EQ(entry.name, "Foo.txt");
  // No exact match: the first in byte order of those equal ignoring case.
  ASSERT_EQ(host_->Stat("fOO.txt", &entry), kDosOk);
  // Upper-case letters sort before lower-case ones: "FOO.TXT" and "Foo.txt" share the F, then 'O'
  // (0x4F) comes before 'o' (0x6F). Size 3 confirms that the entry describes that file.
  EXPECT_EQ(entry.name, "FOO.TXT");
  EXPECT_EQ(entry.size, 3);
  ASSERT_EQ(host_->Stat("ONLY.TIC", &entry), kDosOk);
  EXPECT_EQ(entry.name, "only.tic");
  EXPECT_EQ(entry.size, 4);
  EXPECT_EQ(host_->HostPath("ONLY.TIC"), dir_.Sub("only.tic"));
  // The two errors are distinct: a missing last component is "file not found", a missing directory
  // on the way to it is "path not found".
  EXPECT_EQ(host_->Stat("missing.tic", &entry), kDosFileNotFound);
  EXPECT_EQ(host_->Stat("Nowhere/only.tic", &entry), kDosPathNotFound);
}

// Relative paths name the same places the second time (when the host
// keeps their directory's mapping) as the first, and follow a change of
// the current directory.
TEST_F(PosixHostNames, RelativePathsMapAlikeEveryTimeAndFollowTheCurrentDirectory) {
  dir_.Write("a/b/x.txt", "x");
  const std::string root = dir_.path().string();
  // Only a/b and x.txt in it exist. The other results, such as a/x.txt and y, show that mapping a
  // path does not depend on the entry being there.
  const std::pair<const char*, std::string> cases[] = {
      {"a\\b\\x.txt", root + "/a/b/x.txt"},
      {"a/b/../x.txt", root + "/a/x.txt"},
      {"a/./b/x.txt", root + "/a/b/x.txt"},
      {"a/b/.", root + "/a/b"},
      {"a/b/..", root + "/a"},
      {"./y", root + "/y"},
      {"a//b/z", root + "/a/b/z"},
  };
  for (int round = 0; round < 2; ++round) {
    for (const auto& [given, expected] : cases) {
      EXPECT_EQ(host_->AbsolutePath(given), expected) << given << ", round " << round;
    }
  }
  ASSERT_EQ(host_->ChangeDir("a"), kDosOk);
  // The rounds above mapped this same text to a/x.txt under the root. A mapping kept by its text
  // alone, without regard to the current directory, would return that again.
  EXPECT_EQ(host_->AbsolutePath("a/b/../x.txt"), root + "/a/a/x.txt");
  EXPECT_EQ(host_->AbsolutePath("b/x.txt"), root + "/a/b/x.txt");
  DirEntry entry;
  EXPECT_EQ(host_->Stat("b/x.txt", &entry), kDosOk);
}

// More directories than the host keeps the mapping of, named round and
// round: each name still leads into its own directory, and a change of the
// current directory moves every one of them.
TEST_F(PosixHostNames, ManyRelativeDirectoriesNamedInTurnEachMapToTheirOwn) {
  const std::string root = dir_.path().string();
  constexpr int kDirs = 300;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < kDirs; ++i) {
      const std::string dir = "area" + std::to_string(i) + "/";
      ASSERT_EQ(host_->AbsolutePath(dir + "FILES.BBS"), root + "/" + dir + "FILES.BBS")
          << dir << ", round " << round;
    }
  }
  std::filesystem::create_directory(dir_.path() / "deeper");
  ASSERT_EQ(host_->ChangeDir("deeper"), kDosOk);
  EXPECT_EQ(host_->AbsolutePath("area7/FILES.BBS"), root + "/deeper/area7/FILES.BBS");
  EXPECT_EQ(host_->AbsolutePath("area299/FILES.BBS"), root + "/deeper/area299/FILES.BBS");
}

TEST_F(PosixHostNames, ResolvesEveryComponentCaseBlind) {
  dir_.Write("Area/Sub/File.Txt", "x");
  DirEntry entry;
  ASSERT_EQ(host_->Stat("AREA\\SUB\\file.txt", &entry), kDosOk);
  EXPECT_EQ(entry.name, "File.Txt");
  // A trailing separator is accepted after a directory; after a file it makes the path lead
  // nowhere, as the end of this test checks.
  ASSERT_EQ(host_->Stat("area/sub/", &entry), kDosOk);
  EXPECT_EQ(entry.attributes & kAttrDirectory, kAttrDirectory);
  // The whole absolute path, upper-cased as DOS expands it, still leads there.
  std::string upper = dir_.Sub("AREA/SUB/FILE.TXT");
  // Only ASCII letters are shifted, 'a' (97) becoming 'A' (65). The scratch directory's own
  // parents are changed too, so the lookup has to ignore case from the root down, not just below
  // the current directory.
  for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  ASSERT_EQ(host_->Stat(upper, &entry), kDosOk);
  EXPECT_EQ(host_->HostPath(upper), dir_.Sub("Area/Sub/File.Txt"));
  // A new file in a case-blind directory lands in the existing one.
  ASSERT_EQ(HostWrite("AREA/SUB/new.txt", "n", OpenMode::kCreate), kDosOk);
  // Just one new entry is expected, next to the old one, and "new.txt" keeps the case it was
  // given, while the directories keep the case they have on disk.
  EXPECT_EQ(DiskNames("Area/Sub"), "File.Txt,new.txt");
  // Creating a file does not create the directories before it.
  EXPECT_EQ(HostWrite("AREA/NOPE/x.txt", "n", OpenMode::kCreate), kDosPathNotFound);
  EXPECT_EQ(host_->Stat("AREA/NOPE/x.txt", &entry), kDosPathNotFound);
  // A file where a directory is expected leads nowhere.
  EXPECT_EQ(host_->Stat("AREA/SUB/FILE.TXT/x", &entry), kDosPathNotFound);
  EXPECT_EQ(host_->Stat("AREA/SUB/FILE.TXT/", &entry), kDosPathNotFound);
}

TEST_F(PosixHostNames, CreatingActsOnTheExistingEntryAndNewNamesKeepTheirCase) {
  // The old content is longer than the new, so a create that failed to truncate would leave a tail
  // behind "fresh".
  dir_.Write("new.txt", "old content");
  ASSERT_EQ(HostWrite("NEW.TXT", "fresh", OpenMode::kCreate), kDosOk);
  // A single name proves that the create went to the existing file; a second entry "NEW.TXT"
  // beside it would be possible on a case-sensitive disk.
  EXPECT_EQ(DiskNames(), "new.txt");
  EXPECT_EQ(dir_.Read("new.txt"), "fresh");
  ASSERT_EQ(HostWrite("Brand.New", "b", OpenMode::kCreate), kDosOk);
  EXPECT_EQ(DiskNames(), "Brand.New,new.txt");
  ASSERT_EQ(host_->MakeDir("Inbound"), kDosOk);
  // A directory that exists under another case counts as existing, so no twin is made.
  EXPECT_EQ(host_->MakeDir("INBOUND"), kDosAccessDenied);
  EXPECT_EQ(host_->MakeDir("none/INBOUND"), kDosPathNotFound);
  EXPECT_EQ(DiskNames(), "Brand.New,Inbound,new.txt");
}

// Each step changes the directory through the host and then looks the result up under another case
// or under the old name. A listing not brought up to date by one of the calls would fail the next
// check.
TEST_F(PosixHostNames, KeepsItsListingsTrueUnderItsOwnChanges) {
  dir_.Write("a.txt", "a");
  DirEntry entry;
  ASSERT_EQ(host_->Stat("A.TXT", &entry), kDosOk);  // the listing is read here
  ASSERT_EQ(host_->Delete("A.TXT"), kDosOk);
  EXPECT_EQ(host_->Stat("A.TXT", &entry), kDosFileNotFound);
  ASSERT_EQ(HostWrite("A.TXT", "again", OpenMode::kCreate), kDosOk);
  ASSERT_EQ(host_->Stat("a.txt", &entry), kDosOk);
  // The delete removed the old spelling with the file, so the create is free to use its own:
  // "A.TXT" now, where "a.txt" was before.
  EXPECT_EQ(entry.name, "A.TXT");
  ASSERT_EQ(host_->Rename("a.txt", "b.Txt"), kDosOk);
  EXPECT_EQ(host_->Stat("a.txt", &entry), kDosFileNotFound);
  ASSERT_EQ(host_->Stat("B.TXT", &entry), kDosOk);
  EXPECT_EQ(entry.name, "b.Txt");
  ASSERT_EQ(host_->MakeDir("Sub"), kDosOk);
  // The target's directory is resolved ignoring case, so "SUB" leads into "Sub", while the last
  // component is taken as written.
  ASSERT_EQ(host_->Rename("B.TXT", "SUB/c.txt"), kDosOk);
  ASSERT_EQ(host_->Stat("sub/C.TXT", &entry), kDosOk);
  EXPECT_EQ(entry.name, "c.txt");
  // Renaming a directory affects paths below it as well: the file must be reachable through the
  // new name, and anything remembered under the old one must no longer answer.
  ASSERT_EQ(host_->Rename("SUB", "Moved"), kDosOk);
  ASSERT_EQ(host_->Stat("MOVED/C.TXT", &entry), kDosOk);
  EXPECT_EQ(host_->Stat("SUB/C.TXT", &entry), kDosPathNotFound);
  EXPECT_EQ(DiskNames(), "Moved");
}

TEST_F(PosixHostNames, FindsFilesMadeBySomeoneElse) {
  dir_.Write("first.txt", "1");
  DirEntry entry;
  ASSERT_EQ(host_->Stat("FIRST.TXT", &entry), kDosOk);  // listing read
  dir_.Write("late.txt", "2");
  EXPECT_EQ(host_->Stat("late.txt", &entry), kDosOk);  // under its exact name
  EXPECT_EQ(host_->Stat("LATE.TXT", &entry), kDosOk);  // and since then in any case
  EXPECT_EQ(entry.name, "late.txt");
  // Under another case it is found by the next run, or by a search.
  dir_.Write("Other.Case", "o");
  // A new host has no listing from before and so reads the directory. The absolute path keeps the
  // check independent of that host's current directory.
  ASSERT_EQ(MakePosixHost()->Stat(dir_.Sub("OTHER.CASE"), &entry), kDosOk);
  EXPECT_EQ(entry.name, "Other.Case");
  // Removed again so that the search further down lists just the two remaining files.
  std::filesystem::remove(dir_.path() / "Other.Case");
  // Gone behind the host's back: not reported as there, nor opened.
  std::filesystem::remove(dir_.path() / "first.txt");
  EXPECT_EQ(host_->Stat("FIRST.TXT", &entry), kDosFileNotFound);
  dir_.Write("gone.txt", "g");
  // This lookup makes the host know the name before the file vanishes. The calls below must then
  // report the file's absence, whatever the listing says.
  ASSERT_EQ(host_->Stat("gone.txt", &entry), kDosOk);
  std::filesystem::remove(dir_.path() / "gone.txt");
  FileHandle file = kNoHandle;
  EXPECT_EQ(host_->Open("GONE.TXT", OpenMode::kRead, &file), kDosFileNotFound);
  EXPECT_EQ(host_->Open("gone.txt", OpenMode::kReadWrite, &file), kDosFileNotFound);
  EXPECT_EQ(host_->Rename("gone.txt", "moved.txt"), kDosFileNotFound);
  // A search reads the directory afresh.
  dir_.Write("Later.Txt", "3");
  std::vector<DirEntry> found;
  ASSERT_EQ(host_->FindFiles("*.*", kAttrAll, &found), kDosOk);
  // 'L' sorts before 'l', hence "Later.Txt" first. The removed files are gone from the result,
  // too.
  EXPECT_EQ(Names(found), "Later.Txt,late.txt");
  EXPECT_EQ(host_->Stat("LATER.TXT", &entry), kDosOk);
  // A file made behind the host's back under a name it believes free is
  // neither truncated by a create nor replaced by a rename.
  ASSERT_EQ(host_->Stat("free.txt", &entry), kDosFileNotFound);
  dir_.Write("Free.Txt", "keep");
  EXPECT_EQ(host_->Rename("LATE.TXT", "Free.Txt"), kDosAccessDenied);
  EXPECT_EQ(dir_.Read("Free.Txt"), "keep");
  ASSERT_EQ(host_->Stat("made.txt", &entry), kDosFileNotFound);
  ASSERT_EQ(host_->Stat("locked.txt", &entry), kDosFileNotFound);
  // The two files differ in their mode: the writable one takes the new content, as with any create
  // over an existing file, and the one set to 0444 must keep its own.
  dir_.Write("made.txt", "old");
  dir_.Write("locked.txt", "keep");
  ASSERT_EQ(::chmod(dir_.Sub("locked.txt").c_str(), 0444), 0);
  ASSERT_EQ(HostWrite("made.txt", "new", OpenMode::kCreate), kDosOk);
  EXPECT_EQ(dir_.Read("made.txt"), "new");
  EXPECT_EQ(HostWrite("locked.txt", "x", OpenMode::kCreate), kDosAccessDenied);
  EXPECT_EQ(dir_.Read("locked.txt"), "keep");
}

TEST_F(PosixHostNames, ProbesEntriesLikeStat) {
  dir_.Write("Area/File.Txt", "x");
  // Starts as true so that the false expected for the file must have been stored by the call. The
  // later checks for a directory follow a probe of a file for the same reason.
  bool is_directory = true;
  ASSERT_EQ(host_->Probe("AREA/FILE.TXT", &is_directory), kDosOk);
  EXPECT_FALSE(is_directory);
  ASSERT_EQ(host_->Probe("area", &is_directory), kDosOk);
  EXPECT_TRUE(is_directory);
  EXPECT_EQ(host_->Probe("area/none.txt", &is_directory), kDosFileNotFound);
  EXPECT_EQ(host_->Probe("none/file.txt", &is_directory), kDosPathNotFound);
  // The separator at the end asks for a directory, so an existing file gives "path not found", not
  // "file not found".
  EXPECT_EQ(host_->Probe("area/file.txt/", &is_directory), kDosPathNotFound);
  // The host's own changes show at once.
  ASSERT_EQ(host_->Rename("area/file.txt", "area/moved.txt"), kDosOk);
  EXPECT_EQ(host_->Probe("AREA/FILE.TXT", &is_directory), kDosFileNotFound);
  ASSERT_EQ(host_->Probe("AREA/MOVED.TXT", &is_directory), kDosOk);
  ASSERT_EQ(host_->MakeDir("area/Sub"), kDosOk);
  ASSERT_EQ(host_->Probe("AREA/SUB", &is_directory), kDosOk);
  EXPECT_TRUE(is_directory);
}

TEST_F(PosixHostNames, ReportsDosAttributes) {
  dir_.Write("plain.txt", "p");
  dir_.Write(".hidden", "h");
  std::filesystem::create_directory(dir_.path() / "dir");
  DirEntry entry;
  ASSERT_EQ(host_->Stat("plain.txt", &entry), kDosOk);
  // The attributes are compared whole, not masked: an ordinary file has the archive bit and
  // nothing else, a leading dot adds the hidden bit, and a directory has no archive bit.
  EXPECT_EQ(entry.attributes, kAttrArchive);
  ASSERT_EQ(host_->Stat(".HIDDEN", &entry), kDosOk);
  EXPECT_EQ(entry.attributes, kAttrArchive | kAttrHidden);
  ASSERT_EQ(host_->Stat("DIR", &entry), kDosOk);
  EXPECT_EQ(entry.attributes, kAttrDirectory);
  ASSERT_EQ(host_->SetReadOnly("PLAIN.TXT", true), kDosOk);
  ASSERT_EQ(host_->Stat("plain.txt", &entry), kDosOk);
  EXPECT_EQ(entry.attributes, kAttrArchive | kAttrReadOnly);
  struct stat info {};
  // Asks the system directly, since a host that merely remembered the flag would pass the check
  // above. Read-only means that owner, group and others have all lost the write bit.
  ASSERT_EQ(::stat(dir_.Sub("plain.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH), 0u);
  ASSERT_EQ(host_->SetReadOnly("plain.txt", false), kDosOk);
  ASSERT_EQ(host_->Stat("plain.txt", &entry), kDosOk);
  EXPECT_EQ(entry.attributes, kAttrArchive);
}

TEST_F(PosixHostNames, RefusesToChangeReadOnlyFiles) {
  dir_.Write("locked.txt", "keep");
  ASSERT_EQ(host_->SetReadOnly("locked.txt", true), kDosOk);
  // On POSIX, removing a file depends on the directory's permissions, not the file's, so unlink()
  // alone would succeed here. The refusal has to come from the host.
  EXPECT_EQ(host_->Delete("LOCKED.TXT"), kDosAccessDenied);
  EXPECT_EQ(HostWrite("locked.txt", "x", OpenMode::kCreate), kDosAccessDenied);
  EXPECT_EQ(HostWrite("locked.txt", "x", OpenMode::kReadWrite), kDosAccessDenied);
  FileHandle file = kNoHandle;
  // Reading stays allowed. The handle is closed at once, as the test needs only the result of the
  // open.
  ASSERT_EQ(host_->Open("locked.txt", OpenMode::kRead, &file), kDosOk);
  host_->Close(file);
  EXPECT_EQ(dir_.Read("locked.txt"), "keep");
  ASSERT_EQ(host_->SetReadOnly("locked.txt", false), kDosOk);
  EXPECT_EQ(host_->Delete("locked.txt"), kDosOk);
  EXPECT_FALSE(dir_.Exists("locked.txt"));
  EXPECT_EQ(host_->Delete("locked.txt"), kDosFileNotFound);
  std::filesystem::create_directory(dir_.path() / "dir");
  // Delete is for files; a directory is refused even when it is empty.
  EXPECT_EQ(host_->Delete("dir"), kDosAccessDenied);
}

TEST_F(PosixHostNames, SearchesWithDosPatternsAndAttributeMask) {
  WriteSearchedDirectory(dir_);
  std::vector<DirEntry> found;
  // A mask of 0 returns plain files only. Each attribute in the mask adds the entries that carry
  // it and removes none: kAttrHidden adds .hidden.tic, kAttrDirectory adds sub.tic.
  ASSERT_EQ(host_->FindFiles("IN\\*.TIC", 0, &found), kDosOk);
  EXPECT_EQ(Names(found), "B.TIC,a.tic");
  EXPECT_EQ(found[0].size, 2);
  ASSERT_EQ(host_->FindFiles("in/*.tic", kAttrHidden, &found), kDosOk);
  EXPECT_EQ(Names(found), ".hidden.tic,B.TIC,a.tic");
  ASSERT_EQ(host_->FindFiles("in/*.tic", kAttrDirectory, &found), kDosOk);
  EXPECT_EQ(Names(found), "B.TIC,a.tic,sub.tic");
  ASSERT_EQ(host_->FindFiles("in/*.*", kAttrAll, &found), kDosOk);
  // "*.*" follows DOS in matching "noext" as well, though that name has no dot. A lone "*" in the
  // next search matches only names without an extension.
  EXPECT_EQ(Names(found), ".hidden.tic,B.TIC,a.tic,c.txt,noext,sub.tic");
  ASSERT_EQ(host_->FindFiles("in/*", kAttrAll, &found), kDosOk);
  EXPECT_EQ(Names(found), "noext");
  ASSERT_EQ(host_->FindFiles("in/C.TXT", kAttrAll, &found), kDosOk);
  EXPECT_EQ(Names(found), "c.txt");
  ASSERT_EQ(host_->FindFiles("in/*.zip", kAttrAll, &found), kDosOk);
  EXPECT_TRUE(found.empty());
  // Puts an entry into the emptied result so that the failing search has something to clear;
  // callers must not see earlier finds after an error.
  found.push_back(DirEntry{});
  EXPECT_EQ(host_->FindFiles("nowhere/*.*", kAttrAll, &found), kDosPathNotFound);
  EXPECT_TRUE(found.empty());
}

// The names-only search takes a shortcut per entry (the kind the directory
// reports); whatever the entry, it must keep what the full search keeps.
TEST_F(PosixHostNames, SearchingForNamesAloneKeepsWhatTheFullSearchKeeps) {
  WriteSearchedDirectory(dir_);
  // This entry needs two bits at once: it is hidden and a directory, so it appears in the kAttrAll
  // row but in neither the kAttrHidden nor the kAttrDirectory row.
  std::filesystem::create_directory(dir_.path() / "in" / ".dots.tic");
  // A link counts as what it points to, so this one is listed as a file and the next as a
  // directory. For a link, the kind in the directory entry does not tell which, and the target
  // must be looked at.
  std::filesystem::create_symlink(dir_.Sub("in/c.txt"), dir_.path() / "in" / "file-link.tic");
  std::filesystem::create_symlink(dir_.Sub("in/sub.tic"), dir_.path() / "in" / "dir-link.tic");
  // The target does not exist, so there is nothing to take attributes from; the name is expected
  // in no row, even under kAttrAll.
  std::filesystem::create_symlink(dir_.Sub("in/gone"), dir_.path() / "in" / "dead.tic");
  struct Case {
    const char* pattern;
    uint8_t attributes;
    const char* names;
  };
  const Case cases[] = {
      {"IN\\*.TIC", 0, "B.TIC,a.tic,file-link.tic"},
      {"in/*.tic", kAttrArchive, "B.TIC,a.tic,file-link.tic"},
      {"in/*.tic", kAttrHidden, ".hidden.tic,B.TIC,a.tic,file-link.tic"},
      {"in/*.tic", kAttrDirectory, "B.TIC,a.tic,dir-link.tic,file-link.tic,sub.tic"},
      {"in/*.tic", kAttrAll,
       ".dots.tic,.hidden.tic,B.TIC,a.tic,dir-link.tic,file-link.tic,sub.tic"},
      {"in/*", kAttrAll, "noext"},
      {"in/C.TXT", kAttrAll, "c.txt"},
      {"in/*.zip", kAttrAll, ""},
  };
  for (const Case& c : cases) {
    std::vector<DirEntry> found;
    ASSERT_EQ(host_->FindFiles(c.pattern, c.attributes, &found), kDosOk) << c.pattern;
    EXPECT_EQ(Names(found), c.names) << c.pattern << " " << int{c.attributes};
    NameList names;
    // Both searches replace the contents of the list they are given. An entry kept from before
    // would show up in the joined names.
    names.Add("left over");
    ASSERT_EQ(host_->FindFileNames(c.pattern, c.attributes, &names), kDosOk) << c.pattern;
    std::vector<std::string> listed;
    for (std::size_t i = 0; i < names.size(); ++i) listed.emplace_back(names[i]);
    EXPECT_EQ(Join(listed), c.names) << c.pattern << " " << int{c.attributes};
  }
  NameList names;
  names.Add("left over");
  EXPECT_EQ(host_->FindFileNames("nowhere/*.*", kAttrAll, &names), kDosPathNotFound);
  EXPECT_TRUE(names.empty());

  // A listing the host holds is read afresh by the search, so that a name
  // made by someone else under another case is found after it.
  DirEntry entry;
  ASSERT_EQ(host_->Stat("in/A.TIC", &entry), kDosOk);  // loads the listing
  dir_.Write("in/Late.Tic", "l");
  EXPECT_EQ(host_->Stat("in/LATE.TIC", &entry), kDosFileNotFound);
  // The pattern does not match Late.Tic, yet the lookup after it succeeds: the search renews the
  // whole listing, not just the names it returns.
  ASSERT_EQ(host_->FindFileNames("in/*.txt", kAttrArchive, &names), kDosOk);
  ASSERT_EQ(host_->Stat("in/LATE.TIC", &entry), kDosOk);
  EXPECT_EQ(entry.name, "Late.Tic");
}

// In a directory of the program's own every call takes the exact name:
// creations, renames and deletions work, searches find what is there, and a
// name in another case is another name.
TEST_F(PosixHostNames, TakesNamesExactlyInTheProgramsOwnDirectory) {
  host_->TakeNamesExactly("own/");
  ASSERT_EQ(host_->MakeDir("own"), kDosOk);
  ASSERT_EQ(host_->CreateExclusive("own/6553f100.fwp", "plan", FileAccess::kOwnerOnly), kDosOk);
  EXPECT_EQ(host_->CreateExclusive("own/6553f100.fwp", "again", FileAccess::kOwnerOnly),
            kDosFileExists);
  ASSERT_EQ(host_->Rename("own/6553f100.fwp", "own/6553f100.fwq"), kDosOk);
  DirEntry entry;
  ASSERT_EQ(host_->Stat("own/6553f100.fwq", &entry), kDosOk);
  EXPECT_EQ(entry.size, 4);
  EXPECT_EQ(host_->Stat("own/6553F100.FWQ", &entry), kDosFileNotFound);
  dir_.Write("own/Sysop.Txt", "a note");
  std::vector<DirEntry> found;
  ASSERT_EQ(host_->FindFiles("own/*.*", kAttrArchive, &found), kDosOk);
  EXPECT_EQ(Names(found), "6553f100.fwq,Sysop.Txt");
  EXPECT_EQ(host_->Stat("own/SYSOP.TXT", &entry), kDosFileNotFound);
  ASSERT_EQ(host_->Delete("own/6553f100.fwq"), kDosOk);
  EXPECT_EQ(DiskNames("own"), "Sysop.Txt");
}

TEST_F(PosixHostNames, KeepsStampsExact) {
  dir_.Write("stamped.txt", "s");
  // Seconds and nanoseconds; the nonzero fraction would expose any rounding to whole seconds, or
  // to the two-second steps of DOS file times.
  const FileStamp stamp{1234567890, 123456789};
  ASSERT_EQ(host_->SetStamp("STAMPED.TXT", stamp), kDosOk);
  DirEntry entry;
  ASSERT_EQ(host_->Stat("stamped.txt", &entry), kDosOk);
  EXPECT_EQ(entry.stamp, stamp);
  struct stat info {};
  ASSERT_EQ(::stat(dir_.Sub("stamped.txt").c_str(), &info), 0);
  // Read through the system to show that the exact value reached the disk; this needs a file
  // system that stores nanoseconds.
  EXPECT_EQ(info.st_mtim.tv_sec, 1234567890);
  EXPECT_EQ(info.st_mtim.tv_nsec, 123456789);
  // One nanosecond apart is another stamp.
  ASSERT_EQ(host_->SetStamp("stamped.txt", {1234567890, 123456790}), kDosOk);
  ASSERT_EQ(host_->Stat("stamped.txt", &entry), kDosOk);
  EXPECT_NE(entry.stamp, stamp);
  // Copying a stamp from one file to another makes them equal.
  dir_.Write("copy.txt", "c");
  ASSERT_EQ(host_->SetStamp("copy.txt", entry.stamp), kDosOk);
  DirEntry copy;
  ASSERT_EQ(host_->Stat("copy.txt", &copy), kDosOk);
  EXPECT_EQ(copy.stamp, entry.stamp);
  EXPECT_EQ(host_->SetStamp("missing.txt", stamp), kDosFileNotFound);
  EXPECT_TRUE(FileStamp{}.IsZero());
}

// The change time is the inode's, not the modification time a sender's
// file keeps: a rename into place sets it, a stamp set back does not move
// it back. Only a regular file has one; a link is not followed.
TEST_F(PosixHostNames, TellsTheChangeTimeOfRegularFilesOnly) {
  std::filesystem::create_directory(dir_.path() / "area");
  dir_.Write("in/new.zip", "n");
  ASSERT_EQ(host_->SetStamp("in/new.zip", {1000000000, 0}), kDosOk);
  ASSERT_EQ(host_->Rename("in/NEW.ZIP", "area/NEW.ZIP"), kDosOk);
  FileStamp changed;
  ASSERT_EQ(host_->ChangeTime("AREA/new.zip", &changed), kDosOk);
  struct stat info {};
  ASSERT_EQ(::lstat(dir_.Sub("area/NEW.ZIP").c_str(), &info), 0);
  EXPECT_EQ(changed, (FileStamp{info.st_ctim.tv_sec, info.st_ctim.tv_nsec}));
  EXPECT_GT(changed.seconds, 1000000000);
  DirEntry entry;
  ASSERT_EQ(host_->Stat("area/new.zip", &entry), kDosOk);
  EXPECT_EQ(entry.stamp, (FileStamp{1000000000, 0}));

  std::filesystem::create_symlink(dir_.Sub("area/NEW.ZIP"), dir_.path() / "area" / "link.zip");
  std::filesystem::create_directory(dir_.path() / "area" / "sub.zip");
  ASSERT_EQ(::mkfifo(dir_.Sub("area/fifo.zip").c_str(), 0644), 0);
  for (const char* other : {"area/link.zip", "area/sub.zip", "area/fifo.zip", "area/gone.zip"}) {
    SCOPED_TRACE(other);
    EXPECT_EQ(host_->ChangeTime(other, &changed), kDosFileNotFound);
  }
  EXPECT_EQ(host_->ChangeTime("nowhere/new.zip", &changed), kDosPathNotFound);
}

// Dates of files long past, in the zone the process runs in.
TEST_F(PosixHostNames, GivesTheLocalTimeOfAMoment) {
  struct Case {
    const char* zone;
    int64_t seconds;
    int year, month, day, day_of_week, hour, minute, second, offset;
  } cases[] = {
      {"UTC0", 951868800, 2000, 3, 1, 3, 0, 0, 0, 0},         // after 29 February
      {"UTC0", 915235200 + 3723, 1999, 1, 2, 6, 1, 2, 3, 0},  // a Saturday
      {"CET-1", 951868800, 2000, 3, 1, 3, 1, 0, 0, 60},       // an hour east
      {"EST5", 951868800, 2000, 2, 29, 2, 19, 0, 0, -300},    // the day before
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.seconds));
    ScopedEnv zone("TZ", c.zone);
    tzset();
    LocalTime t = host_->LocalTimeAt(c.seconds);
    EXPECT_EQ(std::vector<int>({t.year, t.month, t.day, t.day_of_week, t.hour, t.minute, t.second,
                                t.utc_offset_minutes, t.hundredths}),
              std::vector<int>({c.year, c.month, c.day, c.day_of_week, c.hour, c.minute, c.second,
                                c.offset, 0}));
    EXPECT_EQ(t.unix_seconds, c.seconds);
  }
  tzset();
}

TEST_F(PosixHostNames, MapsDrivesThroughTheEnvironment) {
  dir_.Write("inbound/foo.tic", "t");
  DirEntry entry;
  {
    // The same host answers differently inside and after this block, so the variable has to be
    // consulted at the time of the call, not once at the start.
    ScopedEnv drive("ORVANE_DRIVE_Q", dir_.path().string());
    ASSERT_EQ(host_->Stat("Q:\\INBOUND\\FOO.TIC", &entry), kDosOk);
    ASSERT_EQ(host_->Stat("q:/inbound/foo.tic", &entry), kDosOk);
    // Neither a nor b exists: ".." is resolved in the text, leaving "b", and the separator at the
    // end is kept.
    EXPECT_EQ(host_->AbsolutePath("Q:\\a\\..\\b\\"), dir_.Sub("b/"));
    // Without a separator after the colon, the path still starts at the drive's directory.
    EXPECT_EQ(host_->HostPath("Q:INBOUND\\FOO.TIC"), dir_.Sub("inbound/foo.tic"));
    ASSERT_EQ(host_->ChangeDir("Q:\\INBOUND"), kDosOk);
    EXPECT_EQ(host_->CurrentDir(), dir_.Sub("inbound"));
    ASSERT_EQ(host_->Stat("FOO.TIC", &entry), kDosOk);
  }
  EXPECT_EQ(host_->Stat("Q:\\INBOUND\\FOO.TIC", &entry), kDosPathNotFound);
  // An empty string is how AbsolutePath reports a path it cannot map.
  EXPECT_EQ(host_->AbsolutePath("Q:\\INBOUND"), "");
  EXPECT_EQ(host_->MakeDir("Q:\\NEW"), kDosPathNotFound);
  EXPECT_EQ(host_->ChangeDir("Q:\\"), kDosPathNotFound);
  // The current directory is held as a host path, so it outlives the drive it was reached through,
  // and the failed ChangeDir leaves it alone.
  EXPECT_EQ(host_->CurrentDir(), dir_.Sub("inbound"));
}

// A name in a directory the host has mapped a moment ago is joined to that
// mapping without mapping the whole path again: the limits still hold.
TEST_F(PosixHostNames, ANameInAKnownDirectoryIsNeitherCutNorTooLong) {
  dir_.Write("in/a.tic", "keep");
  DirEntry entry;
  ASSERT_EQ(host_->Stat("in/a.tic", &entry), kDosOk);
  // The length is given because the constructor would otherwise stop at the NUL: 8 characters, the
  // NUL and 4 more make 13. Handed to a system call as a C string, this would read "in/a.tic", and
  // the create or delete below would hit that file.
  const std::string with_nul("in/a.tic\0.bak", 13);
  EXPECT_EQ(host_->Stat(with_nul, &entry), kDosPathNotFound);
  EXPECT_EQ(HostWrite(with_nul, "lost", OpenMode::kCreate), kDosPathNotFound);
  EXPECT_EQ(host_->Delete(with_nul), kDosPathNotFound);
  EXPECT_EQ(dir_.Read("in/a.tic"), "keep");

  // "in/" takes three characters, so the whole text is exactly kMaxHostPath long. The limit
  // applies to the path as given: with the scratch directory in front, the absolute path is longer
  // and still works.
  const std::string longest = "in/" + std::string(kMaxHostPath - 3, 'n');
  ASSERT_EQ(HostWrite(longest, "x", OpenMode::kCreate), kDosOk);
  EXPECT_EQ(host_->Stat(longest, &entry), kDosOk);
  const std::string too_long = "in/" + std::string(kMaxHostPath - 2, 'n');
  EXPECT_EQ(HostWrite(too_long, "y", OpenMode::kCreate), kDosPathNotFound);
  EXPECT_EQ(host_->Stat(too_long, &entry), kDosPathNotFound);
  EXPECT_EQ(DiskNames("in"), "a.tic," + std::string(kMaxHostPath - 3, 'n'));
}

TEST_F(PosixHostNames, TakesPathsUpTo255CharactersAndNeverCutsLongerOnes) {
  std::string prefix = dir_.path().string() + "/";
  // Leaves at least 11 characters for the file name, which fills the path up to the limit; a
  // deeper scratch directory would make the lengths below meaningless.
  ASSERT_LT(prefix.size(), kMaxHostPath - 10);
  std::string longest = prefix + std::string(kMaxHostPath - prefix.size(), 'n');
  ASSERT_EQ(longest.size(), kMaxHostPath);
  ASSERT_EQ(HostWrite(longest, "x", OpenMode::kCreate), kDosOk);
  DirEntry entry;
  EXPECT_EQ(host_->Stat(longest, &entry), kDosOk);
  // One character over, and cutting it off would give exactly the name of the existing file, so a
  // truncated path would overwrite or delete that one.
  std::string too_long = longest + "m";
  EXPECT_EQ(HostWrite(too_long, "y", OpenMode::kCreate), kDosPathNotFound);
  EXPECT_EQ(host_->Stat(too_long, &entry), kDosPathNotFound);
  EXPECT_EQ(host_->Delete(too_long), kDosPathNotFound);
  EXPECT_EQ(host_->AbsolutePath(too_long), "");
  // The 255-character file was not touched through the cut name.
  EXPECT_EQ(dir_.Read(longest.substr(prefix.size())), "x");
  EXPECT_EQ(DiskNames(), longest.substr(prefix.size()));
}

TEST_F(PosixHostNames, ChangesItsOwnCurrentDirectoryOnly) {
  std::filesystem::create_directories(dir_.path() / "Work" / "Deep");
  // The process's directory is shared by everything in the program, so the host must keep its own
  // and leave this one as it was.
  const std::string process_dir = std::filesystem::current_path().string();
  ASSERT_EQ(host_->ChangeDir("WORK\\deep\\"), kDosOk);
  EXPECT_EQ(host_->CurrentDir(), dir_.Sub("Work/Deep"));
  EXPECT_EQ(std::filesystem::current_path().string(), process_dir);
  EXPECT_EQ(host_->AbsolutePath("..\\x.txt"), dir_.Sub("Work/x.txt"));
  EXPECT_EQ(host_->ChangeDir("nowhere"), kDosPathNotFound);
  dir_.Write("Work/file", "f");
  // From Work/Deep this leads to Work/file, which exists but is no directory. Like the missing one
  // before, it leaves the current directory unchanged.
  EXPECT_EQ(host_->ChangeDir("../FILE"), kDosPathNotFound);
  EXPECT_EQ(host_->CurrentDir(), dir_.Sub("Work/Deep"));
  ASSERT_EQ(host_->ChangeDir("/"), kDosOk);
  EXPECT_EQ(host_->CurrentDir(), "/");
}

}  // namespace
}  // namespace orvane::testing
