// A hub under attack and in careless hands: what a sender writes into a TIC
// does not change where the downlinks file the file or how much each of
// them is sent, and the hatch directory, whose TICs are filed as this
// station's own, can be no directory that others write to or that the
// program fills, however it is spelled.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/scratch_dir.h"
#include "support/station.h"

namespace orvane::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

const char kBanner[] = "\n<<< Orvane v1.4 >>>\n\n";

class HubAttackTest : public ::testing::Test {
 protected:
  // A hub of the uplink 2:5020/1 with `downlinks` downlinks 2:5021/1.. of
  // the area SYSOP.TOOLS.
  void MakeHub(int downlinks) {
    std::string config =
        "address 2:5020/2\noutbound outb\nlink 2:5020/1 Secret\nforward SYSOP.TOOLS";
    std::string links;
    for (int n = 1; n <= downlinks; ++n) {
      config += " 2:5021/" + std::to_string(n);
      links += "link 2:5021/" + std::to_string(n) + " Down" + std::to_string(n) + "\n";
    }
    station_.Setup(StationConfig(config + "\n" + links),
                   "SYSOP.TOOLS files/tools\nPRIVATE files/private\n",
                   {"files/tools", "files/private"});
  }

  // The TICs the run left in ticout/ for the mailer, by their To line.
  std::vector<std::vector<std::string>> OutgoingTics() const {
    std::vector<std::vector<std::string>> tics;
    for (const auto& entry : fs::directory_iterator(station_.Path("ticout"))) {
      if (entry.path().extension() == ".tic") tics.push_back(Lines(ReadWholeFile(entry.path())));
    }
    std::sort(tics.begin(), tics.end(), [](const auto& a, const auto& b) {
      return KeywordLines(a, "To") < KeywordLines(b, "To");
    });
    return tics;
  }

  Station station_;
};

// A TIC with two Area lines is filed by the first, and each downlink is
// told that area alone: one that files by the last Area line would
// otherwise file it into PRIVATE, which this hub never sends anyone.
// Origin lines alike; and each node seen once, however often it is named.
TEST_F(HubAttackTest, DownlinksAreToldTheAreaTheFileWasFiledByAndEachSeenNodeOnce) {
  MakeHub(2);
  station_.Write("in/TOOL.ZIP", "tool");
  station_.WriteDos("in/TOOL.TIC",
                    "Area SYSOP.TOOLS\nArea PRIVATE\nOrigin 2:5020/1\nOrigin 1:1/1\n"
                    "From 2:5020/1\nFile TOOL.ZIP\nPw Secret\n"
                    "Seenby 2:5020/1\nSeenby 2:5020/1\nSeenby 2:5020/9@fidonet 2:5020/9.0\n"
                    "Seenby 2:5021/2\nSeenby not-an-address\n");
  RunResult run = station_.Run();
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(station_.Read("files/tools/TOOL.ZIP"), "tool");
  EXPECT_FALSE(station_.Exists("files/private/TOOL.ZIP"));
  // 2:5021/2 had seen it: only 2:5021/1 gets it.
  EXPECT_THAT(run.output, HasSubstr("Fwd ...... TOOL.ZIP to 2:5021/1\n"));
  EXPECT_THAT(run.output, ::testing::Not(HasSubstr("to 2:5021/2")));
  const auto tics = OutgoingTics();
  ASSERT_EQ(tics.size(), 1u);
  EXPECT_THAT(KeywordLines(tics[0], "Area"), ElementsAre("Area SYSOP.TOOLS"));
  EXPECT_THAT(KeywordLines(tics[0], "Origin"), ElementsAre("Origin 2:5020/1"));
  EXPECT_THAT(KeywordLines(tics[0], "Seenby"),
              ElementsAre("Seenby 2:5020/1", "Seenby 2:5020/9", "Seenby 2:5021/2",
                          "Seenby 2:5020/2", "Seenby 2:5021/1"));
  EXPECT_THAT(KeywordLines(tics[0], "Pw"), ElementsAre("Pw Down1"));
}

