// A retoss that ends abruptly at any changing call loses no file, and the
// next run with --retoss ends where an uninterrupted one did: the TICs of
// badfiles that can be filed are filed, those that fail again are back in
// badfiles with their files, and a TIC kept by a name clash stays.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "support/crash_run.h"
#include "support/mixed_inbound.h"
#include "support/station.h"
#include "support/tmpfs.h"

namespace orvane::testing {
namespace {

// Where badfiles lies: beside the inbound, where a move is a rename, or on
// a file system of its own, where a move back is a copy.
enum class Badfiles { kBesideTheInbound, kOnAnotherFileSystem };

// The mixed inbound, rejected to badfiles by an earlier run, and a TIC whose
// file has a namesake in the inbound.
bool MakeStation(MountedStation& mounted, Badfiles badfiles) {
  if (badfiles == Badfiles::kOnAnotherFileSystem && mounted.Mount("bad", 1024) == nullptr) {
    return false;
  }
  Station& station = mounted.station;
  station.Setup(StationConfig(), "TOOLS files/tools\nNEWS files/news\n", {"in", "temp"});
  WriteMixedInbound(station, "bad");
  station.Write("bad/CLASH.ZIP", "rejected clash");
  station.WriteDos("bad/F.TIC", "Area TOOLS\nFile CLASH.ZIP\n");
  station.Write("in/CLASH.ZIP", "the inbound's clash");
  return true;
}

std::map<std::string, std::string> Snapshot(const Station& station) {
  return station.Snapshot([](const std::string& relative) {
    return relative == "pelmark" || relative == "pelmark.log" || relative == "pelmark.LCK" ||
           relative.rfind("temp", 0) == 0;
  });
}

void CrashAtEveryChangingCall(Badfiles badfiles) {
  MountedStation reference_station;
  if (!MakeStation(reference_station, badfiles)) GTEST_SKIP() << kNoMount;
  RunResult normal = reference_station.station.Run("--retoss");
  ASSERT_EQ(normal.exit_code, 0) << normal.output;
  const std::map<std::string, std::string> expected = Snapshot(reference_station.station);
  ASSERT_EQ(expected.count("files/TOOLS/TOOLS101.ZIP"), 1u);
  ASSERT_EQ(expected.count("bad/DAMAGED.ZIP"), 1u);
  ASSERT_EQ(expected.count("bad/E.TIC"), 1u);
  ASSERT_EQ(expected.count("bad/F.TIC"), 1u);
  ASSERT_EQ(expected.at("in/CLASH.ZIP"), "the inbound's clash");

  MountedStation counted_station;
  ASSERT_TRUE(MakeStation(counted_station, badfiles));
  const int calls = CountChangingCalls(counted_station.station, "--retoss");
  ASSERT_GT(calls, 10);
  EXPECT_EQ(Snapshot(counted_station.station), expected);

  std::map<std::string, std::string> incoming = MixedIncoming();
  incoming["CLASH.ZIP"] = "rejected clash";
  int survived = 0;
  for (int k = 1; k <= calls; ++k) {
    SCOPED_TRACE("crash at changing call " + std::to_string(k));
    const int failures_before = FailedParts();
    MountedStation mounted;
    ASSERT_TRUE(MakeStation(mounted, badfiles));
    Station& station = mounted.station;
    RunResult crashed =
        RunCrashBuild(station, {"ORVANE_CRASH_AT=" + std::to_string(k)}, "--retoss");
    ASSERT_EQ(crashed.exit_code, 99) << crashed.output;

    // Every file lies in one place; a copy into the inbound is whole before
    // its source in badfiles goes, so a crash between the two leaves both.
    const std::map<std::string, std::string> after = Snapshot(station);
    for (const auto& [name, content] : incoming) {
      const int places = PlacesOf(after, content);
      if (badfiles == Badfiles::kOnAnotherFileSystem) {
        EXPECT_THAT(places, ::testing::AllOf(::testing::Ge(1), ::testing::Le(2))) << name;
      } else {
        EXPECT_EQ(places, 1) << name;
      }
    }

    RunResult next = station.Run("--retoss");
    ASSERT_EQ(next.exit_code, 0) << next.output;
    EXPECT_EQ(Snapshot(station), expected);
    if (FailedParts() == failures_before) ++survived;
  }
  EXPECT_EQ(survived, calls);
  std::printf("crash points tried: %d, survived: %d\n", calls, survived);
}

TEST(RetossCrashTest, EveryChangingCallOfARetossCanBeTheLast) {
  CrashAtEveryChangingCall(Badfiles::kBesideTheInbound);
}

TEST(RetossCrashTest, EveryChangingCallOfARetossFromAnotherFileSystemCanBeTheLast) {
  CrashAtEveryChangingCall(Badfiles::kOnAnotherFileSystem);
}

}  // namespace
}  // namespace orvane::testing
