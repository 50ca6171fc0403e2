#include "lists/file_lists.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "lists/descriptions.h"
#include "support/test_run.h"
#include "util/runtime_error.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using testing::TestRun;

const std::string k13 = "             ";  // the default longdescstr

struct RemoveRow {
  const char* name;
  std::string longdescstr;
  std::string list;
  std::string remove;
  std::string expected;
};

std::vector<RemoveRow> RemoveRows() {
  const std::string long_line = "AAA.ZIP      " + std::string(300, 'x');
  const std::string k20(20, ' ');
  const std::string k5(5, ' ');
  return {
      {"the entry goes with its continuation lines", k13,
       "AAA.ZIP      a1\r\n" + k13 + "a2\r\nFOO.ZIP      f1\r\n" + k13 + "f2\r\n" + k13 +
           "f3\r\nBBB.ZIP      b1\r\n",
       "FOO.ZIP", "AAA.ZIP      a1\r\n" + k13 + "a2\r\nBBB.ZIP      b1\r\n"},
      {"continuation lines go only right after the entry", k13,
       "FOO.ZIP      f1\r\n" + k13 + "f2\r\n-- header --\r\n" + k13 + "orphan\r\n", "FOO.ZIP",
       "-- header --\r\n" + k13 + "orphan\r\n"},
      {"two entries of the name both go", k13,
       "FOO.ZIP      old\r\n" + k13 + "old2\r\nBAR.ZIP      b\r\nFOO.ZIP      new\r\n" + k13 +
           "new2\r\n",
       "FOO.ZIP", "BAR.ZIP      b\r\n"},
      {"a name of 12 characters", k13, "LONGNAME.ZIP desc\r\n" + k13 + "more\r\nX.ZIP        x\r\n",
       "LONGNAME.ZIP", "X.ZIP        x\r\n"},
      {"one space after a short name is not an entry line of it", k13, "FOO.ZIP desc here\r\n",
       "FOO.ZIP", "FOO.ZIP desc here\r\n"},
      {"a lower-case entry is not recognised", k13, "foo.zip      x\r\n", "FOO.ZIP",
       "foo.zip      x\r\n"},
      {"the name given is upper-cased", k13, "FOO.ZIP      x\r\nB.ZIP        y\r\n", "foo.zip",
       "B.ZIP        y\r\n"},
      {"no entry: the list stays byte for byte", k13,
       "AAA.ZIP      a\r\n" + k13 + "a2\r\n\r\nBBB.ZIP      b\r\n", "FOO.ZIP",
       "AAA.ZIP      a\r\n" + k13 + "a2\r\n\r\nBBB.ZIP      b\r\n"},
      {"an empty list stays empty", k13, "", "FOO.ZIP", ""},
      {"lines over 255 characters stay whole", k13,
       long_line + "\r\nFOO.ZIP      f\r\n" + k13 + long_line + "\r\n" + long_line + "\r\n",
       "FOO.ZIP", long_line + "\r\n" + long_line + "\r\n"},
      {"lines over 255 characters stay whole also without an entry", k13, long_line + "\r\n",
       "FOO.ZIP", long_line + "\r\n"},
      {"line ends become CR LF", k13, "AAA.ZIP      a\nBBB.ZIP      b\rCCC.ZIP      c", "FOO.ZIP",
       "AAA.ZIP      a\r\nBBB.ZIP      b\r\nCCC.ZIP      c\r\n"},
      {"a Ctrl-Z ends the list", k13, "AAA.ZIP      a\r\n\x1aJUNK\r\n", "FOO.ZIP",
       "AAA.ZIP      a\r\n"},
      {"a marker: continuation lines start with it after blanks", " | ",
       "FOO.ZIP      a\r\n | b\r\n    | c\r\nBAR.ZIP      d\r\n | e\r\n", "FOO.ZIP",
       "BAR.ZIP      d\r\n | e\r\n"},
      {"a marker: the key is the first 12 characters", "|", "LONGNAME.ZIPx\r\n| y\r\n",
       "LONGNAME.ZIP", ""},
      {"a marker: indented lines without it end the entry", "|",
       "FOO.ZIP      a\r\n" + k13 + "b\r\n", "FOO.ZIP", k13 + "b\r\n"},
      {"20 blanks: continuation lines start with 20 blanks", k20,
       "FOO.ZIP      a\r\n" + k20 + "b\r\nBAR.ZIP      c\r\n" + k20 + "d\r\nFOO.ZIP      e\r\n",
       "FOO.ZIP", "BAR.ZIP      c\r\n" + k20 + "d\r\n"},
      {"20 blanks: fewer blanks end the entry", k20, "FOO.ZIP      a\r\n" + k13 + "b\r\n",
       "FOO.ZIP", k13 + "b\r\n"},
      {"5 blanks: a name of 12 characters is still the key", k5,
       "LONGNAME.ZIP a\r\n" + k5 + "b\r\nLONGNAME.ZI  c\r\n", "LONGNAME.ZIP", "LONGNAME.ZI  c\r\n"},
      {"one blank", " ", "FOO.ZIP      a\r\n b\r\n\r\nBAR.ZIP      c\r\n", "FOO.ZIP",
       "BAR.ZIP      c\r\n"},
      {"an empty longdescstr: what does not read as an entry line continues", "",
       "FOO.ZIP      a\r\nsecond line\r\nVersion 2.0 of it\r\n indented\r\nBAR.ZIP      b\r\n"
       "BAR.ZIP\r\nFOO.ZIP\r\nthe next line\r\nnext\r\nsysop-tools-1.01.tar.gz t\r\n",
       "FOO.ZIP", "BAR.ZIP      b\r\nBAR.ZIP\r\nnext\r\nsysop-tools-1.01.tar.gz t\r\n"},
      // Long names: the line starts with the name and a blank, any case.
      {"a long name goes with its continuation lines, case-blind", k13,
       "sysop-tools-1.01.tar.gz Tools\r\n" + k13 + "more\r\nKEEP.TXT     k\r\n",
       "SYSOP-TOOLS-1.01.tar.gz", "KEEP.TXT     k\r\n"},
      {"a long name is no entry of a longer one", k13, "sysop-tools-1.01.tar.gz.sig Signature\r\n",
       "sysop-tools-1.01.tar.gz", "sysop-tools-1.01.tar.gz.sig Signature\r\n"},
      {"a long name of 12 characters in the 12-column layout", k13,
       "abcdefghi.z  desc\r\n" + k13 + "more\r\nX.ZIP        x\r\n", "ABCDEFGHI.Z",
       "X.ZIP        x\r\n"},
      {"a long name alone on its line", k13, "my tools.tar.gz\r\nX.ZIP        x\r\n",
       "My Tools.tar.gz", "X.ZIP        x\r\n"},
  };
}

