// --check: everything a run would read is read, and every problem is shown
// with the file and line it comes from; nothing of the station is created,
// written, moved or deleted, down to the time stamps.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/station.h"
#include "support/tic_builder.h"

namespace orvane::testing {
namespace {

namespace fs = std::filesystem;

const std::string kBanner = "\n<<< Orvane v1.4 >>>\n\n";

// Every entry below the station: its kind, size, content and stamp, links
// as links.
std::map<std::string, std::string> FullSnapshot(const Station& station) {
  std::map<std::string, std::string> entries;
  const fs::path root = station.Path();
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    struct stat info {};
    if (lstat(entry.path().c_str(), &info) != 0) continue;
    std::string facts = std::to_string(info.st_mode) + " " + std::to_string(info.st_size) + " " +
                        std::to_string(info.st_mtim.tv_sec) + "." +
                        std::to_string(info.st_mtim.tv_nsec);
    if (S_ISREG(info.st_mode)) facts += " " + ReadWholeFile(entry.path());
    if (S_ISLNK(info.st_mode)) facts += " -> " + fs::read_symlink(entry.path()).string();
    entries[entry.path().lexically_relative(root).string()] = facts;
  }
  return entries;
}

// A station as a sysop's first day leaves it: a problem of every kind.
void MakeTroubledStation(Station& station) {
  station.Write("pelmark.cfg",
                "\xEF\xBB\xBF; the station\r\n"
                "inbound   inbound\r\n"
                "filebase  files\r\n"
                "badfiles  bad/of/mine\r\n"
                "tempdir   temp\r\n"
                "logname   nolog/pelmark.log\r\n"
                "chekcrc   yes\r\n"
                "checkcrc  enabled\r\n"
                "extractdiz yes\r\n"
                "announce  yes\r\n"
                "msgtxtfile nodir/announce.txt\r\n"
                "address   2:5020/2\r\n"
                "pktdir    pkt/in\r\n"
                "announcearea NEWFILES\r\n"
                "outbound  outb\r\n"
                "hatch     hatch\r\n"
                "INCLUDE   link.cfg\r\n"
                "link      5020/1 TICPW\r\n"
                "link      2:5020/3\r\n"
                "forward   TOOLS 2:5020/3\r\n"
                "inbound   elsewhere\r\n");
  station.WriteDos("links.cfg", "link 2:5020/1 TICPW\n");
  station.WriteDos("AREAS.CFG", "TOOLS files/tools\nEMPTY\n");
  station.WriteDos("PACKERS.CFG",
                   "name ZIP.DOS\nident 0,504b0304\nextension ZIP\nadd\n"
                   "extract no-such-unzipper -o %a %f -d %p\nview\n"
                   "name ARJ.DOS\nident 0,60ea\nextension ARJ\nadd\nextract sh -c true\nview\n"
                   "export ZIP,ARJ\n");
  // A file where the bad-files directory would have to be made.
  station.Write("bad", "a file in the way");
  // A file where the outbound is named.
  station.Write("outb", "another");
  fs::create_symlink("pelmark.cfg", station.Path("link-to-cfg"));
  station.Write("inbound/A.TXT", "a");
  station.WriteDos("inbound/A.TIC", "Area TOOLS\nFile A.TXT\n");
}

TEST(CheckModeTest, ATroubledStationGetsEveryProblemAndStaysAsItWas) {
  Station station;
  MakeTroubledStation(station);
  const auto before = FullSnapshot(station);
  const std::string cfg = station.Path("pelmark.cfg");
  auto at = [&](int line) { return " (" + cfg + " line " + std::to_string(line) + ")"; };
  for (const char* args : {"--check", "--check /BC /BP", "-q --check"}) {
    SCOPED_TRACE(args);
    RunResult run = station.Run(args);
    EXPECT_EQ(run.exit_code, 1);
    const std::vector<std::string> problems = {
        "Warning: unknown keyword chekcrc, ignored" + at(7),
        "Warning: checkcrc enabled is taken as off (on is 1, on or yes)" + at(8),
        "Warning: can not open INCLUDE file link.cfg, skipped" + at(17),
        "Error: link 5020/1 is no node address" + at(18),
        "Warning: inbound given again (first at " + cfg + " line 2), this line is ignored" + at(21),
        "Note: Setting filebase: directory " + station.Path("files/") +
            " is missing; the run "
            "makes it",
        "Error: Setting badfiles: directory " + station.Path("bad/of/mine/") +
            " can not be made or used: " + station.Path("bad") + " is a file",
        "Note: Setting tempdir: directory " + station.Path("temp/") +
            " is missing; the run "
            "makes it",
        "Note: Setting hatch: directory " + station.Path("hatch/") +
            " is missing; the run "
            "makes it",
        "Error: Setting outbound: directory " + station.Path("outb/") +
            " can not be made or used: " + station.Path("outb") + " is a file",
        "Note: Setting pktdir: directory " + station.Path("pkt/in/") +
            " is missing; the run "
            "makes it",
        "Error: Setting logname: can not write nolog/pelmark.log: directory " +
            station.Path("nolog") + " is missing",
        "Error: Setting msgtxtfile: can not write nodir/announce.txt: directory " +
            station.Path("nodir") + " is missing",
        "Warning: no directory for area EMPTY (" + station.Path("AREAS.CFG") + " line 2)",
        "Warning: archiver no-such-unzipper of ZIP.DOS is not found on PATH (" +
            station.Path("PACKERS.CFG") + " line 5)",
    };
    // Quiet, the banner goes; the count stays with the problems it counts.
    std::string expected = std::string(args).find("-q") == 0 ? "" : kBanner;
    for (const std::string& problem : problems) expected += problem + "\n";
    expected += "Checked: 5 errors, 6 warnings, 4 notes\n";
    EXPECT_EQ(run.output, expected);
    EXPECT_EQ(FullSnapshot(station), before);
  }
}

TEST(CheckModeTest, ASoundStationPassesAndStaysAsItWas) {
  Station station;
  station.WriteDos("pelmark.cfg",
                   "inbound in\nfilebase files\nbadfiles bad\ntempdir temp\n"
                   "logname pelmark.log\nannounce yes\nlink 2:5020/1 Secret\n");
  station.WriteDos("AREAS.CFG", "TOOLS files/tools\n");
  for (const char* dir : {"in", "files/tools", "bad", "temp"}) {
    fs::create_directories(station.Path(dir));
  }
  station.Write("in/A.TXT", "a");
  station.WriteDos("in/A.TIC", "Area TOOLS\nFile A.TXT\nFrom 2:5020/1\nPw Secret\n");
  station.WriteDos("pelmark.log", "+ 01 Jan 00:00:00 ORVAN Begin, Orvane v1.4\n");
  const auto before = FullSnapshot(station);
  RunResult run = station.Run("--check");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(run.output, kBanner + "Checked: 0 errors, 0 warnings, 0 notes\n");
  EXPECT_EQ(FullSnapshot(station), before);

  // Warnings and notes alone pass as well.
  fs::remove_all(station.Path("temp"));
  station.WriteDos("pelmark.cfg",
                   "inbound in\nfilebase files\nbadfiles bad\ntempdir temp\n"
                   "logname pelmark.log\nannounce yes\n");
  const auto warned_before = FullSnapshot(station);
  RunResult warned = station.Run("--check");
  EXPECT_EQ(warned.exit_code, 0) << warned.output;
  EXPECT_EQ(warned.output, kBanner +
                               "Warning: no links configured, senders are not checked\n"
                               "Note: Setting tempdir: directory " +
                               station.Path("temp/") +
                               " is missing; the run makes it\n"
                               "Checked: 0 errors, 1 warning, 1 note\n");
  EXPECT_EQ(FullSnapshot(station), warned_before);

  // The downlinks' own subscriptions are read as a run reads them, and a
  // rewrite a killed run left beside them stays.
  station.WriteDos("pelmark.cfg",
                   "inbound in\nfilebase files\nbadfiles bad\ntempdir temp\nlink 2:5020/3\n"
                   "address 2:5020/2\noutbound outb\n");
  fs::create_directories(station.Path("temp"));
  fs::create_directories(station.Path("outb"));
  station.WriteDos("FORWARDS.CFG", "forward NODELIST 2:5020/3 2:5020/9\n");
  station.WriteDos("FORWARDS.CF$", "forward NODELIST 2:5020/3\n");
  const auto subscribed_before = FullSnapshot(station);
  RunResult subscribed = station.Run("--check");
  EXPECT_EQ(subscribed.exit_code, 0) << subscribed.output;
  EXPECT_EQ(subscribed.output,
            kBanner +
                "Warning: FORWARDS.CFG names 2:5020/9, which is not a link: not forwarded to\n"
                "Checked: 0 errors, 1 warning, 0 notes\n");
  EXPECT_EQ(FullSnapshot(station), subscribed_before);
  station.WriteDos("FORWARDS.CFG", "forward NODELIST 2:5020/3\nsubscribe TOOLS 2:5020/3\n");
  const auto refused_before = FullSnapshot(station);
  RunResult refused = station.Run("--check");
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.output, kBanner + "Error: unknown keyword subscribe (" +
                                station.Path("FORWARDS.CFG") +
                                " line 2)\nChecked: 1 error, 0 warnings, 0 notes\n");
  EXPECT_EQ(FullSnapshot(station), refused_before);
  fs::remove(station.Path("FORWARDS.CFG"));
  fs::remove(station.Path("FORWARDS.CF$"));

