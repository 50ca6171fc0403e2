// TICs as today's senders write them: long names in FILE, or an 8.3 alias
// with the long name in LFILE or FULLNAME, descriptions holding ";", a
// SIZE line, and every keyword a current TIC carries.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/station.h"
#include "support/tic_builder.h"

namespace orvane::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const char kConfig[] =
    "inbound    in\n"
    "filebase   files\n"
    "badfiles   bad\n"
    "checkcrc   yes\n"
    "replaces   yes\n"
    "announce   yes\n"
    "msgtxtfile announce.txt\n"
    "logname    pelmark.log\n";

// A TIC in the order a current Unix TIC processor writes one.
std::string CurrentTic(const std::vector<std::string>& name_lines, const std::string& content,
                       const std::vector<std::string>& description_lines,
                       const std::string& replaces = {}, const std::string& size = {}) {
  TicBuilder tic;
  tic.Line("Created by HTick/lnx 1.9.0 2026-01-05");
  for (const std::string& line : name_lines) tic.Line(line);
  tic.Line("Area TOOLS");
  tic.Line("Areadesc Sysop tools; for every system");
  for (const std::string& line : description_lines) tic.Line(line);
  if (!replaces.empty()) tic.Line("Replaces " + replaces);
  tic.Line("From 2:5020/1");
  tic.Line("To Sysop, 2:5020/2");
  tic.Line("Origin 2:5020/9");
  tic.Line("Size " + (size.empty() ? std::to_string(content.size()) : size));
  tic.Line("Crc " + Crc32Hex(content));
  tic.Line("Path 2:5020/9 1767600000 Mon Jan 05 08:00:00 2026 UTC htick/lnx 1.9.0");
  tic.Line("Seenby 2:5020/1");
  tic.Line("Seenby 2:5020/2");
  tic.Line("Seenby 2:5020/9");
  tic.Line("Pw secret");
  return Dos(tic.Text());
}

class CurrentSendersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    station_.Setup(kConfig, "TOOLS files/tools\n");
    station_.Write("files/tools/sysop-tools-1.01.tar.gz", "tools 1.01");
    station_.Write("files/tools/sysop-tools-1.00.tar.gz", "tools 1.00");
    station_.Write("files/tools/KEEP.TXT", "keep");
    station_.WriteDos("files/tools/FILES.BBS",
                      "sysop-tools-1.01.tar.gz Sysop tools v1.01\n"
                      "             changes of 1.01\n"
                      "SYSOP-TOOLS-1.00.TAR.GZ Sysop tools v1.00\n"
                      "KEEP.TXT     A file that stays\n");
  }
  void Incoming(const std::string& tic, const std::string& tic_text, const std::string& file,
                const std::string& content) {
    station_.Write("in/" + tic, tic_text);
    station_.Write("in/" + file, content);
  }
  Station station_;
};

