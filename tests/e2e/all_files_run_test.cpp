// The lists of all files end to end: --filelist FILE and --html FILE write
// them instead of a run, the settings filelist and htmllist after each run.
// The text is compared byte for byte; the web page is opened in a real
// browser (Debian's chromium, headless), whose DOM must hold every entry and
// show what a sender wrote as text, with nothing of it run.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/scratch_dir.h"
#include "support/station.h"
#include "support/tool_check.h"

namespace orvane::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// A station whose areas hold what the lists show: a short and a long name,
// a description of several lines in the DOS code page, a file the list
// names that is gone, one it does not name, and an area without files.
class AllFilesRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    station_.Setup(StationConfig("link 2:5020/1\norigin \"Test <Station>\"\naddress 2:5020/9999\n"),
                   "NODEDIFF files/nodediff\nTOOLS files/tools ; the sysop's tools\n"
                   "EMPTY files/empty\n");
    File("files/nodediff/NODEDIFF.A01", "twelve bytes", 1700000000);    // 2023-11-14
    File("files/nodediff/NODEDIFF.A02", "fourteen bytes", 1700086400);  // 2023-11-15
    File("files/nodediff/UNLISTED.TXT", "listed nowhere", 1700000000);
    station_.WriteDos("files/nodediff/FILES.BBS",
                      "NODEDIFF.A01 Nodelist difference, day 318\n"
                      "             \xC9\xCD\xCD\xBB box of the day\n"
                      "NODEDIFF.A02 Nodelist difference, day 319\n"
                      "NODEDIFF.A00 The one before, gone\n");
    File("files/tools/sysop-tools-2.0.tar.gz", std::string(1234, 't'), 1735689600);  // 2025-01-01
    station_.WriteDos("files/tools/FILES.BBS", "sysop-tools-2.0.tar.gz The tools & more\n");
    fs::create_directories(station_.Path("files/empty"));
  }

  void File(const std::string& relative, const std::string& content, time_t stamp) {
    station_.Write(relative, content);
    const struct timespec times[2] = {{stamp, 0}, {stamp, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, station_.Path(relative).c_str(), times, 0), 0);
  }

  RunResult RunUtc(const std::string& args = {}) { return station_.Run(args, {"TZ=UTC0"}); }

  Station station_;
};

TEST_F(AllFilesRunTest, TheTextListByteForByte) {
  RunResult run = RunUtc("--filelist all.txt");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("File list written: " + station_.Path("all.txt") +
                                    " (4 files in 3 areas)\n"));
  EXPECT_EQ(station_.Read("all.txt"),
            Dos("Area NODEDIFF (3 files, 40 bytes)\n"
                "---------------------------------\n"
                "NODEDIFF.A01        12 2023-11-14 Nodelist difference, day 318\n"
                "                                  \xC9\xCD\xCD\xBB box of the day\n"
                "NODEDIFF.A02        14 2023-11-15 Nodelist difference, day 319\n"
                "NODEDIFF.A00   missing            The one before, gone\n"
                "\n"
                "Area TOOLS (1 file, 1234 bytes)\n"
                "-------------------------------\n"
                "sysop-tools-2.0.tar.gz\n"
                "                  1234 2025-01-01 The tools & more\n"
                "\n"
                "Area EMPTY (0 files, 0 bytes)\n"
                "-----------------------------\n"));
  // Only the list was written: no run, no log, no directory made, nothing
  // left on its way.
  EXPECT_FALSE(station_.Exists("pelmark.log"));
  EXPECT_FALSE(station_.Exists("in"));
  EXPECT_FALSE(station_.Exists(".all.txt.$$$"));
  EXPECT_THAT(run.output, Not(HasSubstr("Memory available")));

  // Written again over the old one; a list in a directory that is not there
  // is an error by its name.
  station_.Write("all.txt", "an old list");
  ASSERT_EQ(RunUtc("--filelist=all.txt").exit_code, 0);
  EXPECT_THAT(station_.Read("all.txt"), HasSubstr("Area NODEDIFF (3 files, 40 bytes)\r\n"));
  RunResult missing = RunUtc("--filelist nowhere/all.txt");
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_THAT(missing.output, HasSubstr("Error: can not write the file list " +
                                        station_.Path("nowhere/all.txt") + " (Path not found)\n"));
}

