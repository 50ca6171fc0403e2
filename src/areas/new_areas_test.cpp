/*
 * Follows an unknown area tag on its way to becoming an area: AreaDirName forms the directory's
 * name, FindOrCreateArea records the area under filebase and adds its line to an existing
 * AREAS.CFG, and SaveNewAreas appends the records marked new. Each test builds its own
 * AreaTestRun, so counts, console text, log lines and files do not carry over from one to the
 * next. The save tests share NewAreasTable and kNewLines, which have to be changed together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "areas/area_files.h"
#include "areas/area_test_run.h"
#include "util/files.h"
#include "util/text.h"

namespace orvane {
namespace {

using testing::AreaTestRun;

// Periods are dropped first, then the first eight characters form the name and the next three the
// extension; the rest is lost. FIDO.NODE.DIFFS becomes FIDONODEDIFFS and then FIDONODE.DIF. Eight
// characters or fewer get no period, and a tag of periods alone leaves an empty name.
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

TEST(FindOrCreateAreaTest, KnownAreaIsQuiet) {
  AreaTestRun t;
  // 102 characters with both separators, so a directory cut to 79 on its way through the table
  // would show.
  std::string long_dir = "/" + std::string(100, 'L') + "/";
  t.run.areas.AddArea("NODES", "/NODES/", false);
  t.run.areas.AddArea("DEEP", long_dir, false);
  EXPECT_EQ(FindOrCreateArea(t.run, "NODES"), "/NODES/");
  EXPECT_EQ(FindOrCreateArea(t.run, "DEEP"), long_dir);
  EXPECT_EQ(t.run.stats.new_areas, 0);
  EXPECT_EQ(t.TakeConsole(), "");
  EXPECT_TRUE(t.log.empty());
}

TEST(FindOrCreateAreaTest, UnknownAreaIsCreatedUnderFilebase) {
  AreaTestRun t;
  const std::string filebase = t.run.settings.filebase;
  EXPECT_EQ(FindOrCreateArea(t.run, "FIDO.NODE.DIFFS"), filebase + "FIDONODE.DIF");
  EXPECT_EQ(t.run.stats.new_areas, 1);
  EXPECT_EQ(t.TakeConsole(), "Not found, autocreating...\n");
  // The log takes the same message as the console, with "# " in front and no line end.
  EXPECT_EQ(t.log, (std::vector<std::string>{"# Not found, autocreating..."}));
  // Met again in the same run, it is known.
  EXPECT_EQ(FindOrCreateArea(t.run, "FIDO.NODE.DIFFS"), filebase + "FIDONODE.DIF");
  EXPECT_EQ(t.run.stats.new_areas, 1);
  // TakeConsole emptied the collected text above, so an empty result proves that the second call
  // printed nothing.
  EXPECT_EQ(t.TakeConsole(), "");

  // Tags equal but for periods share one directory and stay two areas.
  EXPECT_EQ(FindOrCreateArea(t.run, "FIDONODE.DIFFS"), filebase + "FIDONODE.DIF");
  // The lookup goes by the whole tag and not by the directory, so a shared directory does not make
  // the second tag known.
  EXPECT_EQ(t.run.stats.new_areas, 2);
  ASSERT_EQ(t.run.areas.records().size(), 2u);
  for (const AreaRecord& r : t.run.areas.records()) {
    // SaveNewAreas picks its records by this flag, so both areas would be written.
    EXPECT_TRUE(r.is_new) << r.tag;
    EXPECT_EQ(r.directory, filebase + "FIDONODE.DIF");
  }
}

TEST(FindOrCreateAreaTest, NewDirectoryIsWholeAndMadeBeforeItsLine) {
  AreaTestRun t;
  t.dir.Write("AREAS.CFG", "");
  // 70 characters under the scratch directory: no 79-character cut.
  const std::string base = t.dir.path().string() + "/";
  // The filebase has 70 characters and a separator; with the 12 of NEWFILES.LON the directory has
  // 83, which is past 79. The scratch path must not exceed 70 characters with its separator, or
  // the unsigned subtraction wraps round.
  t.run.settings.filebase = base + std::string(70 - base.size(), 'f') + "/";
  std::string dir = FindOrCreateArea(t.run, "NEWFILES.LONG");
  EXPECT_EQ(dir, t.run.settings.filebase + "NEWFILES.LON");
  EXPECT_EQ(t.run.areas.records()[0].directory, dir);
  EXPECT_TRUE(DirExists(t.host, dir));
  // SaveNewAreas is not called here: FindOrCreateArea has written the line itself. The tag's 13
  // characters are padded with seven blanks to 20.
  EXPECT_EQ(t.dir.Read("AREAS.CFG"), "NEWFILES.LONG       " + dir + "\r\n");
}

TEST(FindOrCreateAreaTest, NoAreaWhoseDirectoryTheHostCannotTake) {
  AreaTestRun t;
  t.dir.Write("AREAS.CFG", "");
  t.run.settings.filebase = "/" + std::string(245, 'f') + "/";
  // 247 + 8 characters, and the separator would make 256.
  EXPECT_EQ(FindOrCreateArea(t.run, "NEWFILES"), t.run.settings.filebase + "NEWFILES");
  // The caller still gets the path it would have had, but no record, count, message or line comes
  // of it.
  EXPECT_EQ(t.run.stats.new_areas, 0);
  EXPECT_TRUE(t.run.areas.records().empty());
  EXPECT_EQ(t.TakeConsole(), "");
  EXPECT_EQ(t.dir.Read("AREAS.CFG"), "");
  // One character less is made.
  EXPECT_EQ(FindOrCreateArea(t.run, "NEWFILE"), t.run.settings.filebase + "NEWFILE");
  // 247 + 7 characters and the separator make 255, which is still accepted.
  EXPECT_EQ(t.run.stats.new_areas, 1);
}

// One listed area and four new ones, added out of tag order so that the order of the saved lines
// means something. The tags lie on both sides of the 20-character column: shorter ones are padded
// to it, while one of exactly 20 or more is followed by a single blank. BARE shows that an empty
// directory leaves only the padded tag.
AreaTable NewAreasTable() {
  AreaTable table;
  table.AddArea("OLD", "/OLD/", false);
  table.AddArea("NEWFILES", "C:\\FILEBASE\\NEWFILES", true);
  table.AddArea("EXACTLY.TWENTY.CHARS", "/ORVANE-NONE/FIDO/FILES/EXACTLY.TWE/", true);
  table.AddArea("LONGER.THAN.TWENTY.CHARS", "/FILES/FIDO-NET.2X/", true);
  table.AddArea("BARE", "", true);
  return table;
}

// Directories that are not on disk are written as they stand.
const std::string kNewLines =
    "BARE                \r\n"
    "EXACTLY.TWENTY.CHARS /ORVANE-NONE/FIDO/FILES/EXACTLY.TWE/\r\n"
    "LONGER.THAN.TWENTY.CHARS /FILES/FIDO-NET.2X/\r\n"
    "NEWFILES            C:\\FILEBASE\\NEWFILES\r\n";

TEST(SaveNewAreasTest, AppendsNewAreasInTagOrder) {
  AreaTestRun t;
  std::string path = t.dir.Write("AREAS.CFG", "OLD /old/\r\n");
  ASSERT_TRUE(SaveNewAreas(t.host, NewAreasTable(), path));
  EXPECT_EQ(t.dir.Read("AREAS.CFG"), "OLD /old/\r\n" + kNewLines);

  // What is written reads back as the same areas.
  AreaTable reread;
  ASSERT_TRUE(ReadAreasCfg(t.host, reread, path));
  // The listed area and the four new ones. The table keeps its records in tag order, so OLD, first
  // in the file, comes last here.
  ASSERT_EQ(reread.records().size(), 5u);
  // The file has "/old/" in lower case; reading turns it into upper case. Areas read back are no
  // longer new, so another save would not append them again.
  EXPECT_EQ(reread.records()[4], (AreaRecord{"OLD", "/OLD/", false}));
  EXPECT_EQ(reread.records()[3], (AreaRecord{"NEWFILES", "C:\\FILEBASE\\NEWFILES", false}));
  EXPECT_EQ(reread.records()[0], (AreaRecord{"BARE", "", false}));
}

// Each part of a path takes the spelling of the directory found on disk. The .keep files are there
// only to bring those directories into being.
TEST(SaveNewAreasTest, DirectoriesAreNamedAsTheyAreOnDisk) {
  AreaTestRun t;
  t.dir.Write("Files/NodeDiff/.keep", "");
  t.dir.Write("Files/Other/.keep", "");
  std::string path = t.dir.Write("AREAS.CFG", "");
  const std::string root = t.dir.path().string();
  AreaTable table;
  table.AddArea("NODEDIFF", UpCaseCopy(root) + "/FILES/NODEDIFF", true);
  // NEW does not exist, so the spelling is corrected as far as Other and the rest, with its
  // closing separator, stays as given.
  table.AddArea("PARTLY", root + "/FILES/OTHER/NEW/", true);
  // The "." and ".." parts are kept in the text, while the names around them are still looked up.
  table.AddArea("DOTS", root + "/FILES/./OTHER/../NODEDIFF", true);
  ASSERT_TRUE(SaveNewAreas(t.host, table, path));
  EXPECT_EQ(t.dir.Read("AREAS.CFG"),
            "DOTS                " + root + "/Files/./Other/../NodeDiff\r\n"
            "NODEDIFF            " + root + "/Files/NodeDiff\r\n"
            "PARTLY              " + root + "/Files/Other/NEW/\r\n");
}

TEST(SaveNewAreasTest, NewLinesNeverRunIntoTheLastLine) {
  // `before` is the file as found and `kept` what must stand ahead of the new lines. CR or LF
  // alone counts as a line end; an open last line gets CR LF, and a Ctrl-Z goes with all that
  // follows it, since lines added behind it would never be read. An empty file gets no line end.
  // In the last case the file has 200 + 1 + 127 = 328 bytes, so its last 128 start exactly at the
  // Ctrl-Z.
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
      {"long file ending open",
       "X /x/\r\n" + std::string(200, 'y'), "X /x/\r\n" + std::string(200, 'y') + "\r\n"},
      {"Ctrl-Z first in the last 128 bytes",
       std::string(200, 'z') + "\x1A" + std::string(127, ' '), std::string(200, 'z') + "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AreaTestRun t;
    std::string path = t.dir.Write("AREAS.CFG", c.before);
    ASSERT_TRUE(SaveNewAreas(t.host, NewAreasTable(), path));
    EXPECT_EQ(t.dir.Read("AREAS.CFG"), c.kept + kNewLines);
  }
}

// The open last line is not completed either: with no new area the file is not changed by a single
// byte.
TEST(SaveNewAreasTest, NothingNewLeavesTheFileAlone) {
  AreaTestRun t;
  std::string path = t.dir.Write("AREAS.CFG", "OLD /old/");
  AreaTable table;
  table.AddArea("OLD", "/OLD/", false);
  EXPECT_TRUE(SaveNewAreas(t.host, table, path));
  EXPECT_EQ(t.dir.Read("AREAS.CFG"), "OLD /old/");
}

// An area left unrecorded would be made anew by every later run.
TEST(SaveNewAreasTest, AMissingFileIsCreatedForNewAreasOnly) {
  AreaTestRun t;
  AreaTable old_only;
  old_only.AddArea("OLD", "/OLD/", false);
  // With no file and nothing to add the result is false, whereas the same table with a file
  // present gives true.
  EXPECT_FALSE(SaveNewAreas(t.host, old_only, t.Path("AREAS.CFG")));
  EXPECT_FALSE(t.dir.Exists("AREAS.CFG"));
  EXPECT_TRUE(SaveNewAreas(t.host, NewAreasTable(), t.Path("AREAS.CFG")));
  EXPECT_EQ(t.dir.Read("AREAS.CFG"), kNewLines);
}

}  // namespace
}  // namespace orvane