TEST_F(CurrentSendersTest, LongNamesAliasesSemicolonsAndSizes) {
  // A long name with several periods straight in FILE, replacing its older
  // releases by a pattern over long names.
  Incoming("A.TIC",
           CurrentTic({"File sysop-tools-1.02.tar.gz"}, "tools 1.02",
                      {"Desc Sysop tools v1.02; bugfix release"}, "sysop-tools-*.tar.gz"),
           "sysop-tools-1.02.tar.gz", "tools 1.02");
  // A mixed-case long name, written in another case by the TIC: filed under
  // the name the inbound has; LDESC keeps its ";" too.
  Incoming("B.TIC",
           CurrentTic({"File node-list-viewer.release.zip"}, "viewer",
                      {"Desc Viewer", "LDesc Viewer; for nodelists", "LDesc second; line"}),
           "Node-List-Viewer.Release.ZIP", "viewer");
  // Cut short in transit, with the CRC of what arrived: the size tells.
  Incoming("C.TIC", CurrentTic({"File TRUNC.ZIP"}, "cut short", {"Desc Cut"}, "", "4096"),
           "TRUNC.ZIP", "cut short");
  // An 8.3 alias and a long name, sent under each of the two names.
  Incoming("D.TIC",
           CurrentTic({"File NODEVIEW.ZIP", "Lfile nodeviewer-2.0.zip"}, "alias sent",
                      {"Desc Sent under the alias"}),
           "NODEVIEW.ZIP", "alias sent");
  Incoming("E.TIC",
           CurrentTic(
               {"File MAILER20.ZIP", "Lfile Mailer-2.0-linux.zip", "Fullname mailer-2.0-other.zip"},
               "long sent", {"Desc Sent under the long name"}),
           "Mailer-2.0-linux.zip", "long sent");
  Incoming("F.TIC",
           CurrentTic({"File EDITOR.ZIP", "Fullname editor-3.1.tar.xz"}, "fullname",
                      {"Desc Named by Fullname"}),
           "editor-3.1.tar.xz", "fullname");
  // A value that is not a number is no size.
  Incoming("G.TIC", CurrentTic({"File ODD.TXT"}, "odd", {"Desc Odd size"}, "", "12 bytes"),
           "ODD.TXT", "odd");

  RunResult run = station_.Run();
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("Inbound files processed: 7\nErrors found: 1\n"));

  // Filed under their whole names, in the case the inbound gave them.
  EXPECT_EQ(station_.Read("files/tools/sysop-tools-1.02.tar.gz"), "tools 1.02");
  EXPECT_EQ(station_.Read("files/tools/Node-List-Viewer.Release.ZIP"), "viewer");
  EXPECT_EQ(station_.Read("files/tools/NODEVIEW.ZIP"), "alias sent");
  EXPECT_EQ(station_.Read("files/tools/Mailer-2.0-linux.zip"), "long sent");
  EXPECT_EQ(station_.Read("files/tools/editor-3.1.tar.xz"), "fullname");
  EXPECT_EQ(station_.Read("files/tools/ODD.TXT"), "odd");
  // Replaced: both older releases with their entries; the rest stays.
  EXPECT_FALSE(station_.Exists("files/tools/sysop-tools-1.01.tar.gz"));
  EXPECT_FALSE(station_.Exists("files/tools/sysop-tools-1.00.tar.gz"));
  EXPECT_EQ(station_.Read("files/tools/KEEP.TXT"), "keep");
  EXPECT_EQ(station_.Read("files/tools/FILES.BBS"),
            Dos("KEEP.TXT     A file that stays\n"
                "sysop-tools-1.02.tar.gz Sysop tools v1.02; bugfix release\n"
                "Node-List-Viewer.Release.ZIP Viewer; for nodelists\n"
                "             second; line\n"
                "NODEVIEW.ZIP Sent under the alias\n"
                "Mailer-2.0-linux.zip Sent under the long name\n"
                "editor-3.1.tar.xz Named by Fullname\n"
                "ODD.TXT      Odd size\n"));
  EXPECT_TRUE(station_.Tree() ==
              (std::vector<std::string>{"AREAS.CFG",
                                        "announce.txt",
                                        "bad",
                                        "bad/C.TIC",
                                        "bad/TRUNC.ZIP",
                                        "files",
                                        "files/tools",
                                        "files/tools/FILES.BBS",
                                        "files/tools/KEEP.TXT",
                                        "files/tools/Mailer-2.0-linux.zip",
                                        "files/tools/NODEVIEW.ZIP",
                                        "files/tools/Node-List-Viewer.Release.ZIP",
                                        "files/tools/ODD.TXT",
                                        "files/tools/editor-3.1.tar.xz",
                                        "files/tools/sysop-tools-1.02.tar.gz",
                                        "in",
                                        "pelmark",
                                        "pelmark.LCK",
                                        "pelmark.cfg",
                                        "pelmark.log"}))
      << ::testing::PrintToString(station_.Tree());

  // The damaged one is told by its size, before and whatever its CRC.
  EXPECT_THAT(run.output, HasSubstr("File ..... TRUNC.ZIP\nDesc ..... Cut\nCrc ...... " +
                                    Crc32Hex("cut short") + "\nIncorrect size (9 bytes)...\n\n"));
  EXPECT_THAT(station_.Read("pelmark.log"), HasSubstr("ORVAN Incorrect size (9 bytes)...\r\n"));
  // Console, log and announcement show whole names and whole descriptions.
  EXPECT_THAT(run.output, HasSubstr("File ..... sysop-tools-1.02.tar.gz\n"
                                    "Repl ..... sysop-tools-*.tar.gz\n"
                                    "Desc ..... Sysop tools v1.02; bugfix release\n"));
  EXPECT_THAT(run.output, HasSubstr("File ..... Node-List-Viewer.Release.ZIP\n"));
  EXPECT_THAT(run.output, HasSubstr("File ..... Mailer-2.0-linux.zip\n"));
  EXPECT_THAT(station_.Read("pelmark.log"), HasSubstr("ORVAN File: sysop-tools-1.02.tar.gz\r\n"));
  const std::string announce = station_.Read("announce.txt");
  EXPECT_THAT(announce, HasSubstr("File ..... sysop-tools-1.02.tar.gz\r\n"
                                  "Repl ..... sysop-tools-*.tar.gz\r\n"
                                  "Size ..... 10 bytes\r\n"
                                  "Desc ..... Sysop tools v1.02; bugfix release\r\n"));
  EXPECT_THAT(announce, HasSubstr("File ..... editor-3.1.tar.xz\r\n"));
  EXPECT_THAT(announce, Not(HasSubstr("TRUNC")));
}