// On a hub too the lists make nothing but themselves: not the directory of
// the outgoing TICs a run would make.
TEST_F(AllFilesRunTest, TheListsAloneMakeNoDirectoryOfAHub) {
  station_.WriteDos("pelmark.cfg",
                    StationConfig("link 2:5020/1\naddress 2:5020/9999\noutbound outb\n"
                                  "forward TOOLS 2:5020/1\n"));
  RunResult run = RunUtc("--html all.html");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(station_.Exists("all.html"));
  EXPECT_FALSE(station_.Exists("ticout"));
  EXPECT_FALSE(station_.Exists("outb"));
  // A run makes it.
  ASSERT_EQ(RunUtc().exit_code, 0);
  EXPECT_TRUE(fs::is_directory(station_.Path("ticout")));
}

// The settings keep both lists current after each run, cron's way; the log
// says so, and a list that cannot be written leaves the run's work done.
TEST_F(AllFilesRunTest, TheSettingsWriteBothListsAfterEachRun) {
  station_.WriteDos(
      "pelmark.cfg",
      StationConfig("link 2:5020/1\nfilelist www/all.txt\nhtmllist www/files.html\n"));
  fs::create_directories(station_.Path("www"));
  station_.Write("in/NEW.ZIP", "new");
  station_.WriteDos("in/NEW.TIC", "Area TOOLS\nFile NEW.ZIP\nFrom 2:5020/1\nDesc Just filed\n");
  RunResult run = RunUtc();
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("\nFile list written: www/all.txt (5 files in 3 areas)\n"
                                    "Web page written: www/files.html (5 files in 3 areas)\n\n"
                                    "Inbound files processed: 1\n"));
  EXPECT_THAT(station_.Read("www/all.txt"), HasSubstr("NEW.ZIP"));
  EXPECT_THAT(station_.Read("www/files.html"), HasSubstr("Just filed"));
  EXPECT_THAT(station_.Read("pelmark.log"),
              HasSubstr(" ORVAN File list written: www/all.txt (5 files in 3 areas)\r\n"));

  fs::remove_all(station_.Path("www"));
  RunResult failed = RunUtc();
  EXPECT_EQ(failed.exit_code, 0) << failed.output;
  EXPECT_THAT(failed.output, HasSubstr("Error: can not write the web page www/files.html (Path not "
                                       "found)\n"));
  EXPECT_THAT(station_.Read("pelmark.log"),
              HasSubstr(" ORVAN Error: can not write the file list www/all.txt (Path not found)"));
  // The check tells before any run.
  RunResult check = RunUtc("--check");
  EXPECT_EQ(check.exit_code, 1);
  EXPECT_THAT(check.output, HasSubstr("Error: Setting htmllist: can not write www/files.html: "
                                      "directory " +
                                      station_.Path("www") + " is missing\n"));
}

