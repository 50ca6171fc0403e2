// A run that ends abruptly at any changing call (rename, delete, write,
// create) loses no file and cuts no list, and the next run ends where an
// uninterrupted run would have.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/crash_run.h"
#include "support/mixed_inbound.h"
#include "support/station.h"
#include "support/tic_builder.h"
#include "support/tmpfs.h"

namespace orvane::testing {
namespace {

namespace fs = std::filesystem;

const char kConfig[] =
    "inbound   in\n"
    "filebase  files\n"
    "badfiles  bad\n"
    "tempdir   temp\n"
    "logname   pelmark.log\n"
    "checkcrc  yes\n"
    "replaces  yes\n"
    "announce  yes\n"
    "msgtxtfile announce.txt\n"
    "logbufsize 0\n";

const char kToolsList[] =
    "TOOLS100.ZIP The old tools\n"
    "             second line of the old tools\n"
    "KEEP.TXT     A file that stays\n"
    "NEWS.TXT     Yesterday's news\n";

void MakeStation(Station& station) {
  station.WriteDos("pelmark.cfg", kConfig);
  station.WriteDos("AREAS.CFG", "TOOLS files/tools\nNEWS files/news\n");
  station.dir().Write("temp/.keep", "");
  station.Write("files/tools/TOOLS100.ZIP", "tools release 1.00");
  station.Write("files/tools/KEEP.TXT", "keep");
  station.WriteDos("files/tools/FILES.BBS", kToolsList);
  station.Write("files/news/NEWS.TXT", "yesterday's news");
  station.WriteDos("files/news/FILES.BBS", "NEWS.TXT     Yesterday's news\n");
  WriteMixedInbound(station, "in");
}

// Where the areas lie: beside the inbound, where a move is a rename, or on a
// file system of their own, where a move is a copy.
enum class Areas { kBesideTheInbound, kOnAnotherFileSystem };

// A station, its areas mounted first where they lie elsewhere; false when
// mounting is not allowed. There tempdir lies beside the areas, so that a
// list's rewrite replaces it by a rename.
bool MakeStationAt(MountedStation& mounted, Areas areas) {
  if (areas == Areas::kOnAnotherFileSystem && mounted.Mount("files", 1024) == nullptr) {
    return false;
  }
  MakeStation(mounted.station);
  if (areas == Areas::kOnAnotherFileSystem) {
    std::string config = kConfig;
    config.replace(config.find("tempdir   temp"), 14, "tempdir   files/temp");
    mounted.station.WriteDos("pelmark.cfg", config);
    mounted.station.dir().Write("files/temp/.keep", "");
  }
  return true;
}

// What the comparison looks at: every file of the station but the program's
// own records (log, announcement, lock) and the scratch directory.
std::map<std::string, std::string> Snapshot(const Station& station) {
  std::map<std::string, std::string> files;
  const fs::path root = station.Path();
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    std::string relative = entry.path().lexically_relative(root).string();
    if (relative == "pelmark" || relative == "pelmark.log" || relative == "announce.txt" ||
        relative == "pelmark.LCK" || relative.rfind("temp", 0) == 0 ||
        relative.rfind("files/temp", 0) == 0) {
      continue;
    }
    files[relative] = entry.is_directory() ? std::string("<dir>") : ReadWholeFile(entry.path());
  }
  return files;
}

std::set<std::string> LinesOf(const std::string& text) {
  std::set<std::string> lines;
  for (const std::string& line : Lines(text)) lines.insert(line);
  return lines;
}

void CrashAtEveryChangingCall(Areas areas) {
  // The uninterrupted run, and how many changing calls it makes.
  MountedStation reference_station;
  if (!MakeStationAt(reference_station, areas)) GTEST_SKIP() << kNoMount;
  Station& reference = reference_station.station;
  RunResult normal = reference.Run();
  ASSERT_EQ(normal.exit_code, 0) << normal.output;
  const std::map<std::string, std::string> expected = Snapshot(reference);
  ASSERT_EQ(expected.count("files/tools/TOOLS101.ZIP"), 1u);
  ASSERT_EQ(expected.count("bad/DAMAGED.ZIP"), 1u);

  MountedStation counted_station;
  ASSERT_TRUE(MakeStationAt(counted_station, areas));
  Station& counted = counted_station.station;
  RunResult count = RunCrashBuild(counted, {"ORVANE_COUNT_CALLS=1"});
  ASSERT_EQ(count.exit_code, 0) << count.output;
  int calls = 0;
  ASSERT_EQ(std::sscanf(count.output.c_str(), "changing calls: %d", &calls), 1) << count.output;
  ASSERT_GT(calls, 20);
  EXPECT_EQ(Snapshot(counted), expected);

  const std::string tools_before = Dos(kToolsList);
  const std::string tools_after = expected.at("files/tools/FILES.BBS");
  const std::string news_after = expected.at("files/news/FILES.BBS");
  std::set<std::string> tools_lines = LinesOf(tools_before);
  for (const std::string& line : LinesOf(tools_after)) tools_lines.insert(line);

  int survived = 0;
  for (int k = 1; k <= calls; ++k) {
    SCOPED_TRACE("crash at changing call " + std::to_string(k));
    const int failures_before = FailedParts();
    MountedStation mounted;
    ASSERT_TRUE(MakeStationAt(mounted, areas));
    Station& station = mounted.station;
    RunResult crashed = RunCrashBuild(station, {"ORVANE_CRASH_AT=" + std::to_string(k)});
    ASSERT_EQ(crashed.exit_code, 99) << crashed.output;

    // Every incoming file lies in exactly one place. A copy into another
    // file system is whole in its place before the inbound's file goes: a
    // crash between the two leaves both, and a copy on its way is no place
    // of the file; the next run ends both.
    std::map<std::string, std::string> after = Snapshot(station);
    for (const auto& [name, content] : MixedIncoming()) {
      int places = 0;
      for (const auto& [path, data] : after) {
        bool on_its_way = fs::path(path).filename() == ".orvane-move.$$$";
        places += data == content && !on_its_way ? 1 : 0;
      }
      if (areas == Areas::kOnAnotherFileSystem) {
        EXPECT_THAT(places, ::testing::AllOf(::testing::Ge(1), ::testing::Le(2))) << name;
      } else {
        EXPECT_EQ(places, 1) << name;
      }
    }
    // Every list is whole: present, ending with its line end, made of lines
    // of its old or its new content.
    for (const char* list : {"files/tools/FILES.BBS", "files/news/FILES.BBS"}) {
      ASSERT_EQ(after.count(list), 1u) << list;
      const std::string& text = after.at(list);
      EXPECT_TRUE(text.empty() || (text.size() >= 2 && text.substr(text.size() - 2) == "\r\n"))
          << list << ": " << text;
    }
    for (const std::string& line : LinesOf(after.at("files/tools/FILES.BBS"))) {
      EXPECT_EQ(tools_lines.count(line), 1u) << "tools list line: " << line;
    }
    const std::string& news = after.at("files/news/FILES.BBS");
    std::set<std::string> news_lines = LinesOf(Dos("NEWS.TXT     Yesterday's news\n"));
    for (const std::string& line : LinesOf(news_after)) news_lines.insert(line);
    for (const std::string& line : LinesOf(news)) {
      EXPECT_EQ(news_lines.count(line), 1u) << "news list line: " << line;
    }

    // The next, normal run ends where the uninterrupted one did.
    RunResult second = station.Run();
    ASSERT_EQ(second.exit_code, 0) << second.output;
    EXPECT_EQ(Snapshot(station), expected);
    if (FailedParts() == failures_before) ++survived;
  }
  EXPECT_EQ(survived, calls);
  std::printf("crash points tried: %d, survived: %d\n", calls, survived);
}

TEST(CrashTest, EveryChangingCallOfARunCanBeTheLast) {
  CrashAtEveryChangingCall(Areas::kBesideTheInbound);
}

TEST(CrashTest, EveryChangingCallOfACopyIntoAnotherFileSystemCanBeTheLast) {
  CrashAtEveryChangingCall(Areas::kOnAnotherFileSystem);
}

}  // namespace
}  // namespace orvane::testing
