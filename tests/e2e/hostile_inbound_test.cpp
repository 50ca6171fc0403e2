// What a remote node can send, or leave beside its TICs in the inbound, run
// end to end with the real program: links, pipes and devices, archive bombs,
// archives that plant descriptions, terminal escapes, long list lines, lists
// of another longdescstr, leftovers of killed runs and a console that fails.
// Each test holds the smallest station that shows the attack.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/scratch_dir.h"
#include "support/station.h"
#include "support/tic_builder.h"
#include "support/tool_check.h"

namespace orvane::testing {
namespace {

namespace fs = std::filesystem;

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string kConfig = StationConfig(
    "extractdiz  yes\n"
    "announce    yes\n"
    "msgtxtfile  announce.txt\n");

// A zip archive of the named entries, built with Debian's zip.
std::string ZipOf(const std::vector<std::pair<std::string, std::string>>& entries) {
  ScratchDir work;
  std::string names;
  for (const auto& [name, content] : entries) {
    work.Write(name, content);
    names += " " + ShellQuote(name);
  }
  std::string command = "cd " + ShellQuote(work.path().string()) + " && zip -q -9 out.zip" + names +
                        " > /dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << "zip failed";
  return work.Read("out.zip");
}

// Entries of a list: each entry line with its continuation lines, by name
// (the first word of the entry line).
std::vector<std::string> EntryNames(const std::string& list) {
  std::vector<std::string> names;
  for (const std::string& line : Lines(list)) {
    if (!line.empty() && line[0] != ' ') names.push_back(line.substr(0, line.find(' ')));
  }
  return names;
}

// True when the text holds a control byte other than CR and LF.
bool HasControlBytes(const std::string& text) {
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if ((byte < 32 && byte != '\r' && byte != '\n') || byte == 127) return true;
  }
  return false;
}

class HostileInboundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    station_.Setup(kConfig, "SAFE      files/safe\n");
    station_.Write("PACKERS.CFG",
                   ReadWholeFile(fs::path(ORVANE_SOURCE_DIR) / "examples/station/PACKERS.CFG"));
    for (const char* dir : {"in", "files/safe", "bad", "temp"}) {
      fs::create_directories(station_.dir().path() / dir);
    }
  }

  // A TIC and its file in the inbound; the CRC is the file's own.
  void Send(const std::string& tic, const std::string& file, const std::string& content,
            const std::string& more_lines = "Desc sent\n", const std::string& area = "SAFE") {
    station_.Write("in/" + file, content);
    station_.WriteDos("in/" + tic, "Area " + area + "\nFile " + file + "\nCrc " +
                                       Crc32Hex(content) + "\n" + more_lines);
  }

  // One run; stdout goes to `output_to` when given (a run still going after
  // two minutes is stopped and shows as exit code 124).
  RunResult Run(const std::string& output_to = {}) {
    fs::path out =
        station_.dir().path().parent_path() / (station_.dir().path().filename().string() + ".out");
    std::string target = output_to.empty() ? out.string() : output_to;
    std::string command = "cd " + ShellQuote(station_.Path()) + " && timeout 120 ./pelmark > " +
                          ShellQuote(target) + " 2> /dev/null < /dev/null";
    int status = std::system(command.c_str());
    RunResult result;
    if (output_to.empty()) {
      result.output = ReadWholeFile(out);
      fs::remove(out);
    }
    if (status != -1 && WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    return result;
  }

  std::vector<std::string> TempNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(station_.dir().path() / "temp")) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  Station station_;
};