// A list is written over what it names: never over the station's own
// files, and the two lists not over each other.
TEST_F(AllFilesRunTest, AListNeverReplacesAFileOfTheStation) {
  const std::string config = station_.Read("pelmark.cfg");
  const std::string list = station_.Read("files/nodediff/FILES.BBS");
  // The downlinks' subscriptions, the run's lock and the templates the
  // announcement is made of are the station's too.
  station_.WriteDos("FORWARDS.CFG", "paused 2:5020/1\n");
  station_.WriteDos("header.txt", "New files at @Address\n");
  station_.WriteDos("help.txt", "Write +AREA to subscribe\n");
  // A list is renamed over what it names: a device, a pipe or a link (as
  // /dev/stdout is one) would be gone.
  ASSERT_EQ(mkfifo(station_.Path("pipe").c_str(), 0600), 0);
  fs::create_symlink("pipe", station_.Path("stdout"));
  const struct {
    std::string args;
    std::string more_config;
    std::string error;
  } cases[] = {
      {"--filelist pelmark.cfg", "",
       "--filelist names a file of the station: " + station_.Path("pelmark.cfg")},
      {"--html AREAS.CFG", "", "--html names a file of the station: " + station_.Path("AREAS.CFG")},
      {"--filelist pelmark.log", "",
       "--filelist names a file of the station: " + station_.Path("pelmark.log")},
      {"--filelist all.txt --html ALL.TXT", "",
       "--filelist and --html name one file: " + station_.Path("ALL.TXT")},
      {"", "htmllist files/nodediff/files.bbs\n",
       "Setting htmllist names a FILES.BBS: files/nodediff/files.bbs"},
      {"", "filelist all.txt\nhtmllist ./all.txt\n",
       "Setting filelist and Setting htmllist name one file: ./all.txt"},
      {"--filelist forwards.cfg", "",
       "--filelist names a file of the station: " + station_.Path("forwards.cfg")},
      {"--html pelmark.LCK", "",
       "--html names a file of the station: " + station_.Path("pelmark.LCK")},
      {"", "filelist FORWARDS.CFG\n", "Setting filelist names a file of the station: FORWARDS.CFG"},
      {"", "announce yes\nheaderfile header.txt\nhtmllist header.txt\n",
       "Setting htmllist names a file of the station: header.txt"},
      {"", "announce yes\nfooterfile header.txt\nfilelist header.txt\n",
       "Setting filelist names a file of the station: header.txt"},
      {"",
       "address 2:5020/2\noutbound outb\nnetmaildir netmail\nfilefixhelp help.txt\n"
       "filelist help.txt\n",
       "Setting filelist names a file of the station: help.txt"},
      {"--filelist pipe", "", "--filelist names no regular file: " + station_.Path("pipe")},
      {"", "htmllist pipe\n", "Setting htmllist names no regular file: pipe"},
      {"--html stdout", "", "--html names no regular file: " + station_.Path("stdout")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args + c.more_config);
    station_.WriteDos("pelmark.cfg", StationConfig("link 2:5020/1\n" + c.more_config));
    RunResult run = RunUtc(c.args);
    EXPECT_EQ(run.exit_code, 1) << run.output;
    EXPECT_THAT(run.output, HasSubstr("Error: " + c.error + "\n"));
    if (c.args.empty()) {
      RunResult check = RunUtc("--check");
      EXPECT_EQ(check.exit_code, 1);
      EXPECT_THAT(check.output, HasSubstr("Error: " + c.error + "\n"));
    }
  }
  EXPECT_EQ(station_.Read("files/nodediff/FILES.BBS"), list);
  EXPECT_EQ(station_.Read("FORWARDS.CFG"), Dos("paused 2:5020/1\n"));
  EXPECT_EQ(station_.Read("header.txt"), Dos("New files at @Address\n"));
  EXPECT_EQ(station_.Read("help.txt"), Dos("Write +AREA to subscribe\n"));
  EXPECT_TRUE(fs::is_fifo(station_.Path("pipe")));
  EXPECT_TRUE(fs::is_symlink(station_.Path("stdout")));
  EXPECT_FALSE(station_.Exists("all.txt"));
  EXPECT_FALSE(station_.Exists("pelmark.log"));
  station_.WriteDos("pelmark.cfg", config);
}

// What the browser makes of the page: its DOM dumped, and a screenshot at
// a phone's width.
class Chromium {
 public:
  explicit Chromium(std::string program) : program_(std::move(program)) {}