  // Nothing to read at all.
  fs::remove(station.Path("pelmark.cfg"));
  RunResult none = station.Run("--check");
  EXPECT_EQ(none.exit_code, 1);
  EXPECT_EQ(none.output, kBanner + "Error: Can not open file " + station.Path("pelmark.CFG") +
                             "\nChecked: 1 error, 0 warnings, 0 notes\n");
}

// Definitions whose lines do not pair up load no archiver at all: every
// run then files archives without their FILE_ID.DIZ, without a word. The
// check says so.
TEST(CheckModeTest, PackerDefinitionsThatLoadNoArchiverAreNamed) {
  Station station;
  station.WriteDos("pelmark.cfg",
                   "inbound in\nfilebase files\ntempdir temp\nlink 2:5020/1\nextractdiz yes\n");
  for (const char* dir : {"in", "files", "temp"}) fs::create_directories(station.Path(dir));
  // The second definition lacks its view line.
  station.WriteDos("PACKERS.CFG",
                   "name ZIP.DOS\nident 0,504b0304\nextension ZIP\nadd\nextract sh -c true\nview\n"
                   "name ARJ.DOS\nident 0,60ea\nextension ARJ\nadd\nextract sh -c true\n"
                   "export ZIP,ARJ\n");
  const auto before = FullSnapshot(station);
  RunResult run = station.Run("--check");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(run.output, kBanner + "Warning: " + station.Path("PACKERS.CFG") +
                            " does not give every definition one line each of name, ident, "
                            "extension, add, extract and view: no archiver is loaded\n"
                            "Checked: 0 errors, 1 warning, 0 notes\n");
  EXPECT_EQ(FullSnapshot(station), before);
  station.WriteDos("PACKERS.CFG",
                   "name ZIP.DOS\nident 0,504b0304\nextension ZIP\nadd\nextract sh -c true\nview\n"
                   "export ZIP\n");
  EXPECT_EQ(station.Run("--check").output, kBanner + "Checked: 0 errors, 0 warnings, 0 notes\n");
}