TEST(RemoveEntryTest, KeyRulesOfLongdescstr) {
  for (const RemoveRow& row : RemoveRows()) {
    TestRun t;
    t.settings.longdescstr = row.longdescstr;
    t.dir.Write("AREA/FILES.BBS", row.list);
    t.lists.RemoveEntry(row.remove, t.ListPath());
    EXPECT_EQ(t.dir.Read("AREA/FILES.BBS"), row.expected) << row.name;
    EXPECT_TRUE(t.Names("TEMP").empty()) << row.name;
    EXPECT_EQ(t.Names("AREA"), std::vector<std::string>{"FILES.BBS"}) << row.name;
  }
}

TEST(RemoveEntryTest, SameResultWhenTheRunHasSeenTheListBefore) {
  for (const RemoveRow& row : RemoveRows()) {
    TestRun t;
    t.settings.longdescstr = row.longdescstr;
    t.dir.Write("AREA/FILES.BBS", row.list);
    t.lists.RemoveEntry("OTHER.ARC", t.ListPath());
    t.lists.RemoveEntry(row.remove, t.ListPath());
    EXPECT_EQ(t.dir.Read("AREA/FILES.BBS"), row.expected) << row.name;
  }
}

TEST(RemoveEntryTest, ListWithoutChangesIsNotRewritten) {
  TestRun t;
  t.dir.Write("AREA/FILES.BBS", "AAA.ZIP      a\r\n" + k13 + "a2\r\n");
  t.lists.RemoveEntry("FOO.ZIP", t.ListPath());
  EXPECT_EQ(t.host.calls(FaultHost::kRenameReplacing), 0);
  EXPECT_EQ(t.host.calls(FaultHost::kWrite), 0);
  EXPECT_EQ(t.host.calls(FaultHost::kOpen), 1);  // one read of the list
  // Seen once, unchanged since: not even read again.
  t.lists.RemoveEntry("BAR.ZIP", t.ListPath());
  EXPECT_EQ(t.host.calls(FaultHost::kOpen), 1);
  EXPECT_EQ(t.host.calls(FaultHost::kRenameReplacing), 0);
}

