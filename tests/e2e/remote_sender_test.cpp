// What a remote sender's TIC may not do to the station, end to end: name
// the station's own directories as its area, or tie the run up with a huge
// TIC while the station lock is held.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/station.h"
#include "support/tic_builder.h"

namespace orvane::testing {
namespace {

using namespace std::string_literals;
using ::testing::HasSubstr;
using ::testing::Not;

// The areas are made in the station's own top directory, beside the
// inbound, badfiles, tempdir, the log's directory, the configuration and
// the program.
const char kTopConfig[] =
    "inbound    INBOUND\n"
    "filebase   .\n"
    "badfiles   BAD\n"
    "tempdir    TEMP\n"
    "logname    LOGS/pelmark.log\n"
    "replaces   yes\n"
    "announce   yes\n"
    "msgtxtfile announce.txt\n";

// Each tag names the station (or holds a control byte); each TIC carries a
// file and "Replaces *.*".
TEST(RemoteSenderTest, AreaTagsThatNameTheStationAreRefused) {
  Station station;
  station.Setup(kTopConfig, "SYSOP LOGS\n");
  station.WriteDos("PACKERS.CFG", "; none\n");
  for (const char* dir : {"INBOUND", "BAD", "TEMP", "LOGS"}) {
    station.Write(std::string(dir) + "/.keep", "");
  }
  station.Write("INBOUND/WAITING.ZIP", "another sender's file, its TIC still to come");
  const std::vector<std::string> tags = {
      "INBOUND", "inbound", "..", ".", "", "/", "BAD", "TEMP", "NUL\0AREA"s, "ESC\x1b[8m",
  };
  for (std::size_t i = 0; i < tags.size(); ++i) {
    const std::string n = std::to_string(i);
    station.Write("INBOUND/EVIL" + n + ".TXT", "evil " + n);
    station.WriteDos("INBOUND/EVIL" + n + ".TIC",
                     "Area " + tags[i] + "\nFile EVIL" + n + ".TXT\nReplaces *.*\n");
  }
  // A new area of its own is made as ever, and an area the sysop wrote
  // into AREAS.CFG is the sysop's choice, even where it is the log's.
  station.Write("INBOUND/GOOD.TXT", "good");
  station.WriteDos("INBOUND/GOOD.TIC", "Area NEWAREA\nFile GOOD.TXT\nDesc A good file\n");
  station.Write("INBOUND/MINE.TXT", "mine");
  station.WriteDos("INBOUND/MINE.TIC", "Area SYSOP\nFile MINE.TXT\nDesc The sysop's own\n");
  const std::vector<std::string> before = station.Tree();

  RunResult run = station.Run();
  ASSERT_EQ(run.exit_code, 0) << run.output;
  for (std::size_t i = 0; i < tags.size(); ++i) {
    const std::string n = std::to_string(i);
    std::string tag = tags[i];
    // Upper case; the console shows a control byte as '.'.
    for (char& c : tag) {
      c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
      if (static_cast<unsigned char>(c) < 32) c = '.';
    }
    SCOPED_TRACE("tag \"" + tag + "\"");
    EXPECT_THAT(run.output, HasSubstr("Tic ...... EVIL" + n + ".TIC\nArea ..... " + tag +
                                      "\nFrom .....  via \nFile ..... EVIL" + n +
                                      ".TXT\nRepl ..... *.*\nDesc ..... No description\n"
                                      "Bad area tag (" +
                                      tag + ")...\n\n"));
    EXPECT_EQ(station.Read("BAD/EVIL" + n + ".TXT"), "evil " + n);
    EXPECT_TRUE(station.Exists("BAD/EVIL" + n + ".TIC"));
  }
  EXPECT_THAT(run.output, HasSubstr("\nInbound files processed: 12\nNew areas created: 1\n"
                                    "Errors found: 10\n"));
  EXPECT_THAT(station.Read("LOGS/pelmark.log"), HasSubstr(" ORVAN Bad area tag (INBOUND)...\r\n"));

  // Nothing of the station went: neither the waiting file, nor the
  // configuration, nor the program, nor any directory.
  EXPECT_EQ(station.Read("INBOUND/WAITING.ZIP"), "another sender's file, its TIC still to come");
  EXPECT_EQ(station.Read("pelmark.cfg"), Dos(kTopConfig));
  EXPECT_EQ(station.Read("PACKERS.CFG"), Dos("; none\n"));
  EXPECT_TRUE(station.Exists("pelmark"));
  for (const std::string& path : before) {
    if (path.rfind("INBOUND/EVIL", 0) == 0 || path.rfind("INBOUND/GOOD", 0) == 0 ||
        path.rfind("INBOUND/MINE", 0) == 0) {
      continue;
    }
    EXPECT_TRUE(station.Exists(path)) << path;
  }
  EXPECT_EQ(station.Read("AREAS.CFG"), Dos("SYSOP LOGS\nNEWAREA             ./NEWAREA\n"));
  EXPECT_EQ(station.Read("NEWAREA/GOOD.TXT"), "good");
  EXPECT_EQ(station.Read("LOGS/MINE.TXT"), "mine");
  EXPECT_EQ(station.Read("LOGS/FILES.BBS"), Dos("MINE.TXT     The sysop's own\n"));
}

// A TIC over 1 MiB is damaged: it goes with its file to badfiles, read no
// further than its first MiB, and the TICs after it are filed.
TEST(RemoteSenderTest, ATicOverOneMebibyteGoesToBadfilesWithItsFile) {
  Station station;
  station.WriteDos("pelmark.cfg",
                   "inbound in\nfilebase files\nbadfiles bad\nlogname pelmark.log\n");
  station.WriteDos("AREAS.CFG", "NODES files/nodes\n");
  station.Write("files/nodes/FILES.BBS", "");
  std::string big = "Area NODES\r\nFile BIG.ZIP\r\n";
  while (big.size() <= 1024 * 1024) big += "LDesc line of the long description\r\n";
  station.Write("in/A.TIC", big);
  station.Write("in/BIG.ZIP", "big");
  station.WriteDos("in/B.TIC", "Area NODES\nFile SMALL.ZIP\nDesc Small\n");
  station.Write("in/SMALL.ZIP", "small");
  // Exactly 1 MiB is still a TIC.
  std::string edge = "Area NODES\r\nFile EDGE.ZIP\r\nDesc At the limit\r\n";
  edge += "Path " + std::string(1024 * 1024 - edge.size() - 7, 'p') + "\r\n";
  ASSERT_EQ(edge.size(), 1024u * 1024u);
  station.Write("in/C.TIC", edge);
  station.Write("in/EDGE.ZIP", "edge");

  RunResult run = station.Run();
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("Tic ...... A.TIC\nArea ..... NODES\nFrom .....  via \n"
                                    "File ..... BIG.ZIP\nTIC too large...\n\n"));
  EXPECT_THAT(run.output, Not(HasSubstr("line of the long description")));
  EXPECT_EQ(station.Read("bad/A.TIC"), big);
  EXPECT_EQ(station.Read("bad/BIG.ZIP"), "big");
  EXPECT_FALSE(station.Exists("in/A.TIC"));
  EXPECT_EQ(station.Read("files/nodes/FILES.BBS"),
            Dos("SMALL.ZIP    Small\nEDGE.ZIP     At the limit\n"));
  EXPECT_THAT(run.output, HasSubstr("\nInbound files processed: 3\nErrors found: 1\n"));
  EXPECT_THAT(station.Read("pelmark.log"), HasSubstr(" ORVAN TIC too large...\r\n"));
}

}  // namespace
}  // namespace orvane::testing
