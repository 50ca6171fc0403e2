#include "lists/all_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_run.h"
#include "util/format.h"

namespace orvane {
namespace {

using testing::TestRun;

// The dates below are those of the zone UTC.
class UtcZone {
 public:
  UtcZone() {
    const char* old = std::getenv("TZ");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TZ", "UTC0", 1);
    tzset();
  }
  ~UtcZone() {
    if (had_) {
      setenv("TZ", old_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};

TEST(AllFilesTest, EachAreaWithItsDirectoryAndTheEntriesOfItsList) {
  UtcZone utc;
  TestRun t;
  t.dir.Write("nodes/a.zip", "aaa");
  t.dir.Write("nodes/B.ZIP", "bbbbb");
  t.dir.Write("nodes/UNLISTED.TXT", "uu");
  t.dir.Write("nodes/.orvane-move.$$$", "on its way");
  t.dir.Write("nodes/FILES.BAK", "old list");
  std::filesystem::create_directories(t.dir.path() / "nodes" / "SUB");
  t.dir.Write("nodes/files.bbs",
              "A.ZIP        The first\r\n             and more\r\nB.ZIP        Second\r\n"
              "GONE.ZIP     Not there\r\nSUB          A directory\r\n");
  ASSERT_EQ(t.host.SetStamp(t.Path("nodes/a.zip"), {944352189, 0}), kDosOk);   // 1999-12-05
  ASSERT_EQ(t.host.SetStamp(t.Path("nodes/B.ZIP"), {1706745599, 5}), kDosOk);  // 2024-01-31
  // Directories as AREAS.CFG gives them, upper case.
  const std::vector<AreaRecord> records = {{"NODES", t.Path("NODES"), false},
                                           {"NODIR", "", false},
                                           {"GONE", t.Path("MISSING/DIR"), false}};
  const std::vector<ListedArea> areas = GatherAllFiles(t.host, records, std::string(13, ' '));
  ASSERT_EQ(areas.size(), 3u);
  const ListedArea& nodes = areas[0];
  EXPECT_EQ(nodes.tag, "NODES");
  EXPECT_EQ(nodes.file_count, 3);
  EXPECT_EQ(nodes.total_size, 10);
  EXPECT_EQ(AreaSummary(nodes), "3 files, 10 bytes");
  ASSERT_EQ(nodes.files.size(), 4u);
  struct Expected {
    const char* name;
    bool present;
    int64_t size;
    const char* date;
    std::vector<std::string> description;
  } expected[] = {
      {"A.ZIP", true, 3, "1999-12-05", {"The first", "and more"}},
      {"B.ZIP", true, 5, "2024-01-31", {"Second"}},
      {"GONE.ZIP", false, 0, "", {"Not there"}},
      {"SUB", false, 0, "", {"A directory"}},
  };
  for (std::size_t i = 0; i < 4; ++i) {
    const ListedFile& file = nodes.files[i];
    SCOPED_TRACE(file.name);
    EXPECT_EQ(file.name, expected[i].name);
    EXPECT_EQ(file.present, expected[i].present);
    EXPECT_EQ(file.size, expected[i].size);
    if (file.present) {
      EXPECT_EQ(IsoDateText(file.date), expected[i].date);
    }
    EXPECT_EQ(file.description, expected[i].description);
  }
  for (std::size_t i = 1; i < 3; ++i) {
    EXPECT_EQ(areas[i].file_count, 0) << areas[i].tag;
    EXPECT_TRUE(areas[i].files.empty()) << areas[i].tag;
  }
  EXPECT_EQ(ListedFileCount(areas), 4);
  EXPECT_EQ(AllFilesCounts(areas), "4 files in 3 areas");
  EXPECT_EQ(AllFilesCounts({areas[0]}), "4 files in 1 area");
}

}  // namespace
}  // namespace orvane