// A netmail area the robot cannot read is named as each run names it: the
// run makes none, and answers no request without it.
TEST(CheckModeTest, ANetmailAreaThatIsNotThereIsNamed) {
  Station station;
  station.WriteDos("pelmark.cfg",
                   "inbound in\nfilebase files\ntempdir temp\nlink 2:5020/3 Pw\n"
                   "address 2:5020/2\noutbound outb\nnetmaildir netmail\n");
  for (const char* dir : {"in", "files", "temp", "outb"}) fs::create_directories(station.Path(dir));
  const struct {
    const char* name;
    bool file_in_the_way;
    std::string warning;
  } cases[] = {
      {"missing", false,
       "Warning: Setting netmaildir: directory " + station.Path("netmail/") +
           " is missing; no filefix request is answered\n"},
      {"a file", true,
       "Warning: Setting netmaildir: directory " + station.Path("netmail/") + " can not be used: " +
           station.Path("netmail") + " is a file; no filefix request is answered\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.file_in_the_way) station.Write("netmail", "no directory");
    const auto before = FullSnapshot(station);
    RunResult run = station.Run("--check");
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.output, kBanner + c.warning + "Checked: 0 errors, 1 warning, 0 notes\n");
    EXPECT_EQ(FullSnapshot(station), before);
  }
  fs::remove(station.Path("netmail"));
  fs::create_directories(station.Path("netmail"));
  RunResult there = station.Run("--check");
  EXPECT_EQ(there.output, kBanner + "Checked: 0 errors, 0 warnings, 0 notes\n");
}

}  // namespace
}  // namespace orvane::testing