TEST(RemoveEntryTest, ChangesMadeElsewhereAreNoticed) {
  TestRun t;
  t.dir.Write("AREA/FILES.BBS", "AAA.ZIP      a\r\n");
  t.lists.RemoveEntry("FOO.ZIP", t.ListPath());
  // Same size, other content and stamp.
  t.dir.Write("AREA/FILES.BBS", "FOO.ZIP      f\r\n");
  fs::last_write_time(t.ListPath(), fs::last_write_time(t.ListPath()) - std::chrono::hours(1));
  t.lists.RemoveEntry("FOO.ZIP", t.ListPath());
  EXPECT_EQ(t.dir.Read("AREA/FILES.BBS"), "");
}

TEST(RemoveEntryTest, AppendsOfTheRunKeepWhatItKnowsTrue) {
  TestRun t;
  t.dir.Write("AREA/FILES.BBS", "");
  t.lists.RemoveEntry("AAA.ZIP", t.ListPath());
  t.lists.AddEntry("AAA.ZIP", Description::Text("first"), t.ListPath());
  t.dir.Write("TEMP/FILE_ID.DIZ", "one\r\ntwo\r\n");
  t.lists.AddEntry("BBB.ZIP", ReadDescriptionFile(t.host, t.Path("TEMP/FILE_ID.DIZ")),
                   t.ListPath());
  t.lists.RemoveEntry("CCC.ZIP", t.ListPath());
  EXPECT_EQ(t.host.calls(FaultHost::kRenameReplacing), 0);
  t.lists.RemoveEntry("BBB.ZIP", t.ListPath());
  EXPECT_EQ(t.dir.Read("AREA/FILES.BBS"), "AAA.ZIP      first\r\n");
  // An appended line over 255 characters needs no rewrite, and stays whole
  // through the next one.
  t.lists.AddEntry("DDD.ZIP", Description::Text(std::string(250, 'd')), t.ListPath());
  t.lists.RemoveEntry("CCC.ZIP", t.ListPath());
  EXPECT_EQ(t.host.calls(FaultHost::kRenameReplacing), 1);
  t.lists.RemoveEntry("AAA.ZIP", t.ListPath());
  EXPECT_EQ(t.host.calls(FaultHost::kRenameReplacing), 2);
  EXPECT_EQ(t.dir.Read("AREA/FILES.BBS"), "DDD.ZIP      " + std::string(250, 'd') + "\r\n");
}

