// The Unix command line beside the DOS switches: help and version outside
// any station, a word the program does not know refused before anything is
// done, the station named with -C from anywhere, and -q for cron.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_dir.h"
#include "support/shell_run.h"
#include "support/station.h"
#include "support/tic_builder.h"

namespace orvane::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;

const char kBanner[] = "\n<<< Orvane v1.4 >>>\n\n";

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// What a run would leave beside the program file if it took its station
// from there.
void ExpectNothingBesideTheBinary() {
  const fs::path bin_dir = fs::path(ORVANE_PELMARK_PATH).parent_path();
  for (const char* name : {"pelmark.CFG", "pelmark.cfg", "pelmark.LCK", "pelmark.LOG",
                           "pelmark.JNL", "pelmark.err", "ticout", "AREAS.CFG", "in", "files"}) {
    EXPECT_FALSE(fs::exists(bin_dir / name)) << name;
  }
}

TEST(UnixOptionsTest, HelpAndVersionNeedNoStation) {
  ScratchDir anywhere;
  for (const char* args : {"-h", "--help", "--help /BC", "-q --help"}) {
    SCOPED_TRACE(args);
    RunResult run = RunPelmarkIn(anywhere.path().string(), args);
    EXPECT_EQ(run.exit_code, 0);
    std::vector<std::string> lines = Lines(run.output);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Usage: pelmark [options] [/switches]");
    for (const char* named :
         {"  -C, --station DIR ", "  -q, --quiet ", "      --check ", "      --hatch FILE ",
          "      --area TAG ", "      --desc TEXT ", "      --ldesc TEXT ",
          "      --replaces MASK ", "  -h, --help ", "  -V, --version ", "  /BC ", "  /BP ",
          "  /DOS, /W32, /OS2 ", "  /D ", "  /? "}) {
      EXPECT_THAT(run.output, HasSubstr(std::string("\n") + named)) << named;
    }
  }
  for (const char* args : {"-V", "--version"}) {
    SCOPED_TRACE(args);
    RunResult run = RunPelmarkIn(anywhere.path().string(), args);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_THAT(run.output, MatchesRegex("Orvane 1\\.4\nCRC-32: (libdeflate|VPCLMULQDQ "
                                         "\\(AVX-512\\)|VPCLMULQDQ \\(AVX2\\)|PCLMULQDQ|"
                                         "slice-by-16)\n"));
  }
  EXPECT_TRUE(Names(anywhere.path()).empty());
  ExpectNothingBesideTheBinary();
}

// Inside a station a word the program does not take runs nothing: the TIC
// stays, and no log, lock or directory appears.
TEST(UnixOptionsTest, UnknownOptionsAndWordsRunNothing) {
  Station station;
  station.WriteDos("pelmark.cfg", "inbound in\nfilebase files\n");
  station.Write("in/A.TXT", "a");
  station.WriteDos("in/A.TIC", "Area TOOLS\nFile A.TXT\n");
  const std::vector<std::string> tree = station.Tree();
  const struct {
    const char* args;
    const char* error;
  } cases[] = {
      {"--frobnicate", "unknown option --frobnicate"},
      {"-x", "unknown option -x"},
      {"-qx", "unknown option -x"},
      {"-", "unknown option -"},
      {"foo", "unknown argument foo"},
      {"/D foo", "unknown argument foo"},
      {"/X", "unknown argument /X"},
      {"/srv/station", "unknown argument /srv/station"},
      {"-- /D", "unknown argument /D"},
      {"--station", "option --station needs a value"},
      {"-C", "option -C needs a value"},
      {"-C . --station=.", "option --station is given twice"},
      {"--help=yes", "option --help takes no value"},
      {"--area TOOLS", "option --area goes with --hatch FILE"},
      {"--hatch in/A.TXT", "option --hatch needs --area TAG"},
      {"--hatch in/A.TXT --area 'TWO WORDS'", "option --area TWO WORDS holds a blank"},
      {"--hatch in/A.TXT --area A --desc \"$(printf 'a\\nArea X')\"",
       "options --area, --desc, --ldesc and --replaces take no control characters"},
      {"--check --hatch in/A.TXT --area A", "options --check and --hatch do not go together"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    RunResult run = station.Run(c.args);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.output, std::string("Error: ") + c.error + "\nTry pelmark --help\n");
    EXPECT_EQ(station.Tree(), tree);
  }
}