// A link to a secret, a link to /dev/zero, FIFOs under a TIC's name and
// under a File name: none is taken, none blocks the run, all stay where they
// are, and the sound TIC after them is filed.
TEST_F(HostileInboundTest, LinksPipesAndDevicesInTheInboundAreNotTaken) {
  const std::string secret = station_.dir().Write("secret.txt", "the sysop's secret");
  const fs::path in = station_.dir().path() / "in";
  fs::create_symlink(secret, in / "SECRET.TXT");
  station_.WriteDos("in/A.TIC", "Area SAFE\nFile SECRET.TXT\nDesc secret\n");
  fs::create_symlink("/dev/zero", in / "ZERO.BIN");
  station_.WriteDos("in/B.TIC", "Area SAFE\nFile ZERO.BIN\nCrc 12345678\n");
  ASSERT_EQ(::mkfifo((in / "PIPE.BIN").c_str(), 0644), 0);
  station_.WriteDos("in/C.TIC", "Area SAFE\nFile PIPE.BIN\nDesc pipe\n");
  ASSERT_EQ(::mkfifo((in / "D.TIC").c_str(), 0644), 0);
  const std::string outside_tic = station_.WriteDos("elsewhere/E.TIC", "Area SAFE\nFile E.TXT\n");
  fs::create_symlink(outside_tic, in / "E.TIC");
  station_.Write("in/E.TXT", "e");
  Send("F.TIC", "SOUND.TXT", "sound");

  RunResult run = Run();
  ASSERT_EQ(run.exit_code, 0) << run.output;
  for (const char* tic : {"A.TIC", "B.TIC", "C.TIC"}) {
    EXPECT_THAT(run.output, HasSubstr(std::string("Tic ...... ") + tic)) << tic;
    EXPECT_TRUE(station_.Exists(std::string("bad/") + tic)) << tic;
  }
  EXPECT_EQ(std::string(run.output).find("Tic ...... D.TIC"), std::string::npos);
  EXPECT_EQ(std::string(run.output).find("Tic ...... E.TIC"), std::string::npos);
  const std::vector<std::string> lines = Lines(run.output);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "File not found..."), 3);
  EXPECT_THAT(run.output, HasSubstr("Inbound files processed: 4"));

  // Everything that is no regular file is left as it was.
  EXPECT_TRUE(fs::is_symlink(in / "SECRET.TXT"));
  EXPECT_TRUE(fs::is_symlink(in / "ZERO.BIN"));
  EXPECT_TRUE(fs::is_fifo(in / "PIPE.BIN"));
  EXPECT_TRUE(fs::is_fifo(in / "D.TIC"));
  EXPECT_TRUE(fs::is_symlink(in / "E.TIC"));
  EXPECT_EQ(station_.Read("in/E.TXT"), "e");
  EXPECT_EQ(station_.Read("secret.txt"), "the sysop's secret");
  EXPECT_FALSE(fs::exists(fs::symlink_status(station_.dir().path() / "files/safe/SECRET.TXT")));
  EXPECT_EQ(station_.Read("files/safe/SOUND.TXT"), "sound");
  EXPECT_THAT(EntryNames(station_.Read("files/safe/FILES.BBS")), ElementsAre("SOUND.TXT"));
}

// A 1 KB zip whose FILE_ID.DIZ unpacks to 8 MiB: the archiver stops at
// 1 MiB, 64 KiB are taken, the list, the announcement and the console stay
// small, and the TIC after the bomb is filed as usual.
TEST_F(HostileInboundTest, AnArchiveBombIsCutAndTheNextTicIsFiled) {
  ORVANE_REQUIRE_TOOL("zip");
  ORVANE_REQUIRE_TOOL("unzip");
  std::string line = "this line repeats until the disk is full\r\n";
  std::string bomb_text;
  while (bomb_text.size() < (8u << 20)) bomb_text += line;
  const std::string bomb = ZipOf({{"FILE_ID.DIZ", bomb_text}});
  ASSERT_LT(bomb.size(), 200u * 1024);
  Send("A.TIC", "BOMB.ZIP", bomb, "");
  Send("B.TIC", "AFTER.TXT", "after", "Desc the next file\n");

  RunResult run = Run();
  ASSERT_EQ(run.exit_code, 0) << run.output.substr(0, 2000);
  EXPECT_TRUE(station_.Read("files/safe/BOMB.ZIP") == bomb);
  EXPECT_EQ(station_.Read("files/safe/AFTER.TXT"), "after");
  const std::string list = station_.Read("files/safe/FILES.BBS");
  EXPECT_THAT(EntryNames(list), ElementsAre("BOMB.ZIP", "AFTER.TXT"));
  EXPECT_THAT(Lines(list), Contains("AFTER.TXT    the next file"));
  // 64 KiB of 42-byte lines, each with 13 blanks before it.
  const std::size_t lines_taken = (64u * 1024) / line.size() + 1;
  EXPECT_LE(list.size(), lines_taken * (line.size() + 13) + 100);
  EXPECT_GE(list.size(), (lines_taken - 1) * line.size());
  EXPECT_LT(station_.Read("announce.txt").size(), 200u * 1024);
  EXPECT_LT(run.output.size(), 200u * 1024);
  EXPECT_THAT(run.output, HasSubstr("Desc ..... the next file"));
  EXPECT_TRUE(TempNames().empty());
}