// The entry of a new name goes into the list the run saw last in one
// opening, without a look at its tail; a list another program changed since,
// one that holds the name, a read-only one and one with a Ctrl-Z go the
// long way, and come out as RemoveEntry and AddEntry leave them.
TEST(AddEntryToKnownListTest, OneOpeningOnlyForTheListAsTheRunLeftIt) {
  TestRun t;
  t.dir.Write("AREA/FILES.BBS", "AAA.ZIP      a\r\n");
  EXPECT_FALSE(t.lists.AddEntryToKnownList("BBB.ZIP", Description::Text("b"), t.ListPath()));
  t.lists.RemoveEntry("BBB.ZIP", t.ListPath());  // now seen
  const int opens = t.host.calls(FaultHost::kOpen);
  const int reads = t.host.calls(FaultHost::kRead);
  const int stats = t.host.calls(FaultHost::kStat);
  ASSERT_TRUE(t.lists.AddEntryToKnownList("BBB.ZIP", Description::Text("b"), t.ListPath()));
  ASSERT_TRUE(t.lists.AddEntryToKnownList("CCC.ZIP", Description::Text("c"), t.ListPath()));
  // The list stays open from the first append: the second is proved by one
  // look at its name.
  EXPECT_EQ(t.host.calls(FaultHost::kOpen), opens + 1);
  EXPECT_EQ(t.host.calls(FaultHost::kStat), stats + 1);
  EXPECT_EQ(t.host.calls(FaultHost::kRead), reads);
  EXPECT_EQ(t.dir.Read("AREA/FILES.BBS"), "AAA.ZIP      a\r\nBBB.ZIP      b\r\nCCC.ZIP      c\r\n");
  // A name of the list needs its entry removed first.
  EXPECT_FALSE(t.lists.AddEntryToKnownList("AAA.ZIP", Description::Text("new"), t.ListPath()));
  // Changed elsewhere, to the same size: the stamp tells.
  t.dir.Write("AREA/FILES.BBS", "DDD.ZIP      d\r\nEEE.ZIP      e\r\nFFF.ZIP      \x1a\r\n");
  fs::last_write_time(t.ListPath(), fs::last_write_time(t.ListPath()) - std::chrono::hours(1));
  EXPECT_FALSE(t.lists.AddEntryToKnownList("GGG.ZIP", Description::Text("g"), t.ListPath()));
  EXPECT_EQ(t.dir.Read("AREA/FILES.BBS"),
            "DDD.ZIP      d\r\nEEE.ZIP      e\r\nFFF.ZIP      \x1a\r\n");
  t.lists.RemoveEntry("GGG.ZIP", t.ListPath());
  t.lists.AddEntry("GGG.ZIP", Description::Text("g"), t.ListPath());
  EXPECT_EQ(t.dir.Read("AREA/FILES.BBS"),
            "DDD.ZIP      d\r\nEEE.ZIP      e\r\nFFF.ZIP      \r\nGGG.ZIP      g\r\n");
  // Read-only: nothing is written.
  ASSERT_TRUE(t.lists.AddEntryToKnownList("HHH.ZIP", Description::Text("h"), t.ListPath()));
  fs::permissions(t.ListPath(),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  const std::string before = t.dir.Read("AREA/FILES.BBS");
  EXPECT_FALSE(t.lists.AddEntryToKnownList("III.ZIP", Description::Text("i"), t.ListPath()));
  EXPECT_EQ(t.dir.Read("AREA/FILES.BBS"), before);
}

// A list put in place by a rename while the run holds the old one open is
// no longer the file held, even with the same size and stamp: the entry
// goes into the list the name gives, and the file held gets nothing.
TEST(AddEntryToKnownListTest, AListHeldOpenIsCheckedAgainstItsName) {
  TestRun t;
  t.dir.Write("AREA/FILES.BBS", "AAA.ZIP      a\r\n");
  t.lists.RemoveEntry("BBB.ZIP", t.ListPath());
  ASSERT_TRUE(t.lists.AddEntryToKnownList("BBB.ZIP", Description::Text("b"), t.ListPath()));
  const std::string list = t.dir.Read("AREA/FILES.BBS");
  fs::create_hard_link(t.ListPath(), t.dir.Sub("AREA/HELD.BBS"));
  t.dir.Write("AREA/NEW.BBS", list);
  fs::last_write_time(t.dir.Sub("AREA/NEW.BBS"), fs::last_write_time(t.ListPath()));
  fs::rename(t.dir.Sub("AREA/NEW.BBS"), t.ListPath());
  ASSERT_TRUE(t.lists.AddEntryToKnownList("CCC.ZIP", Description::Text("c"), t.ListPath()));
  EXPECT_EQ(t.dir.Read("AREA/FILES.BBS"), list + "CCC.ZIP      c\r\n");
  EXPECT_EQ(t.dir.Read("AREA/HELD.BBS"), list);
  // Released, the list is opened anew for the next entry.
  t.lists.Release();
  const int opens = t.host.calls(FaultHost::kOpen);
  ASSERT_TRUE(t.lists.AddEntryToKnownList("DDD.ZIP", Description::Text("d"), t.ListPath()));
  EXPECT_EQ(t.host.calls(FaultHost::kOpen), opens + 1);
  EXPECT_EQ(t.dir.Read("AREA/FILES.BBS"), list + "CCC.ZIP      c\r\nDDD.ZIP      d\r\n");
}

// More lists than are held open: every entry lands in its own list, and
// the lists used longest ago are opened again.
TEST(AddEntryToKnownListTest, ManyListsInTurnEachGetTheirEntries) {
  TestRun t;
  constexpr int kLists = 20;
  auto path_of = [&](int n) { return t.dir.Sub("A" + std::to_string(n) + "/FILES.BBS"); };
  for (int n = 0; n < kLists; ++n) {
    t.dir.Write("A" + std::to_string(n) + "/FILES.BBS", "");
    t.lists.RemoveEntry("X.ZIP", path_of(n));
  }
  for (int round = 0; round < 3; ++round) {
    for (int n = 0; n < kLists; ++n) {
      const std::string name = "F" + std::to_string(round) + ".ZIP";
      ASSERT_TRUE(
          t.lists.AddEntryToKnownList(name, Description::Text(std::to_string(n)), path_of(n)))
          << n;
    }
  }
  for (int n = 0; n < kLists; ++n) {
    const std::string d = std::to_string(n);
    EXPECT_EQ(t.dir.Read("A" + d + "/FILES.BBS"),
              "F0.ZIP       " + d + "\r\nF1.ZIP       " + d + "\r\nF2.ZIP       " + d + "\r\n")
        << n;
  }
}

TEST(RemoveEntryTest, MissingListChangesNothing) {
  TestRun t;
  t.lists.RemoveEntry("FOO.ZIP", t.ListPath());
  EXPECT_TRUE(t.Names("AREA").empty());
  EXPECT_TRUE(t.Names("TEMP").empty());
}

TEST(RemoveEntryTest, ReadOnlyListStaysAsItIs) {
  TestRun t;
  t.dir.Write("AREA/FILES.BBS", "FOO.ZIP      f\r\n");
  fs::permissions(t.ListPath(),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  t.lists.RemoveEntry("FOO.ZIP", t.ListPath());
  EXPECT_EQ(t.dir.Read("AREA/FILES.BBS"), "FOO.ZIP      f\r\n");
  EXPECT_TRUE(t.Names("TEMP").empty());
}

const std::string kOldList = "FOO.ZIP      f\r\n" + k13 + "f2\r\nBAR.ZIP      b\r\n";

TEST(RemoveEntryTest, FailedReplacementKeepsTheOldListWhole) {
  for (DosError code : {kDosAccessDenied, kDosWriteProtected}) {
    TestRun t;
    t.dir.Write("AREA/FILES.BBS", kOldList);
    t.host.FailNth(FaultHost::kRenameReplacing, 1, code);
    t.lists.RemoveEntry("FOO.ZIP", t.ListPath());
    EXPECT_EQ(t.dir.Read("AREA/FILES.BBS"), kOldList) << code;
    EXPECT_TRUE(t.Names("TEMP").empty()) << code;
    EXPECT_EQ(t.Names("AREA"), std::vector<std::string>{"FILES.BBS"}) << code;
    // The run does not take the failed rewrite for done.
    t.lists.RemoveEntry("FOO.ZIP", t.ListPath());
    EXPECT_EQ(t.dir.Read("AREA/FILES.BBS"), "BAR.ZIP      b\r\n") << code;
  }
}

TEST(RemoveEntryTest, WriteErrorEndsTheRunWithTheOldListWhole) {
  TestRun t;
  t.dir.Write("AREA/FILES.BBS", kOldList);
  t.host.FailNth(FaultHost::kWrite, 1, kDosWriteFault);
  EXPECT_THROW(t.lists.RemoveEntry("FOO.ZIP", t.ListPath()), FatalStop);
  EXPECT_EQ(t.dir.Read("AREA/FILES.BBS"), kOldList);
  EXPECT_TRUE(t.Names("TEMP").empty());
}

TEST(RemoveEntryTest, TempdirOnAnotherDeviceGoesThroughACopyBesideTheList) {
  TestRun t;
  t.dir.Write("AREA/FILES.BBS", kOldList);
  t.host.FailNth(FaultHost::kRenameReplacing, 1, kDosNotSameDevice);
  t.lists.RemoveEntry("FOO.ZIP", t.ListPath());
  EXPECT_EQ(t.dir.Read("AREA/FILES.BBS"), "BAR.ZIP      b\r\n");
  EXPECT_TRUE(t.Names("TEMP").empty());
  EXPECT_EQ(t.Names("AREA"), std::vector<std::string>{"FILES.BBS"});
  EXPECT_EQ(t.host.calls(FaultHost::kRenameReplacing), 2);
}

// A small tmpfs as tempdir, so that the list and its rewrite lie on
// different file systems.
class TmpfsTempdir {
 public:
  explicit TmpfsTempdir(const std::string& dir) : dir_(dir) {
    fs::create_directories(dir_);
    std::string command = "mount -t tmpfs -o size=4m tmpfs '" + dir_ + "' 2>/dev/null";
    mounted_ = std::system(command.c_str()) == 0;
  }
  ~TmpfsTempdir() {
    if (mounted_) std::system(("umount '" + dir_ + "'").c_str());
  }
  bool mounted() const { return mounted_; }

 private:
  std::string dir_;
  bool mounted_ = false;
};

TEST(RemoveEntryTest, TempdirOnATmpfs) {
  TestRun t;
  TmpfsTempdir tmpfs(t.Path("TMPFS"));
  if (!tmpfs.mounted()) GTEST_SKIP() << "mounting a tmpfs is not allowed here";
  t.settings.tempdir = t.Path("TMPFS") + "/";

  t.dir.Write("AREA/FILES.BBS", kOldList);
  t.lists.RemoveEntry("FOO.ZIP", t.ListPath());
  EXPECT_EQ(t.dir.Read("AREA/FILES.BBS"), "BAR.ZIP      b\r\n");
  EXPECT_TRUE(t.Names("TMPFS").empty());
  EXPECT_EQ(t.Names("AREA"), std::vector<std::string>{"FILES.BBS"});

  // The copy beside the list cannot be put in place either: the list stays
  // whole, both temporary files go.
  t.dir.Write("AREA/FILES.BBS", kOldList);
  t.host.FailNth(FaultHost::kRenameReplacing, 2, kDosAccessDenied);
  t.lists.RemoveEntry("FOO.ZIP", t.ListPath());
  EXPECT_EQ(t.dir.Read("AREA/FILES.BBS"), kOldList);
  EXPECT_TRUE(t.Names("TMPFS").empty());
  EXPECT_EQ(t.Names("AREA"), std::vector<std::string>{"FILES.BBS"});
}

TEST(AddEntryTest, NamePaddedTo13ThenTheText) {
  struct Row {
    const char* name;
    CutGraph cutgraph;
    std::string file, desc, line;
  };
  CutGraph spc;
  spc.spc = true;
  CutGraph notxt;
  notxt.notxt = true;
  const std::vector<Row> rows = {
      {"plain", {}, "FOO.ZIP", "A file", "FOO.ZIP      A file\r\n"},
      {"a 12-character name gets one space", {}, "LONGNAME.ZIP", "x", "LONGNAME.ZIP x\r\n"},
      {"a blank text stays without SPC", {}, "FOO.ZIP", "  ", "FOO.ZIP        \r\n"},
      {"SPC drops a blank text", spc, "FOO.ZIP", " \t ", "FOO.ZIP      \r\n"},
      {"NOTXT drops a text without letters", notxt, "FOO.ZIP", "1.0 -- 2", "FOO.ZIP      \r\n"},
      {"NOTXT keeps a text with a letter", notxt, "FOO.ZIP", "v1", "FOO.ZIP      v1\r\n"},
  };
  for (const Row& row : rows) {
    TestRun t;
    t.settings.cutgraph = row.cutgraph;
    t.dir.Write("AREA/FILES.BBS", "OLD.ZIP      o\r\n");
    t.lists.AddEntry(row.file, Description::Text(row.desc), t.ListPath());
    EXPECT_EQ(t.dir.Read("AREA/FILES.BBS"), "OLD.ZIP      o\r\n" + row.line) << row.name;
  }
}

TEST(AddEntryTest, MissingListIsNotCreated) {
  TestRun t;
  t.lists.AddEntry("FOO.ZIP", Description::Text("x"), t.ListPath());
  t.dir.Write("TEMP/FILE_ID.DIZ", "x\r\n");
  t.lists.AddEntry("FOO.ZIP", ReadDescriptionFile(t.host, t.Path("TEMP/FILE_ID.DIZ")),
                   t.ListPath());
  EXPECT_TRUE(t.Names("AREA").empty());
}

TEST(AddEntryFromFileTest, LongdescstrBeforeEveryLineAfterTheFirst) {
  struct Row {
    const char* name;
    std::string longdescstr, desc, added;
  };
  const std::vector<Row> rows = {
      {"three lines", k13, "one\r\ntwo\nthree\r\n",
       "FOO.ZIP      one\r\n" + k13 + "two\r\n" + k13 + "three\r\n"},
      {"a marker exactly as configured", " | ", "one\r\n\r\ntwo\r\n",
       "FOO.ZIP      one\r\n | \r\n | two\r\n"},
      {"no lines end the entry line after the name", k13, "", "FOO.ZIP      \r\n"},
  };
  for (const Row& row : rows) {
    TestRun t;
    t.settings.longdescstr = row.longdescstr;
    t.dir.Write("AREA/FILES.BBS", "");
    std::string desc = t.dir.Write("TEMP/FILE_ID.DIZ", row.desc);
    t.lists.AddEntry("FOO.ZIP", ReadDescriptionFile(t.host, desc), t.ListPath());
    EXPECT_EQ(t.dir.Read("AREA/FILES.BBS"), row.added) << row.name;
  }
}

TEST(AddEntryFromFileTest, MissingDescriptionFileLeavesTheListAlone) {
  TestRun t;
  t.dir.Write("AREA/FILES.BBS", "OLD.ZIP      o\r\n");
  t.lists.AddEntry("FOO.ZIP", ReadDescriptionFile(t.host, t.Path("TEMP/FILE_ID.DIZ")),
                   t.ListPath());
  EXPECT_EQ(t.dir.Read("AREA/FILES.BBS"), "OLD.ZIP      o\r\n");
}

class ReplaceFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"OLD1.ZIP", "OLD2.ZIP", "NEW.ZIP", "FILES.BAK", "FILES.DAT",
                             "FILES.IDX", "KEEP.TXT", "old3.zip"}) {
      t.dir.Write(std::string("AREA/") + name, name);
    }
    fs::create_directories(t.dir.path() / "AREA" / "SUB.ZIP");
    t.dir.Write("AREA/FILES.BBS", List());
  }
  static std::string List() {
    return "OLD1.ZIP     one\r\n" + k13 +
           "one more\r\nOLD2.ZIP     two\r\nOLD3.ZIP     three\r\n"
           "NEW.ZIP      new\r\nKEEP.TXT     keep\r\nSUB.ZIP      sub\r\n";
  }
  TestRun t;
};

