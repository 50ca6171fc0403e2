#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "areas/area_files.h"
#include "areas/area_test_run.h"

namespace orvane {
namespace {

using testing::AreaTestRun;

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
  std::string long_dir = "/" + std::string(100, 'L') + "/";
  t.run.areas.AddArea("NODES", "/NODES/", false);
  t.run.areas.AddArea("DEEP", long_dir, false);
  EXPECT_EQ(FindOrCreateArea(t.run, "NODES"), "/NODES/");
  EXPECT_EQ(FindOrCreateArea(t.run, "DEEP"), long_dir.substr(0, 79));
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
  EXPECT_EQ(t.log, (std::vector<std::string>{"# Not found, autocreating..."}));
  // Met again in the same run, it is known.
  EXPECT_EQ(FindOrCreateArea(t.run, "FIDO.NODE.DIFFS"), filebase + "FIDONODE.DIF");
  EXPECT_EQ(t.run.stats.new_areas, 1);
  EXPECT_EQ(t.TakeConsole(), "");

  // Tags equal but for periods share one directory and stay two areas.
  EXPECT_EQ(FindOrCreateArea(t.run, "FIDONODE.DIFFS"), filebase + "FIDONODE.DIF");
  EXPECT_EQ(t.run.stats.new_areas, 2);
  ASSERT_EQ(t.run.areas.records().size(), 2u);
  for (const AreaRecord& r : t.run.areas.records()) {
    EXPECT_TRUE(r.is_new) << r.tag;
    EXPECT_EQ(r.directory, filebase + "FIDONODE.DIF");
  }
}

TEST(FindOrCreateAreaTest, NewDirectoryIsCutTo79) {
  AreaTestRun t;
  t.run.settings.filebase = "/" + std::string(70, 'F') + "/";
  std::string dir = FindOrCreateArea(t.run, "NEWFILES.LONG");
  EXPECT_EQ(dir, t.run.settings.filebase + "NEWFILE");
  EXPECT_EQ(dir.size(), 79u);
  EXPECT_EQ(t.run.areas.records()[0].directory, dir);
}

AreaTable NewAreasTable() {
  AreaTable table;
  table.AddArea("OLD", "/OLD/", false);
  table.AddArea("NEWFILES", "C:\\FILEBASE\\NEWFILES", true);
  table.AddArea("EXACTLY.TWENTY.CHARS", "/HOME/FIDO/FILES/EXACTLY.TWE/", true);
  table.AddArea("LONGER.THAN.TWENTY.CHARS", "/FILES/FIDO-NET.2X/", true);
  table.AddArea("BARE", "", true);
  return table;
}

const std::string kNewLines =
    "BARE                \r\n"
    "EXACTLY.TWENTY.CHARS /Home/Fido/Files/Exactly.Twe/\r\n"
    "LONGER.THAN.TWENTY.CHARS /Files/Fido-Net.2X/\r\n"
    "NEWFILES            C:\\Filebase\\Newfiles\r\n";

TEST(SaveNewAreasTest, AppendsNewAreasInTagOrder) {
  AreaTestRun t;
  std::string path = t.dir.Write("AREAS.CFG", "OLD /old/\r\n");
  ASSERT_TRUE(SaveNewAreas(t.host, NewAreasTable(), path));
  EXPECT_EQ(t.dir.Read("AREAS.CFG"), "OLD /old/\r\n" + kNewLines);

  // What is written reads back as the same areas.
  AreaTable reread;
  ASSERT_TRUE(ReadAreasCfg(t.host, reread, path));
  ASSERT_EQ(reread.records().size(), 5u);
  EXPECT_EQ(reread.records()[4], (AreaRecord{"OLD", "/OLD/", false}));
  EXPECT_EQ(reread.records()[3], (AreaRecord{"NEWFILES", "C:\\FILEBASE\\NEWFILES", false}));
  EXPECT_EQ(reread.records()[0], (AreaRecord{"BARE", "", false}));
}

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
  EXPECT_FALSE(SaveNewAreas(t.host, old_only, t.Path("AREAS.CFG")));
  EXPECT_FALSE(t.dir.Exists("AREAS.CFG"));
  EXPECT_TRUE(SaveNewAreas(t.host, NewAreasTable(), t.Path("AREAS.CFG")));
  EXPECT_EQ(t.dir.Read("AREAS.CFG"), kNewLines);
}

}  // namespace
}  // namespace orvane
