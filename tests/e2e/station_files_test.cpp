// The files a station keeps beside its configuration, and its ticout/
// directory with the TICs and plans it holds for the mailer, are the
// program's own: a link or an entry of another kind there stops the run at
// start with an error that names it, and nothing is made, written or
// queued through it. ticout/, which holds the downlinks' passwords, is the
// station user's alone whatever the umask.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_dir.h"
#include "support/station.h"

namespace orvane::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

const char kBanner[] = "\n<<< Orvane v1.4 >>>\n\n";

// A hub that hatches, forwards and posts its announcement as a packet: it
// uses every file of its own.
const std::string kConfig = StationConfig(
    "address      2:5020/2\n"
    "announce     yes\n"
    "msgtxtfile   announce.txt\n"
    "pktdir       pkt\n"
    "announcearea FILES\n"
    "outbound     outb\n"
    "hatch        hatch\n"
    "link         2:5020/1 Secret\n"
    "link         2:5020/3 Down\n"
    "forward      TOOLS 2:5020/3\n");

const char kTic[] = "Area TOOLS\nFile TOOL.ZIP\nFrom 2:5020/1\nPw Secret\n";

class StationFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The area lies where the test reads it; the program finds it case-blind.
    station_.Setup(kConfig, "TOOLS files/tools\n", {"files/tools"});
    station_.Write("in/TOOL.ZIP", "tool");
    station_.WriteDos("in/TOOL.TIC", kTic);
    station_.Write("elsewhere/victim.txt", "victim");
  }

  // What the run must not have done: filed, logged, queued, or reached
  // outside the station through a link.
  void ExpectNothingDone() {
    EXPECT_EQ(station_.Read("in/TOOL.TIC"), Dos(kTic));
    EXPECT_EQ(station_.Read("in/TOOL.ZIP"), "tool");
    EXPECT_FALSE(station_.Exists("pelmark.log"));
    EXPECT_FALSE(station_.Exists("outb"));
    EXPECT_EQ(station_.Read("elsewhere/victim.txt"), "victim");
    EXPECT_FALSE(station_.Exists("elsewhere/nowhere"));
  }

  // Makes `relative` an entry of `kind`: "dangling link", "link to a
  // file", "directory", "pipe" or "file".
  void Make(const std::string& relative, const std::string& kind) {
    const std::string path = station_.Path(relative);
    if (kind == "dangling link") {
      fs::create_symlink(station_.Path("elsewhere/nowhere"), path);
    } else if (kind == "link to a file") {
      fs::create_symlink(station_.Path("elsewhere/victim.txt"), path);
    } else if (kind == "link to a directory") {
      fs::create_directories(station_.Path("elsewhere/dir"));
      fs::create_symlink(station_.Path("elsewhere/dir"), path);
    } else if (kind == "directory") {
      fs::create_directories(path);
    } else if (kind == "pipe") {
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    } else {
      station_.Write(relative, "x");
    }
  }

  Station station_;
};

std::string Said(const std::string& kind) {
  if (kind == "directory") return "is a directory";
  if (kind == "pipe") return "is no regular file";
  return "is a symbolic link";
}

// A journal, the MSGID record, the lock or a rewrite of one that is a
// link (followed nowhere, or to a file of the sysop's), a directory or a
// pipe. Today a dangling pelmark.JNL made the run create its target, and a
// directory pelmark.SEQ ended it with a runtime error that named no file.
TEST_F(StationFilesTest, AStationFileOfAnotherKindStopsTheRunNamingIt) {
  const std::vector<std::string> names = {"pelmark.JNL", "pelmark.JN$", "pelmark.HJN",
                                          "pelmark.HJ$", "pelmark.SEQ", "pelmark.SE$",
                                          "pelmark.LCK"};
  for (const std::string& name : names) {
    for (const char* kind : {"dangling link", "link to a file", "directory", "pipe"}) {
      SCOPED_TRACE(name + " as a " + std::string(kind));
      Make(name, kind);
      for (const char* args : {"", "/BC"}) {
        RunResult run = station_.Run(args);
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_EQ(run.output, std::string(kBanner) + "Error: Station file " + station_.Path(name) +
                                  " " + Said(kind) + "\n");
      }
      ExpectNothingDone();
      fs::remove_all(station_.Path(name));
      fs::remove(station_.Path("pelmark.BIN"));
    }
  }
  // Found under another case, as the program finds every name.
  Make("PELMARK.jnl", "dangling link");
  RunResult run = station_.Run();
  EXPECT_EQ(run.output, std::string(kBanner) + "Error: Station file " +
                            station_.Path("pelmark.JNL") + " is a symbolic link\n");
  ExpectNothingDone();
}