TEST_F(ReplaceFilesTest, WildcardsReplaceEveryMatchButTheProtectedNames) {
  t.lists.ReplaceFiles(t.Path("AREA"), "new.zip", "*.*");
  EXPECT_EQ(t.Names("AREA"), (std::vector<std::string>{"FILES.BAK", "FILES.BBS", "FILES.DAT",
                                                       "FILES.IDX", "NEW.ZIP", "SUB.ZIP"}));
  EXPECT_EQ(t.dir.Read("AREA/FILES.BBS"), "NEW.ZIP      new\r\nSUB.ZIP      sub\r\n");
}

TEST_F(ReplaceFilesTest, QuestionMarkPattern) {
  t.lists.ReplaceFiles(t.AreaDir(), "NEW.ZIP", "OLD?.ZIP");
  EXPECT_EQ(t.Names("AREA"),
            (std::vector<std::string>{"FILES.BAK", "FILES.BBS", "FILES.DAT", "FILES.IDX",
                                      "KEEP.TXT", "NEW.ZIP", "SUB.ZIP"}));
  EXPECT_EQ(t.dir.Read("AREA/FILES.BBS"),
            "NEW.ZIP      new\r\nKEEP.TXT     keep\r\nSUB.ZIP      sub\r\n");
}

TEST_F(ReplaceFilesTest, ReadOnlyMatchStaysWhileItsEntryGoes) {
  fs::permissions(t.Path("AREA/OLD2.ZIP"),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  t.lists.ReplaceFiles(t.AreaDir(), "NEW.ZIP", "OLD2.ZIP");
  EXPECT_TRUE(t.dir.Exists("AREA/OLD2.ZIP"));
  EXPECT_EQ(t.dir.Read("AREA/FILES.BBS"),
            "OLD1.ZIP     one\r\n" + k13 +
                "one more\r\nOLD3.ZIP     three\r\n"
                "NEW.ZIP      new\r\nKEEP.TXT     keep\r\nSUB.ZIP      sub\r\n");
}

TEST_F(ReplaceFilesTest, PatternsThatReplaceNothing) {
  for (const char* pattern : {"NEW.ZIP", "new.*", "FILES.*", "../OLD1.ZIP", "AREA/OLD1.ZIP",
                              "AREA\\OLD1.ZIP", "C:OLD1.ZIP", "NONE.ZIP", "SUB.ZIP"}) {
    t.lists.ReplaceFiles(t.AreaDir(), "NEW.ZIP", pattern);
    EXPECT_EQ(t.dir.Read("AREA/FILES.BBS"), List()) << pattern;
    EXPECT_EQ(t.Names("AREA").size(), 10u) << pattern;
  }
}

}  // namespace
}  // namespace orvane