// A name longer than any a host takes is refused whole, never cut into the
// name of a file that is there; so is one with a directory part.
TEST_F(CurrentSendersTest, ANameTooLongOrWithAPathNamesNoFile) {
  const std::string name(255, 'n');
  station_.Write("in/" + name, "a file of the longest name");
  Incoming("A.TIC", CurrentTic({"File " + name + "x"}, "x", {"Desc Too long"}), "B.TXT", "b");
  Incoming("B.TIC", CurrentTic({"File NODEVIEW.ZIP", "Lfile ../nodeviewer.zip"}, "x", {"Desc P"}),
           "C.TXT", "c");
  station_.Write("nodeviewer.zip", "outside the inbound");
  RunResult run = station_.Run();
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("Inbound files processed: 2\nErrors found: 2\n"));
  EXPECT_EQ(station_.Read("in/" + name), "a file of the longest name");
  EXPECT_EQ(station_.Read("nodeviewer.zip"), "outside the inbound");
  EXPECT_TRUE(station_.Exists("bad/A.TIC"));
  EXPECT_TRUE(station_.Exists("bad/B.TIC"));
  EXPECT_THAT(run.output, HasSubstr("File ..... " + name + "x\n"));
}

// Sizes add up in 64 bits: two files of 1.5 GiB (sparse, so that they
// cost no disk) give a total above 2 GiB, not a negative one.
TEST_F(CurrentSendersTest, TotalsAboveTwoGibibytesStayRight) {
  station_.WriteDos("pelmark.cfg", std::string(kConfig) + "footerfile footer.txt\n");
  station_.WriteDos("footer.txt", "@TotalFiles file(s), @TotalSize bytes in all.\n");
  const std::uintmax_t size = 3u * 512 * 1024 * 1024;
  for (const char* name : {"big-image-1.iso", "big-image-2.iso"}) {
    station_.Write(std::string("in/") + name, "");
    std::filesystem::resize_file(station_.Path(std::string("in/") + name), size);
    station_.WriteDos(std::string("in/") + name + ".tic", "Area TOOLS\nFile " + std::string(name) +
                                                              "\nDesc Image\nSize " +
                                                              std::to_string(size) + "\n");
  }
  RunResult run = station_.Run();
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const std::string announce = station_.Read("announce.txt");
  EXPECT_THAT(announce, HasSubstr("Size ..... 1610612736 bytes\r\n"));
  EXPECT_THAT(announce, HasSubstr("2 file(s), 3221225472 bytes in all.\r\n"));
}

}  // namespace
}  // namespace orvane::testing