// An archive holding FILE_ID.DIZ, File_Id.Diz and three more spellings, then
// an archive without a description: the second gets its own DESC, not the
// planted text.
TEST_F(HostileInboundTest, AnArchiveCannotDescribeTheNextFile) {
  ORVANE_REQUIRE_TOOL("zip");
  ORVANE_REQUIRE_TOOL("unzip");
  Send("A.TIC", "PLANT.ZIP",
       ZipOf({{"FILE_ID.DIZ", "upper\r\n"},
              {"File_Id.Diz", "planted text\r\n"},
              {"file_id.DIZ", "planted text\r\n"},
              {"FILE_id.diz", "planted text\r\n"},
              {"File_ID.diz", "planted text\r\n"}}),
       "");
  Send("B.TIC", "VICTIM.ZIP", ZipOf({{"readme.txt", "no description here\r\n"}}),
       "Desc the victim's own text\n");

  RunResult run = Run();
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const std::vector<std::string> list = Lines(station_.Read("files/safe/FILES.BBS"));
  ASSERT_EQ(list.size(), 2u) << station_.Read("files/safe/FILES.BBS");
  EXPECT_EQ(list[1], "VICTIM.ZIP   the victim's own text");
  const std::string announce = station_.Read("announce.txt");
  const std::string victim = announce.substr(announce.find("File ..... VICTIM.ZIP"));
  EXPECT_THAT(victim, HasSubstr("Desc ..... the victim's own text"));
  EXPECT_THAT(victim, Not(HasSubstr("planted")));
  EXPECT_TRUE(TempNames().empty());
}

// Escapes in every field a sender writes: the console and the log show
// them as '.', the list and the announcement keep them as before.
TEST_F(HostileInboundTest, TerminalEscapesReachNeitherConsoleNorLog) {
  Send("A.TIC", "E.TXT", "e",
       "Origin 2:5020/1\x1b[2J\nFrom 2:5020/2\x1b[8m\nDesc clear\x1b[2Jscreen\x7f\n");
  station_.WriteDos("in/B.TIC", "Area SAFE\nFile L.TXT\nLDesc up\x1b[1A\x1b[Kline\nCrc \x1b[3Dx\n");
  station_.Write("in/L.TXT", "l");
  station_.WriteDos("in/C.TIC", "Area \x1b[2JAREA\nFile \x1b[8mF.TXT\n");

  RunResult run = Run();
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const std::string log = station_.Read("pelmark.log");
  EXPECT_FALSE(HasControlBytes(run.output)) << run.output;
  EXPECT_FALSE(HasControlBytes(log)) << log;
  const std::vector<std::string> lines = Lines(run.output);
  EXPECT_THAT(lines, Contains("From ..... 2:5020/1.[2J via 2:5020/2.[8m"));
  EXPECT_THAT(lines, Contains("Desc ..... clear.[2Jscreen."));
  EXPECT_THAT(lines, Contains("Desc ..... up.[1A.[Kline"));
  EXPECT_THAT(lines, Contains("Crc ...... .[3DX"));
  EXPECT_THAT(lines, Contains("Area ..... .[2JAREA"));
  EXPECT_THAT(lines, Contains("File ..... .[8MF.TXT"));
  EXPECT_THAT(log, HasSubstr("From: 2:5020/1.[2J via 2:5020/2.[8m\r\n"));
  EXPECT_THAT(log, HasSubstr("Desc: clear.[2Jscreen.\r\n"));

  // The list and the announcement are not the terminal's: as before.
  const std::vector<std::string> list = Lines(station_.Read("files/safe/FILES.BBS"));
  EXPECT_THAT(list, Contains("E.TXT        clear\x1b[2Jscreen\x7f"));
  EXPECT_THAT(list, Contains("L.TXT        up\x1b[1A\x1b[Kline"));
  EXPECT_THAT(station_.Read("announce.txt"), HasSubstr("Desc ..... clear\x1b[2Jscreen\x7f\r\n"));
}

// A list entry of 263 characters (a 250-character description) survives the
// rewrite that the next TIC of the area makes.
TEST_F(HostileInboundTest, ARewriteKeepsALongEntryLineWhole) {
  station_.WriteDos("files/safe/FILES.BBS", "OTHER.TXT    the old entry\n");
  const std::string description(250, 'd');
  Send("A.TIC", "LONG.TXT", "long", "Desc " + description + "\n");
  Send("B.TIC", "OTHER.TXT", "other", "Desc the new entry\n");

  RunResult run = Run();
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_THAT(Lines(station_.Read("files/safe/FILES.BBS")),
              ElementsAre("LONG.TXT     " + description, "OTHER.TXT    the new entry"));
}

