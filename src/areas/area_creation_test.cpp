#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "areas/area_creation.h"
#include "areas/area_files.h"
#include "support/test_run.h"
#include "util/files.h"
#include "util/text.h"

namespace orvane {
namespace {

using testing::TestRun;

// Periods are dropped from the tag first, then the rest is split 8.3: FIDO.NODE.DIFFS becomes
// FIDONODEDIFFS, eight characters go before the new period, three after it, and the last two are
// lost. A tag of periods alone gives an empty name, which callers have to expect.
TEST(AreaDirNameTest, Names) {
  const struct {
    const char* tag;
    const char* name;
  } cases[] = {
      {"FIDO.NODE.DIFFS", "FIDONODE.DIF"},
      {"NODES", "NODES"},
      {"ABCDEFGH", "ABCDEFGH"},
      {"ABCDEFGHI", "ABCDEFGH.I"},
      {"12345678901234", "12345678.901"},
      {"A.B.C", "ABC"},
      {"....", ""},
      {"", ""},
      {"FIDO_NET-X+", "FIDO_NET.-X+"},
  };
  for (const auto& c : cases) EXPECT_EQ(AreaDirName(c.tag), c.name) << c.tag;
}

// A tag already in the table comes back with its directory as stored, here 102 characters uncut,
// and leaves no trace in the count, the console or the log.
TEST(FindOrCreateAreaTest, KnownAreaIsQuiet) {
  TestRun t;
  std::string long_dir = "/" + std::string(100, 'L') + "/";
  t.areas.AddArea("NODES", "/NODES/", AreaOrigin::kListed);
  t.areas.AddArea("DEEP", long_dir, AreaOrigin::kListed);
  EXPECT_EQ(FindOrCreateArea(t.host, t.reporter, t.stats, t.areas, t.AreaPlace(), "NODES"),
            "/NODES/");
  EXPECT_EQ(FindOrCreateArea(t.host, t.reporter, t.stats, t.areas, t.AreaPlace(), "DEEP"),
            long_dir);
  EXPECT_EQ(t.stats.new_areas, 0);
  EXPECT_EQ(t.TakeConsole(), "");
  EXPECT_TRUE(t.log.empty());
}

// The table holds the directory as AREAS.CFG gives it back to the next run,
// in upper case.
TEST(FindOrCreateAreaTest, UnknownAreaIsCreatedUnderFilebase) {
  TestRun t;
  const std::string filebase = UpCaseCopy(t.settings.filebase);
  EXPECT_EQ(
      FindOrCreateArea(t.host, t.reporter, t.stats, t.areas, t.AreaPlace(), "FIDO.NODE.DIFFS"),
      filebase + "FIDONODE.DIF");
  EXPECT_EQ(t.stats.new_areas, 1);
  EXPECT_EQ(t.TakeConsole(), "Not found, autocreating...\n");
  EXPECT_EQ(t.log, (std::vector<std::string>{"# Not found, autocreating..."}));
  // Met again in the same run, it is known.
  EXPECT_EQ(
      FindOrCreateArea(t.host, t.reporter, t.stats, t.areas, t.AreaPlace(), "FIDO.NODE.DIFFS"),
      filebase + "FIDONODE.DIF");
  EXPECT_EQ(t.stats.new_areas, 1);
  EXPECT_EQ(t.TakeConsole(), "");

  // Tags equal but for periods share one directory and stay two areas.
  EXPECT_EQ(FindOrCreateArea(t.host, t.reporter, t.stats, t.areas, t.AreaPlace(), "FIDONODE.DIFFS"),
            filebase + "FIDONODE.DIF");
  EXPECT_EQ(t.stats.new_areas, 2);
  ASSERT_EQ(t.areas.records().size(), 2u);
  for (const AreaRecord& r : t.areas.records()) {
    EXPECT_TRUE(r.is_new) << r.tag;
    EXPECT_EQ(r.directory, filebase + "FIDONODE.DIF");
  }
}

TEST(FindOrCreateAreaTest, NewDirectoryIsWholeAndMadeBeforeItsLine) {
  TestRun t;
  t.dir.Write("AREAS.CFG", "");
  // 70 characters under the scratch directory: no 79-character cut.
  const std::string base = t.dir.path().string() + "/";
  t.settings.filebase = base + std::string(70 - base.size(), 'f') + "/";
  std::string dir =
      FindOrCreateArea(t.host, t.reporter, t.stats, t.areas, t.AreaPlace(), "NEWFILES.LONG");
  const std::string spelled = t.settings.filebase + "NEWFILES.LON";
  EXPECT_EQ(dir, UpCaseCopy(spelled));
  EXPECT_EQ(t.areas.records()[0].directory, dir);
  // Made, and named in its line, as the file base is spelled.
  EXPECT_TRUE(std::filesystem::is_directory(spelled));
  EXPECT_EQ(t.dir.Read("AREAS.CFG"), "NEWFILES.LONG       " + spelled + "\r\n");
}

TEST(FindOrCreateAreaTest, NoAreaWhoseDirectoryTheHostCannotTake) {
  TestRun t;
  t.dir.Write("AREAS.CFG", "");
  t.settings.filebase = "/" + std::string(245, 'f') + "/";
  // 247 + 8 characters, and the separator would make 256.
  EXPECT_EQ(FindOrCreateArea(t.host, t.reporter, t.stats, t.areas, t.AreaPlace(), "NEWFILES"),
            t.settings.filebase + "NEWFILES");
  EXPECT_EQ(t.stats.new_areas, 0);
  EXPECT_TRUE(t.areas.records().empty());
  EXPECT_EQ(t.TakeConsole(), "");
  EXPECT_EQ(t.dir.Read("AREAS.CFG"), "");
  // One character less is made.
  EXPECT_EQ(FindOrCreateArea(t.host, t.reporter, t.stats, t.areas, t.AreaPlace(), "NEWFILE"),
            UpCaseCopy(t.settings.filebase + "NEWFILE"));
  EXPECT_EQ(t.stats.new_areas, 1);
}

// A table with one listed area and four created ones, added out of order because AddArea sorts
// them. The tags lie below, at and above the 20-column width, and one area has no directory. OLD
// is listed, so it must not turn up among the written lines.
AreaTable NewAreasTable() {
  AreaTable table;
  table.AddArea("OLD", "/OLD/", AreaOrigin::kListed);
  table.AddArea("NEWFILES", "C:\\FILEBASE\\NEWFILES", AreaOrigin::kCreated);
  table.AddArea("EXACTLY.TWENTY.CHARS", "/ORVANE-NONE/FIDO/FILES/EXACTLY.TWE/",
                AreaOrigin::kCreated);
  table.AddArea("LONGER.THAN.TWENTY.CHARS", "/FILES/FIDO-NET.2X/", AreaOrigin::kCreated);
  table.AddArea("BARE", "", AreaOrigin::kCreated);
  return table;
}

// Directories that are not on disk are written as they stand.
const std::string kNewLines =
    "BARE                \r\n"
    "EXACTLY.TWENTY.CHARS /ORVANE-NONE/FIDO/FILES/EXACTLY.TWE/\r\n"
    "LONGER.THAN.TWENTY.CHARS /FILES/FIDO-NET.2X/\r\n"
    "NEWFILES            C:\\FILEBASE\\NEWFILES\r\n";

// Existing text stays byte for byte, its lower case included, and the new lines follow in the
// table's order, not in the order the areas were added.
TEST(SaveNewAreasTest, AppendsNewAreasInTagOrder) {
  TestRun t;
  std::string path = t.dir.Write("AREAS.CFG", "OLD /old/\r\n");
  ASSERT_TRUE(SaveNewAreas(t.host, NewAreasTable(), path));
  EXPECT_EQ(t.dir.Read("AREAS.CFG"), "OLD /old/\r\n" + kNewLines);

  // What is written reads back as the same areas.
  AreaTable reread;
  // The empty table takes both old and new lines. A tag of 20 characters or more still has one
  // blank after it, without which tag and directory would read back as one word.
  ASSERT_TRUE(ReadAreasCfg(t.host, reread, path));
  ASSERT_EQ(reread.records().size(), 5u);
  // OLD sorts last, and its directory is upper case because reading folds the line. The flags are
  // false throughout: an area read from the text counts as listed, even one created a moment
  // before.
  EXPECT_EQ(reread.records()[4], (AreaRecord{"OLD", "/OLD/", false}));
  EXPECT_EQ(reread.records()[3], (AreaRecord{"NEWFILES", "C:\\FILEBASE\\NEWFILES", false}));
  EXPECT_EQ(reread.records()[0], (AreaRecord{"BARE", "", false}));
}

// The file system may tell case apart while the table holds upper case, so each part of a path
// that exists is written with its spelling on disk. NEW does not exist and stays as given, while
// dots and a trailing separator are kept as they stand.
TEST(SaveNewAreasTest, DirectoriesAreNamedAsTheyAreOnDisk) {
  TestRun t;
  // Writing a file is what brings its mixed-case parent directories into being.
  t.dir.Write("Files/NodeDiff/.keep", "");
  t.dir.Write("Files/Other/.keep", "");
  std::string path = t.dir.Write("AREAS.CFG", "");
  const std::string root = t.dir.path().string();
  AreaTable table;
  table.AddArea("NODEDIFF", UpCaseCopy(root) + "/FILES/NODEDIFF", AreaOrigin::kCreated);
  table.AddArea("PARTLY", root + "/FILES/OTHER/NEW/", AreaOrigin::kCreated);
  table.AddArea("DOTS", root + "/FILES/./OTHER/../NODEDIFF", AreaOrigin::kCreated);
  ASSERT_TRUE(SaveNewAreas(t.host, table, path));
  EXPECT_EQ(t.dir.Read("AREAS.CFG"), "DOTS                " + root +
                                         "/Files/./Other/../NodeDiff\r\n"
                                         "NODEDIFF            " +
                                         root +
                                         "/Files/NodeDiff\r\n"
                                         "PARTLY              " +
                                         root + "/Files/Other/NEW/\r\n");
}

// Each case gives the file before the call and the part of it that must survive ahead of the new
// lines. A Ctrl-Z ends the text for ReadAreasCfg, so lines appended behind one would never be
// read: it goes, with all that follows it. A line end is added only where text is left open, and a
// lone LF or CR counts as one. In the last case the file has 328 bytes and the Ctrl-Z stands at
// offset 200, the very first of the final 128.
TEST(SaveNewAreasTest, NewLinesNeverRunIntoTheLastLine) {
  const struct {
    const char* name;
    std::string before;
    std::string kept;
  } cases[] = {
      {"last line without its end", "OLD /old/", "OLD /old/\r\n"},
      {"LF line end", "OLD /old/\n", "OLD /old/\n"},
      {"CR line end", "OLD /old/\r", "OLD /old/\r"},
      {"Ctrl-Z after a line end", "OLD /old/\r\n\x1A", "OLD /old/\r\n"},
      {"Ctrl-Z right after the text", "OLD /old/\x1A", "OLD /old/\r\n"},
      {"empty file", "", ""},
      {"Ctrl-Z only", "\x1A", ""},
      {"long file ending open", "X /x/\r\n" + std::string(200, 'y'),
       "X /x/\r\n" + std::string(200, 'y') + "\r\n"},
      {"Ctrl-Z first in the last 128 bytes", std::string(200, 'z') + "\x1A" + std::string(127, ' '),
       std::string(200, 'z') + "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestRun t;
    std::string path = t.dir.Write("AREAS.CFG", c.before);
    ASSERT_TRUE(SaveNewAreas(t.host, NewAreasTable(), path));
    EXPECT_EQ(t.dir.Read("AREAS.CFG"), c.kept + kNewLines);
  }
}

// Success without a write: even the missing line end is not added when there is no new area to put
// after it.
TEST(SaveNewAreasTest, NothingNewLeavesTheFileAlone) {
  TestRun t;
  std::string path = t.dir.Write("AREAS.CFG", "OLD /old/");
  AreaTable table;
  table.AddArea("OLD", "/OLD/", AreaOrigin::kListed);
  EXPECT_TRUE(SaveNewAreas(t.host, table, path));
  EXPECT_EQ(t.dir.Read("AREAS.CFG"), "OLD /old/");
}

// A tag the reader would take back as another (a byte-order mark first,
// which the first line of a file loses; a blank) is made for its run and not
// recorded; the others are, and read back as themselves.
TEST(SaveNewAreasTest, ATagThatWouldNotReadBackGetsNoLine) {
  TestRun t;
  std::string path = t.dir.Write("AREAS.CFG", "");
  AreaTable table;
  table.AddArea("\xEF\xBB\xBF", "/FILES/BOM/", AreaOrigin::kCreated);
  table.AddArea("\xEF\xBB\xBFTAG", "/FILES/BOMTAG/", AreaOrigin::kCreated);
  table.AddArea("TWO WORDS", "/FILES/TWO/", AreaOrigin::kCreated);
  table.AddArea("TAG\xEF\xBB\xBF", "/FILES/TAGBOM/", AreaOrigin::kCreated);
  ASSERT_TRUE(SaveNewAreas(t.host, table, path));
  AreaTable reread;
  ASSERT_TRUE(ReadAreasCfg(t.host, reread, path));
  ASSERT_EQ(reread.records().size(), 1u);
  EXPECT_EQ(reread.records()[0], (AreaRecord{"TAG\xEF\xBB\xBF", "/FILES/TAGBOM/", false}));
}

// An area left unrecorded would be made anew by every later run.
TEST(SaveNewAreasTest, AMissingFileIsCreatedForNewAreasOnly) {
  TestRun t;
  AreaTable old_only;
  old_only.AddArea("OLD", "/OLD/", AreaOrigin::kListed);
  // With nothing to record, a missing file gives false and is not created, so false here does not
  // mean that an area was lost.
  EXPECT_FALSE(SaveNewAreas(t.host, old_only, t.Path("AREAS.CFG")));
  EXPECT_FALSE(t.dir.Exists("AREAS.CFG"));
  EXPECT_TRUE(SaveNewAreas(t.host, NewAreasTable(), t.Path("AREAS.CFG")));
  EXPECT_EQ(t.dir.Read("AREAS.CFG"), kNewLines);
}

}  // namespace
}  // namespace orvane