// ticout/ itself as a link (to the sysop's directory, or nowhere) or a
// file; and in it a TIC or a plan that is a link (the mailer would send
// what it leads to), a pipe, or a directory under a TIC's name.
TEST_F(StationFilesTest, AnOutgoingTicDirectoryOrFileOfAnotherKindStopsTheRun) {
  struct Row {
    const char* relative;
    const char* kind;
    std::string error;
  } rows[] = {
      {"ticout", "link to a directory",
       "Station directory " + station_.Path("ticout/") + " is a symbolic link"},
      {"ticout", "dangling link",
       "Station directory " + station_.Path("ticout/") + " is a symbolic link"},
      {"ticout", "file", "Station directory " + station_.Path("ticout/") + " is a file"},
      {"ticout/0000abcd.tic", "link to a file",
       "Station file " + station_.Path("ticout/0000abcd.tic") + " is a symbolic link"},
      {"ticout/0000ABCE.FWQ", "dangling link",
       "Station file " + station_.Path("ticout/0000ABCE.FWQ") + " is a symbolic link"},
      {"ticout/0000abcf.fwp", "pipe",
       "Station file " + station_.Path("ticout/0000abcf.fwp") + " is no regular file"},
      {"ticout/0000abd0.tic", "directory",
       "Station file " + station_.Path("ticout/0000abd0.tic") + " is a directory"},
      {"ticout/notes", "link to a file",
       "Station file " + station_.Path("ticout/notes") + " is a symbolic link"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.relative) + " as a " + row.kind);
    if (std::string(row.relative) != "ticout") fs::create_directories(station_.Path("ticout"));
    Make(row.relative, row.kind);
    RunResult run = station_.Run();
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.output, std::string(kBanner) + "Error: " + row.error + "\n");
    ExpectNothingDone();
    // Nothing was made in the directory a ticout/ link leads to.
    if (fs::exists(station_.Path("elsewhere/dir"))) {
      EXPECT_TRUE(fs::is_empty(station_.Path("elsewhere/dir")));
    }
    fs::remove_all(station_.Path("ticout"));
    fs::remove_all(station_.Path("elsewhere/dir"));
  }
}

// A directory of another name in ticout/ is nobody's TIC: it stops nothing.
TEST_F(StationFilesTest, ASubdirectoryOfTicoutUnderAnotherNameIsLeftAlone) {
  fs::create_directories(station_.Path("ticout/sent"));
  RunResult run = station_.Run();
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(station_.Read("files/tools/TOOL.ZIP"), "tool");
  EXPECT_THAT(run.output, HasSubstr("Fwd ...... TOOL.ZIP to 2:5020/3\n"));
  EXPECT_TRUE(fs::is_directory(station_.Path("ticout/sent")));
}

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// ticout/ holds TICs and plans with the downlinks' passwords: with umask 0
// it was made world-writable, so that anyone could read them or plant one.
TEST_F(StationFilesTest, TicoutIsTheStationUsersAloneWhateverTheUmask) {
  const mode_t old_mask = ::umask(0);
  RunResult run = station_.Run();
  ::umask(old_mask);
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("Fwd ...... TOOL.ZIP to 2:5020/3\n"));
  EXPECT_EQ(ModeOf(station_.Path("ticout")), 0700u);
  int files = 0;
  for (const auto& entry : fs::directory_iterator(station_.Path("ticout"))) {
    ++files;
    EXPECT_EQ(ModeOf(entry.path().string()), 0600u) << entry.path();
    EXPECT_THAT(ReadWholeFile(entry.path()), HasSubstr("Pw Down"));
  }
  EXPECT_EQ(files, 1);  // the TIC for 2:5020/3, its plan done
}

}  // namespace
}  // namespace orvane::testing