// With a longdescstr of 20 blanks a re-sent file replaces its entry, and a
// replaced file loses its entry, continuation lines included.
TEST_F(HostileInboundTest, EntriesAreFoundWithALongdescstrOfTwentyBlanks) {
  const std::string k20(20, ' ');
  station_.WriteDos("pelmark.cfg", std::string(kConfig) + "longdescstr \"" + k20 + "\"\n");
  station_.WriteDos("files/safe/FILES.BBS", "FOO.ZIP      old foo\n" + k20 + "old foo 2\n" +
                                                "BAR.ZIP      old bar\n" + k20 + "old bar 2\n" +
                                                "KEEP.ZIP     kept\n" + k20 + "kept 2\n");
  station_.Write("files/safe/BAR.ZIP", "bar");
  Send("A.TIC", "FOO.ZIP", "new foo", "LDesc new foo\nLDesc new foo 2\n");
  Send("B.TIC", "NEW.ZIP", "new", "Replaces BAR.ZIP\nDesc replaces bar\n");

  RunResult run = Run();
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_THAT(Lines(station_.Read("files/safe/FILES.BBS")),
              ElementsAre("KEEP.ZIP     kept", k20 + "kept 2", "FOO.ZIP      new foo",
                          k20 + "new foo 2", "NEW.ZIP      replaces bar"));
  EXPECT_FALSE(station_.Exists("files/safe/BAR.ZIP"));
}

// Rewrite files and archiver directories of killed runs go; names that only
// look alike stay.
TEST_F(HostileInboundTest, LeftoversOfKilledRunsAreRemovedFromTempdir) {
  station_.Write("temp/$012345$.$$$", "half a list");
  const std::string read_only = station_.dir().Write("temp/$000042$.$$d", "half a description");
  ::chmod(read_only.c_str(), 0444);
  station_.Write("temp/$000007$.$$a/file_id.diz", "extracted");
  fs::create_symlink(station_.dir().Write("secret.txt", "secret"),
                     station_.dir().path() / "temp/$000007$.$$a/link");
  for (const char* kept :
       {"temp/$12345$.$$$", "temp/$012345$.TXT", "temp/keep.txt", "temp/$0123456$.$$$"}) {
    station_.Write(kept, "kept");
  }

  RunResult run = Run();
  ASSERT_EQ(run.exit_code, 0) << run.output;
  std::vector<std::string> names = TempNames();
  std::sort(names.begin(), names.end());
  EXPECT_THAT(names, ElementsAre("$012345$.TXT", "$0123456$.$$$", "$12345$.$$$", "keep.txt"));
  EXPECT_EQ(station_.Read("secret.txt"), "secret");
}

// A console on a full device does not stop the run: every TIC is filed,
// the new area recorded, and the log, which says the console was lost, is
// finished; the exit code tells that something failed, and no runtime
// error is reported, since none ended the run.
TEST_F(HostileInboundTest, AConsoleThatCannotBeWrittenLeavesTheRunWhole) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  fs::remove(station_.dir().path() / "AREAS.CFG");
  Send("A.TIC", "A.TXT", "a", "Desc first\n", "NEWAREA");
  Send("B.TIC", "B.TXT", "b", "Desc second\n", "NEWAREA");

  RunResult lost = Run("/dev/full");
  EXPECT_EQ(lost.exit_code, 1);
  EXPECT_FALSE(station_.Exists("pelmark.err"));
  EXPECT_EQ(station_.Read("files/NEWAREA/A.TXT"), "a");
  EXPECT_EQ(station_.Read("files/NEWAREA/B.TXT"), "b");
  const std::string log = station_.Read("pelmark.log");
  for (const char* text :
       {"Begin, Orvane v1.4", "Processing A.TIC", "Processing B.TIC", "Files processed: 2",
        "Can not write the console (Disk write error): its lines are lost, "
        "the run went on",
        "End, Orvane v1.4"}) {
    EXPECT_THAT(log, HasSubstr(std::string(" ORVAN ") + text + "\r\n")) << text;
  }
  EXPECT_THAT(Lines(station_.Read("AREAS.CFG")), ElementsAre(::testing::StartsWith("NEWAREA ")));

  RunResult next = Run();
  ASSERT_EQ(next.exit_code, 0) << next.output;
  EXPECT_THAT(next.output, HasSubstr("No TIC's found"));
}

}  // namespace
}  // namespace orvane::testing