  // Runs chromium headless on `url` with `what` (--dump-dom, --screenshot=
  // ...); its standard output, or "" when it failed.
  std::string Run(const std::string& what, const std::string& url) {
    ScratchDir profile("chromium");  // a new, empty profile for each start
    std::string command = "timeout 120 " + ShellQuote(program_) +
                          " --headless --disable-gpu --disable-quic --no-first-run"
                          " --disable-background-networking --disable-component-update"
                          " --disable-sync --user-data-dir=" +
                          ShellQuote(profile.path().string());
    // Chromium's sandbox refuses to start as root, and nowhere else is it
    // turned off.
    if (geteuid() == 0) command += " --no-sandbox";
    const std::string out = profile.path().string() + ".dom";
    command += " " + what + " " + ShellQuote(url) + " > " + ShellQuote(out) + " 2> /dev/null";
    const int status = std::system(command.c_str());
    std::string dom = ReadWholeFile(out);
    std::error_code ec;
    fs::remove(out, ec);
    return status == 0 ? dom : std::string();
  }

 private:
  std::string program_;
};

TEST_F(AllFilesRunTest, TheWebPageInARealBrowserShowsEveryEntryAndRunsNothingOfASender) {
  ORVANE_REQUIRE_TOOL("chromium");
  station_.WriteDos("files/empty/FILES.BBS",
                    "EVIL.ZIP     <script>document.title='PWNED'</script>\n"
                    "             <img src=x onerror=\"document.body.setAttribute('data-pwned',"
                    "'1')\">\n"
                    "             Tom & Jerry\n");
  File("files/empty/EVIL.ZIP", "evil", 1700000000);
  RunResult run = RunUtc("--html files.html");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const std::string url = "file://" + station_.Path("files.html");

  Chromium chromium(FindTool("chromium"));
  const std::string dom = chromium.Run("--dump-dom", url);
  ASSERT_THAT(dom, HasSubstr("</html>")) << "chromium gave no DOM";
  // The title the station gave, not one a script set.
  EXPECT_THAT(dom, HasSubstr("<title>Files of Test &lt;Station&gt; (2:5020/9999)</title>"));
  for (const char* entry :
       {"NODEDIFF.A01", "NODEDIFF.A02", "NODEDIFF.A00", "sysop-tools-2.0.tar.gz", "EVIL.ZIP"}) {
    EXPECT_THAT(dom, HasSubstr(std::string("<td class=\"name\">") + entry + "</td>")) << entry;
  }
  for (const char* area : {"NODEDIFF", "TOOLS", "EMPTY"}) {
    EXPECT_THAT(dom, HasSubstr(std::string("\">") + area + "</a>")) << area;
  }
  // The sender's markup is text in the description, as written.
  EXPECT_THAT(dom,
              HasSubstr("<td class=\"desc\">&lt;script&gt;document.title='PWNED'&lt;/script&gt;\n"
                        "&lt;img src=x onerror=\"document.body.setAttribute('data-pwned','1')"
                        "\"&gt;\nTom &amp; Jerry</td>"));
  EXPECT_THAT(dom, HasSubstr("\xE2\x95\x94\xE2\x95\x90\xE2\x95\x90\xE2\x95\x97 box of the day"));
  EXPECT_THAT(dom, Not(HasSubstr("<script")));
  EXPECT_THAT(dom, Not(HasSubstr("<img")));
  EXPECT_THAT(dom, Not(HasSubstr("data-pwned=\"1\"")));

  const fs::path artifacts = fs::path(ORVANE_BINARY_DIR) / "test-artifacts";
  fs::create_directories(artifacts);
  const fs::path shot = artifacts / "all-files-page-phone.png";
  fs::remove(shot);
  chromium.Run("--window-size=412,915 --screenshot=" + ShellQuote(shot.string()), url);
  const std::string png = ReadWholeFile(shot);
  ASSERT_GT(png.size(), 1000u) << "no screenshot at " << shot;
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1A\n");
  std::printf("screenshot of the web page kept in %s\n", shot.c_str());
}

}  // namespace
}  // namespace orvane::testing