// A station directory named with -C: its configuration, lock, log, journal,
// area list and error report are there and its relative paths count from
// it, whatever directory the program is started in and wherever it lies.
TEST(UnixOptionsTest, StationIsNamedFromAnyDirectory) {
  ScratchDir root;
  const std::string station = root.Sub("station");
  const std::string elsewhere = root.Sub("elsewhere");
  fs::create_directories(elsewhere);
  root.Write("station/pelmark.cfg",
             Dos("inbound in\nfilebase files\nbadfiles bad\nlink 2:5020/1\n"));
  const struct {
    const char* name;
    std::string args;
  } cases[] = {
      {"-C DIR", "-C " + ShellQuote(station)},
      {"-CDIR", "-C" + ShellQuote(station)},
      {"--station DIR", "--station " + ShellQuote(station)},
      {"--station=DIR", "--station=" + ShellQuote(station)},
      {"relative", "-C ../station"},
  };
  int filed = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = "F" + std::to_string(filed) + ".TXT";
    root.Write("station/in/" + file, "content");
    root.Write("station/in/F.TIC", Dos("Area TOOLS\nFile " + file + "\nFrom 2:5020/1\nCrc " +
                                       Crc32Hex("content") + "\n"));
    RunResult run = RunPelmarkIn(elsewhere, c.args);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_THAT(run.output, HasSubstr("Inbound files processed: 1\n"));
    EXPECT_EQ(ReadWholeFile(station + "/files/TOOLS/" + file), "content");
    EXPECT_FALSE(fs::exists(station + "/in/F.TIC"));
    ++filed;
  }
  EXPECT_THAT(ReadWholeFile(station + "/AREAS.CFG"), HasSubstr("TOOLS"));
  EXPECT_THAT(ReadWholeFile(station + "/pelmark.LOG"), HasSubstr("ORVAN Files processed: 1\r\n"));
  EXPECT_TRUE(fs::exists(station + "/pelmark.LCK"));
  EXPECT_TRUE(Names(elsewhere).empty());
  ExpectNothingBesideTheBinary();

  // A runtime error's report is the station's too.
  WriteWholeFile(station + "/pelmark.cfg",
                 Dos("inbound in\nfilebase files\nlink 2:5020/1\nannounce yes\naddmsgid yes\n"
                     "msgtxtfile /dev/full\n"));
  if (fs::exists("/dev/full")) {
    RunResult failed = RunPelmarkIn(elsewhere, "-C " + ShellQuote(station));
    EXPECT_EQ(failed.exit_code, 1);
    EXPECT_THAT(ReadWholeFile(station + "/pelmark.err"),
                HasSubstr("Runtime error 101 (Disk write error)\r\n"));
    EXPECT_THAT(failed.output, HasSubstr("In file: " + std::string(ORVANE_PELMARK_PATH) + "\n"));
  }
  EXPECT_TRUE(Names(elsewhere).empty());
  ExpectNothingBesideTheBinary();

  RunResult missing = RunPelmarkIn(elsewhere, "-C nowhere");
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.output, std::string(kBanner) +
                                "Error: Can not change to the station directory nowhere "
                                "(Path not found)\n");
  EXPECT_TRUE(Names(elsewhere).empty());
}

// Quiet, a run that goes well shows nothing; one TIC that fails shows its
// own lines and the error, nothing else. The log is the same either way.
TEST(UnixOptionsTest, QuietShowsOnlyWhatWentWrong) {
  Station station;
  station.WriteDos("pelmark.cfg",
                   "inbound in\nfilebase files\nbadfiles bad\nlogname pelmark.log\n"
                   "link 2:5020/1 Secret\n");
  auto send = [&](const std::string& name, const std::string& pw) {
    station.Write("in/" + name + ".TXT", name);
    station.WriteDos("in/" + name + ".TIC",
                     "Area TOOLS\nFile " + name + ".TXT\nFrom 2:5020/1\nPw " + pw + "\n");
  };
  send("GOOD", "Secret");
  RunResult clean = station.Run("-q");
  ASSERT_EQ(clean.exit_code, 0);
  EXPECT_EQ(clean.output, "");
  RunResult none = station.Run("--quiet");
  EXPECT_EQ(none.output, "");

  send("FIRST", "Secret");
  send("WRONG", "Guess");
  send("LAST", "Secret");
  RunResult failing = station.Run("-q");
  ASSERT_EQ(failing.exit_code, 0);
  EXPECT_EQ(failing.output,
            "Tic ...... WRONG.TIC\n"
            "Area ..... TOOLS\n"
            "From .....  via 2:5020/1\n"
            "File ..... WRONG.TXT\n"
            "Bad password...\n"
            "\n");
  const std::string log = station.Read("pelmark.log");
  for (const char* text : {"Processing FIRST.TIC", "Processing WRONG.TIC", "Bad password...",
                           "Processing LAST.TIC", "Files processed: 3", "Errors found: 1"}) {
    EXPECT_THAT(log, HasSubstr(std::string(" ORVAN ") + text + "\r\n")) << text;
  }

  // Warnings and start-up errors are shown too.
  station.WriteDos("pelmark.cfg", "inbound in\nfilebase files\nchekcrc yes\n");
  RunResult warned = station.Run("-q");
  EXPECT_EQ(warned.output, "Warning: unknown keyword chekcrc, ignored (" +
                               station.Path("pelmark.cfg") +
                               " line 3)\n"
                               "Warning: no links configured, senders are not checked\n"
                               "\n");
  station.WriteDos("pelmark.cfg", "inbound in\nfilebase files\nlink 5020/1\n");
  RunResult refused = station.Run("-q");
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.output,
            "Error: link 5020/1 is no node address (" + station.Path("pelmark.cfg") + " line 3)\n");
  EXPECT_THAT(refused.output, Not(HasSubstr("Orvane v1.4")));
}

}  // namespace
}  // namespace orvane::testing