// A TIC of a megabyte, 50,000 Seenby lines of distinct nodes, sent
// on to 20 downlinks: each gets a TIC of the last 1,024 of them, this
// station and the 20, not a copy of the megabyte.
TEST_F(HubAttackTest, AMegabyteOfSeenbyLinesIsNotCopiedToEveryDownlink) {
  MakeHub(20);
  std::string tic = "Area SYSOP.TOOLS\nOrigin 2:5020/1\nFrom 2:5020/1\nFile TOOL.ZIP\nPw Secret\n";
  for (int n = 0; n < 50000; ++n) {
    tic += "Seenby 3:" + std::to_string(n / 1000 + 1000) + "/" + std::to_string(n) + "\n";
  }
  station_.Write("in/TOOL.ZIP", "tool");
  station_.WriteDos("in/TOOL.TIC", tic);
  ASSERT_GT(fs::file_size(station_.Path("in/TOOL.TIC")), 1000000u);  // under 1 MiB, read whole
  RunResult run = station_.Run();
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const auto tics = OutgoingTics();
  ASSERT_EQ(tics.size(), 20u);
  for (const auto& lines : tics) {
    const std::vector<std::string> seen = KeywordLines(lines, "Seenby");
    ASSERT_EQ(seen.size(), 1024u + 1 + 20);
    EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()).size(), seen.size());
    EXPECT_EQ(seen.front(), "Seenby 3:1048/48976");
    EXPECT_EQ(seen[1023], "Seenby 3:1049/49999");
    EXPECT_EQ(seen[1024], "Seenby 2:5020/2");
    EXPECT_EQ(seen.back(), "Seenby 2:5021/20");
  }
  std::uintmax_t total = 0;
  for (const auto& entry : fs::directory_iterator(station_.Path("ticout"))) {
    total += entry.file_size();
  }
  EXPECT_LT(total, 20u * 32 * 1024) << "20 TICs of at most 32 KiB";
}

// A flow file that someone with a hand in the outbound made a link to a
// file of the station's user: the run never appends to that file, nor
// makes the target of a link to nothing; the forward waits, said, and goes
// once the link is gone.
TEST_F(HubAttackTest, AFlowFileThatIsALinkIsNeverWrittenThrough) {
  MakeHub(1);
  fs::create_directories(station_.Path("outb"));
  const std::string flow = station_.Path("outb/139d0001.flo");
  for (const char* target : {"victim", "made"}) {
    SCOPED_TRACE(target);
    fs::remove(flow);
    station_.Write("victim", "the user's own file\n");
    fs::create_symlink(station_.Path(target), flow);
    station_.Write("in/TOOL.ZIP", "tool");
    station_.WriteDos(
        "in/TOOL.TIC",
        "Area SYSOP.TOOLS\nOrigin 2:5020/1\nFrom 2:5020/1\nFile TOOL.ZIP\nPw Secret\n");
    RunResult run = station_.Run();
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_THAT(run.output, HasSubstr("Fwd ...... TOOL.ZIP to 2:5021/1 waits: Flow file "
                                      "outb/139d0001.flo is no regular file\n"));
    EXPECT_EQ(station_.Read("victim"), "the user's own file\n");
    EXPECT_FALSE(station_.Exists("made"));
  }
  fs::remove(flow);
  RunResult run = station_.Run();
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const std::vector<std::string> lines = Lines(station_.Read("outb/139d0001.flo"));
  // Each of the two files (filed twice under one name) once.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], station_.Path("files/tools/TOOL.ZIP"));
  EXPECT_EQ(lines[2], station_.Path("files/tools/TOOL.ZIP"));
}

class HatchPlaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    station_.WriteDos("AREAS.CFG", "TOOLS files/tools\n");
    // A remote sender's TIC, which must never be taken as the sysop's.
    station_.Write("in/EVIL.ZIP", "evil");
    station_.WriteDos("in/EVIL.TIC", "Area TOOLS\nFile EVIL.ZIP\nFrom 9:9/9\n");
  }
  Station station_;
};

// Compared by what they are on disk: through a link, in another case, by
// another relative path, not yet made.
TEST_F(HatchPlaceTest, AHatchDirectoryThatIsAnotherOfTheStationsIsAStartUpError) {
  const std::string base =
      "inbound in\nfilebase files\naddress 2:5020/2\nlink 2:5020/1 Secret\nlogname pelmark.log\n";
  struct Row {
    std::string config;
    std::vector<std::string> links;  // link names made beside the station's files, to `in`
    const char* same_as;
  } rows[] = {
      {base + "hatch inbound-link\n", {"inbound-link"}, "inbound"},
      {base + "hatch ./IN/\n", {}, "inbound"},
      {base + "badfiles bad\nhatch BAD\n", {}, "badfiles"},
      {base + "badfiles in-too\nhatch in\n", {"in-too"}, "inbound"},
      {base + "tempdir scratch\nhatch Scratch/\n", {}, "tempdir"},
      {base + "hatch ticout\n", {}, "ticout/"},
      {base + "outbound outb\nhatch ./outb\n", {}, "outbound"},
      {base + "announce yes\nmsgtxtfile a.txt\npktdir pkt\nannouncearea FILES\nhatch PKT\n",
       {},
       "pktdir"},
  };
  fs::create_directories(station_.Path("in"));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.config);
    for (const std::string& link : row.links) fs::create_symlink("in", station_.Path(link));
    station_.WriteDos("pelmark.cfg", row.config);
    const std::vector<std::string> before = station_.Tree();
    for (const char* args : {"", "/BC", "/BC"}) {
      RunResult run = station_.Run(args);
      EXPECT_EQ(run.exit_code, 1);
      EXPECT_EQ(run.output, std::string(kBanner) +
                                "Error: Setting hatch names the same directory as " + row.same_as +
                                "\n");
    }
    fs::remove(station_.Path("pelmark.BIN"));
    // Nothing was made, locked or filed.
    EXPECT_EQ(station_.Tree(), before);
    EXPECT_EQ(station_.Read("in/EVIL.TIC"), Dos("Area TOOLS\nFile EVIL.ZIP\nFrom 9:9/9\n"));
    for (const std::string& link : row.links) fs::remove(station_.Path(link));
  }
}

TEST_F(HatchPlaceTest, AMissingHatchDirectoryIsMadeAndAFileIsAStartUpError) {
  station_.WriteDos("pelmark.cfg",
                    "inbound in\nfilebase files\naddress 2:5020/2\nlink 2:5020/1 Secret\n"
                    "logname pelmark.log\nhatch new/hatch\n");
  RunResult made = station_.Run();
  ASSERT_EQ(made.exit_code, 0) << made.output;
  EXPECT_TRUE(fs::is_directory(station_.Path("new/hatch")));

  fs::remove_all(station_.Path("new"));
  station_.Write("new/hatch", "a file of the sysop's");
  fs::create_symlink("nowhere", station_.Path("dead"));
  for (const char* hatch : {"new/hatch", "dead"}) {
    SCOPED_TRACE(hatch);
    station_.WriteDos("pelmark.cfg",
                      std::string("inbound in\nfilebase files\naddress 2:5020/2\n"
                                  "link 2:5020/1 Secret\nlogname pelmark.log\nhatch ") +
                          hatch + "\n");
    RunResult run = station_.Run();
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.output,
              std::string(kBanner) + "Error: Setting hatch names no directory: " + hatch + "\n");
  }
  EXPECT_EQ(station_.Read("new/hatch"), "a file of the sysop's");
  EXPECT_FALSE(station_.Exists("nowhere"));
}

}  // namespace
}  // namespace orvane::testing
