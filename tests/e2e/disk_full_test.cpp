// Full disks and refused permissions, end to end with the real program:
// small tmpfs file systems, mounted by the test, take the place of the
// inbound and filebase, badfiles, the log directory and tempdir. A run ends
// with its TICs left in place or with a runtime error report (the console,
// the ".err" file beside the program, exit code 1), never with a lost file
// or a cut list; once the fault is cleared, a normal run ends where an
// undisturbed run does. Mounting needs root with mount rights; elsewhere the
// tests report a skip.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/mixed_inbound.h"
#include "support/station.h"
#include "support/tic_builder.h"
#include "support/tmpfs.h"

namespace orvane::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr char kDiskWriteError[] = "Runtime error 101 (Disk write error)";
// Where the program records a filing under way, beside its configuration.
constexpr char kJournal[] = "pelmark.JNL";

// The immutable attribute, which refuses every change to a directory even
// to root, for the life of the object.
class ImmutableDir {
 public:
  explicit ImmutableDir(fs::path dir) : dir_(std::move(dir)) {
    set_ = Shell("chattr +i " + Quote(dir_));
  }
  ~ImmutableDir() { Lift(); }
  ImmutableDir(const ImmutableDir&) = delete;
  ImmutableDir& operator=(const ImmutableDir&) = delete;
  bool set() const { return set_; }
  void Lift() {
    if (set_) Shell("chattr -i " + Quote(dir_));
    set_ = false;
  }

 private:
  fs::path dir_;
  bool set_ = false;
};

// Where the station keeps what; the inbound, the areas and badfiles lie
// together under "vol", so that moving a file is a rename.
struct Layout {
  std::string tempdir = "temp";
  std::string logdir = "logs";
  int logbufsize = 0;
  std::size_t list_slack = 0;  // free bytes in the last block of each list
  std::size_t log_slack = 0;   // the same for a log of earlier runs; 0: no log yet
  std::size_t block = 4096;
  bool make_tempdir = true;
};

const char kToolsList[] =
    "TOOLS100.ZIP The old tools\n"
    "             second line of the old tools\n"
    "KEEP.TXT     A file that stays\n";
const char kNewsList[] = "NEWS.TXT     Yesterday's news\n";

std::string Digits4(int n) {
  char text[8];
  std::snprintf(text, sizeof(text), "%04d", n % 10000);
  return text;
}

// Lines made by `line(n, length)`, of 60 to 100 bytes, appended to `text`
// until its size leaves exactly `slack` bytes free in its last block (none
// for 0), with at least one added line.
template <typename MakeLine>
std::string PadToSlack(std::string text, std::size_t slack, std::size_t block, MakeLine line) {
  const std::size_t wanted = text.size() + 100 + slack;
  const std::size_t target = (wanted + block - 1) / block * block - slack;
  for (int n = 0; text.size() < target; ++n) {
    std::size_t left = target - text.size();
    std::size_t length = left <= 100 ? left : (left - 100 >= 60 ? 100 : left - 60);
    text += line(n, length);
  }
  return text;
}

std::string PaddedList(const std::string& list, const Layout& layout) {
  return PadToSlack(Dos(list), layout.list_slack, layout.block, [](int n, std::size_t length) {
    std::string line = "PAD" + Digits4(n) + ".TXT  ";
    return line + std::string(length - line.size() - 2, 'x') + "\r\n";
  });
}

std::string PaddedLog(const Layout& layout) {
  return PadToSlack("", layout.log_slack, layout.block, [](int n, std::size_t length) {
    std::string line = "- 01 Jan 00:00:00 ORVAN earlier line " + Digits4(n) + " ";
    return line + std::string(length - line.size() - 2, 'x') + "\r\n";
  });
}

void MakeStation(Station& station, const Layout& layout) {
  station.WriteDos("pelmark.cfg",
                   "inbound    vol/in\n"
                   "filebase   vol/files\n"
                   "badfiles   vol/bad\n"
                   "tempdir    " +
                       layout.tempdir +
                       "\n"
                       "logname    " +
                       layout.logdir +
                       "/pelmark.log\n"
                       "msgtxtfile " +
                       layout.logdir +
                       "/announce.txt\n"
                       "logbufsize " +
                       std::to_string(layout.logbufsize) +
                       "\n"
                       "checkcrc   yes\n"
                       "replaces   yes\n"
                       "announce   yes\n");
  station.WriteDos("AREAS.CFG", "TOOLS vol/files/tools\nNEWS vol/files/news\n");
  if (layout.make_tempdir) fs::create_directories(station.Path(layout.tempdir));
  fs::create_directories(station.Path("vol/bad"));
  if (layout.log_slack > 0) station.Write(layout.logdir + "/pelmark.log", PaddedLog(layout));
  fs::create_directories(station.Path(layout.logdir));
  station.Write("vol/files/tools/TOOLS100.ZIP", "tools release 1.00");
  station.Write("vol/files/tools/KEEP.TXT", "keep");
  station.Write("vol/files/tools/FILES.BBS", PaddedList(kToolsList, layout));
  // Empty, so that replacing it gives no room back.
  station.Write("vol/files/news/NEWS.TXT", "");
  station.Write("vol/files/news/FILES.BBS", PaddedList(kNewsList, layout));
  WriteMixedInbound(station, "vol/in");
}

// Every file and directory of the station but the program itself, its
// configuration, its records (log, announcement, lock, error report),
// tempdir's content and the fillers.
std::map<std::string, std::string> Snapshot(const Station& station, const Layout& layout) {
  const std::string temp_prefix = layout.tempdir + "/";
  const std::string log_prefix = layout.logdir + "/";
  return station.Snapshot([&](const std::string& relative) {
    return relative == "pelmark" || relative == "pelmark.cfg" || relative == "pelmark.err" ||
           relative == "pelmark.LCK" || relative.rfind(temp_prefix, 0) == 0 ||
           relative.rfind(log_prefix, 0) == 0 || fs::path(relative).filename() == kFillerName;
  });
}

// The paths whose content differs between two snapshots, or that only one
// of them holds, with the first bytes of both sides.
std::vector<std::string> Differences(const std::map<std::string, std::string>& got,
                                     const std::map<std::string, std::string>& wanted) {
  std::vector<std::string> out;
  auto show = [](const std::map<std::string, std::string>& files, const std::string& path) {
    auto it = files.find(path);
    if (it == files.end()) return std::string("<missing>");
    std::string text =
        it->second.size() > 60 ? "..." + it->second.substr(it->second.size() - 60) : it->second;
    return "\"" + text + "\"";
  };
  std::set<std::string> paths;
  for (const auto& [path, content] : got) paths.insert(path);
  for (const auto& [path, content] : wanted) paths.insert(path);
  for (const std::string& path : paths) {
    auto a = got.find(path);
    auto b = wanted.find(path);
    if (a != got.end() && b != wanted.end() && a->second == b->second) continue;
    out.push_back(path + ": " + show(got, path) + " instead of " + show(wanted, path));
  }
  return out;
}

const char* const kLists[] = {"vol/files/tools/FILES.BBS", "vol/files/news/FILES.BBS"};

// What an undisturbed run of a layout ends in, and the lines each list may
// hold on the way: those of its old and of its new content.
struct Reference {
  std::map<std::string, std::string> files;
  std::map<std::string, std::set<std::string>> list_lines;
};

Reference MakeReference(const Layout& layout) {
  Station station;
  MakeStation(station, layout);
  std::map<std::string, std::set<std::string>> old_lines;
  for (const char* list : kLists) old_lines[list] = DistinctLines(station.Read(list));
  RunResult run = station.Run();
  EXPECT_EQ(run.exit_code, 0) << run.output;
  Reference reference;
  reference.files = Snapshot(station, layout);
  for (const char* list : kLists) {
    reference.list_lines[list] = old_lines[list];
    for (const std::string& line : DistinctLines(reference.files[list])) {
      reference.list_lines[list].insert(line);
    }
  }
  return reference;
}

// A run ended normally, or with the runtime error report of a failed write.
void ExpectNormalEndOrWriteErrorReport(const Station& station, const RunResult& run) {
  if (run.exit_code == 0) {
    EXPECT_THAT(run.output, Not(HasSubstr("Runtime error")));
    return;
  }
  ASSERT_EQ(run.exit_code, 1) << run.output;
  EXPECT_THAT(run.output, HasSubstr(std::string("\n") + kDiskWriteError + "\n")) << run.output;
  EXPECT_THAT(station.Read("pelmark.err"), HasSubstr(std::string(kDiskWriteError) + "\r\n"));
}

// A log of whole lines: each in the form of a log line and ended by CR LF.
void ExpectWholeLog(const std::string& log) {
  if (log.empty()) return;
  EXPECT_TRUE(log.size() >= 2 && log.substr(log.size() - 2) == "\r\n") << "log ends in a cut line";
  static const std::regex kLogLine(". [0-9]{2} [A-Z][a-z]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} ORVAN .*");
  for (const std::string& line : Lines(log)) {
    EXPECT_TRUE(std::regex_match(line, kLogLine)) << "log line: " << line;
  }
}

// What holds after any run, whole or broken off: every incoming file lies
// in exactly one place, every list is made of whole lines of its old or new
// content, no temporary file is left beside a list, the log has whole lines.
void ExpectNothingLostOrCut(const Station& station, const Layout& layout,
                            const Reference& reference) {
  std::map<std::string, std::string> after = Snapshot(station, layout);
  for (const auto& [name, content] : MixedIncoming()) {
    int places = 0;
    for (const auto& [path, data] : after) places += data == content ? 1 : 0;
    EXPECT_EQ(places, 1) << name;
  }
  for (const char* list : kLists) {
    ASSERT_EQ(after.count(list), 1u) << list;
    const std::string& text = after.at(list);
    EXPECT_TRUE(text.empty() || text.substr(text.size() - 2) == "\r\n") << list << ": cut";
    for (const std::string& line : DistinctLines(text)) {
      EXPECT_EQ(reference.list_lines.at(list).count(line), 1u) << list << " line: " << line;
    }
  }
  for (const auto& [path, data] : after) {
    EXPECT_EQ(fs::path(path).filename().string().rfind('$', 0), std::string::npos)
        << "temporary file left: " << path;
  }
  ExpectWholeLog(station.Read(layout.logdir + "/pelmark.log"));
}

// Which file system of the station is full in a sweep.
enum class FullPart { kFilebase, kFilebaseHoldingTempdir, kTempdir, kLogDir };

// Runs the station once at each fill level: free blocks left, and free
// bytes in the last block of the lists or the old log.
void SweepFillLevels(FullPart part, const char* title) {
  const std::vector<std::size_t> slacks =
      part == FullPart::kTempdir ? std::vector<std::size_t>{0}
                                 : std::vector<std::size_t>{0, 9, 30, 60, 300, 1500, 4095};
  const std::vector<int> buffer_sizes =
      part == FullPart::kLogDir ? std::vector<int>{0, 2000} : std::vector<int>{0};
  std::map<std::size_t, Reference> references;
  int runs = 0;
  int normal_ends = 0;
  int reported = 0;
  for (uint64_t free_blocks = 0; free_blocks <= 3; ++free_blocks) {
    for (std::size_t slack : slacks) {
      for (int logbufsize : buffer_sizes) {
        SCOPED_TRACE(std::string(title) + ", free blocks " + std::to_string(free_blocks) +
                     ", free bytes in the last block " + std::to_string(slack) + ", logbufsize " +
                     std::to_string(logbufsize));
        MountedStation faulty;
        Layout layout;
        layout.logbufsize = logbufsize;
        std::string full_dir = "vol";
        if (part == FullPart::kFilebaseHoldingTempdir) layout.tempdir = "vol/temp";
        if (part == FullPart::kTempdir) full_dir = layout.tempdir = "tvol";
        if (part == FullPart::kLogDir) {
          full_dir = "logs";
          layout.log_slack = slack;
        } else {
          layout.list_slack = slack;
        }
        Tmpfs* full = faulty.Mount(full_dir);
        if (full == nullptr) GTEST_SKIP() << kNoMount;
        layout.block = full->BlockSize();
        if (references.count(layout.list_slack) == 0) {
          references[layout.list_slack] = MakeReference(layout);
        }
        const Reference& reference = references.at(layout.list_slack);

        MakeStation(faulty.station, layout);
        full->Fill(free_blocks);
        RunResult run = faulty.station.Run();
        ++runs;
        ExpectNormalEndOrWriteErrorReport(faulty.station, run);
        ExpectNothingLostOrCut(faulty.station, layout, reference);
        if (run.exit_code == 0) {
          ++normal_ends;
          // A normal end must mean that nothing went wrong on the way.
          EXPECT_THAT(Differences(Snapshot(faulty.station, layout), reference.files),
                      ::testing::IsEmpty());
        } else {
          ++reported;
        }

        full->Unfill();
        RunResult second = faulty.station.Run();
        ASSERT_EQ(second.exit_code, 0) << second.output;
        EXPECT_THAT(Differences(Snapshot(faulty.station, layout), reference.files),
                    ::testing::IsEmpty());
        ExpectWholeLog(faulty.station.Read(layout.logdir + "/pelmark.log"));
      }
    }
  }
  std::printf("%s: %d runs, %d ended normally, %d with a runtime error report\n", title, runs,
              normal_ends, reported);
  // The sweep reaches both ends: runs that fit and runs that do not.
  EXPECT_GT(normal_ends, 0);
  EXPECT_GT(reported, 0);
}

TEST(DiskFullTest, FilebaseFullAtEveryFillLevel) {
  SweepFillLevels(FullPart::kFilebase, "filebase full, tempdir elsewhere");
}

TEST(DiskFullTest, FilebaseHoldingTempdirFullAtEveryFillLevel) {
  SweepFillLevels(FullPart::kFilebaseHoldingTempdir, "filebase full, tempdir on it");
}

TEST(DiskFullTest, TempdirFullAtEveryFillLevel) {
  SweepFillLevels(FullPart::kTempdir, "tempdir full");
}

TEST(DiskFullTest, LogDirectoryFullAtEveryFillLevel) {
  SweepFillLevels(FullPart::kLogDir, "log directory full");
}

// One TIC for the area NEWS and its expected entry.
struct NewsTic {
  std::string name;   // of the incoming file
  std::string lines;  // description lines of the TIC
  std::string entry;  // as it lands in FILES.BBS
};

const NewsTic kShortNews{"EXTRA.TXT", "Desc Extra edition\n", "EXTRA.TXT    Extra edition\r\n"};
const NewsTic kLongNews{"EXTRA.TXT", "LDesc Extra edition\nLDesc in two lines\n",
                        "EXTRA.TXT    Extra edition\r\n             in two lines\r\n"};

// A station with the inbound and the areas on one small tmpfs: the NEWS
// list leaves `slack` bytes in its last block; one TIC brings `tic`.
struct NewsStation {
  MountedStation mounted;
  Tmpfs* vol = nullptr;
  std::string old_list;

  bool Make(const NewsTic& tic, std::size_t slack, const std::string& tempdir = "temp") {
    vol = mounted.Mount("vol");
    if (vol == nullptr) return false;
    Station& station = mounted.station;
    Layout layout;
    layout.block = vol->BlockSize();
    layout.list_slack = slack;
    station.WriteDos("pelmark.cfg",
                     "inbound vol/in\nfilebase vol/files\nbadfiles vol/bad\n"
                     "logname pelmark.log\ntempdir " +
                         tempdir + "\n");
    station.WriteDos("AREAS.CFG", "NEWS vol/files/news\n");
    fs::create_directories(station.Path(tempdir));
    old_list = PaddedList(kNewsList, layout);
    station.Write("vol/files/news/FILES.BBS", old_list);
    station.Write("vol/files/news/NEWS.TXT", "");
    station.Write("vol/in/" + tic.name, "the incoming file");
    station.WriteDos("vol/in/N.TIC", "Area NEWS\nFile " + tic.name + "\n" + tic.lines);
    return true;
  }
  std::string List() const { return mounted.station.Read("vol/files/news/FILES.BBS"); }
};

// An entry that does not fit is taken back whole: the list keeps its old
// content, the run ends with the report, and the TIC with its record in the
// filing journal has the next run finish the entry.
TEST(DiskFullTest, AnEntryThatDoesNotFitIsTakenBackWhole) {
  struct Case {
    const NewsTic* tic;
    std::size_t slack;
  };
  std::vector<Case> cases;
  for (const NewsTic* tic : {&kShortNews, &kLongNews}) {
    const std::size_t length = tic->entry.size();
    for (std::size_t slack : {std::size_t{0}, std::size_t{1}, std::size_t{12}, std::size_t{13},
                              length - 2, length - 1, length}) {
      cases.push_back({tic, slack});
    }
  }
  for (const Case& c : cases) {
    SCOPED_TRACE("entry of " + std::to_string(c.tic->entry.size()) + " bytes, " +
                 std::to_string(c.slack) + " bytes free");
    NewsStation news;
    if (!news.Make(*c.tic, c.slack)) GTEST_SKIP() << kNoMount;
    Station& station = news.mounted.station;
    news.vol->Fill(0);
    RunResult run = station.Run();
    EXPECT_EQ(station.Read("vol/files/news/EXTRA.TXT"), "the incoming file");
    EXPECT_FALSE(station.Exists("vol/in/EXTRA.TXT"));
    if (c.slack >= c.tic->entry.size()) {
      ASSERT_EQ(run.exit_code, 0) << run.output;
      EXPECT_EQ(news.List(), news.old_list + c.tic->entry);
      EXPECT_FALSE(station.Exists("vol/in/N.TIC"));
      EXPECT_FALSE(station.Exists(kJournal));
      continue;
    }
    ExpectNormalEndOrWriteErrorReport(station, run);
    ASSERT_EQ(run.exit_code, 1);
    EXPECT_EQ(news.List(), news.old_list);
    EXPECT_TRUE(station.Exists("vol/in/N.TIC"));
    EXPECT_TRUE(station.Exists(kJournal));

    news.vol->Unfill();
    RunResult second = station.Run();
    ASSERT_EQ(second.exit_code, 0) << second.output;
    EXPECT_EQ(news.List(), news.old_list + c.tic->entry);
    EXPECT_FALSE(station.Exists("vol/in/N.TIC"));
    EXPECT_FALSE(station.Exists(kJournal));
  }
}

std::vector<std::string> DollarFiles(const fs::path& dir) {
  std::vector<std::string> names;
  if (!fs::exists(dir)) return names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    if (name.rfind('$', 0) == 0) names.push_back(name);
  }
  return names;
}

// The list must be rewritten (the incoming file has an entry already), and
// the rewrite finds no room: in tempdir on the full file system, or beside
// the list where the rewrite made in another tempdir is copied.
TEST(DiskFullTest, ARewriteWithoutRoomKeepsTheOldList) {
  const NewsTic update{"NEWS.TXT", "Desc Today's news\n", "NEWS.TXT     Today's news\r\n"};
  for (const char* tempdir : {"temp", "vol/temp"}) {
    SCOPED_TRACE(std::string("tempdir ") + tempdir);
    NewsStation news;
    if (!news.Make(update, 200, tempdir)) GTEST_SKIP() << kNoMount;
    Station& station = news.mounted.station;
    news.vol->Fill(0);
    RunResult run = station.Run();
    ExpectNormalEndOrWriteErrorReport(station, run);
    ASSERT_EQ(run.exit_code, 1);
    EXPECT_EQ(news.List(), news.old_list);
    EXPECT_EQ(station.Read("vol/files/news/NEWS.TXT"), "the incoming file");
    EXPECT_TRUE(station.Exists("vol/in/N.TIC"));
    EXPECT_TRUE(station.Exists(kJournal));
    EXPECT_THAT(DollarFiles(station.Path("vol/files/news")), ::testing::IsEmpty());
    EXPECT_THAT(DollarFiles(station.Path(tempdir)), ::testing::IsEmpty());

    news.vol->Unfill();
    RunResult second = station.Run();
    ASSERT_EQ(second.exit_code, 0) << second.output;
    std::string expected = news.old_list;
    expected.erase(0, Dos(kNewsList).size());
    EXPECT_EQ(news.List(), expected + update.entry);
    EXPECT_FALSE(station.Exists("vol/in/N.TIC"));
    EXPECT_FALSE(station.Exists(kJournal));
  }
}

// A full tempdir stops the run where it is first written: at the
// description file, before the file is moved, or at the rewrite of the
// list, after it.
TEST(DiskFullTest, AFullTempdirEndsTheRunWithTheTicInPlace) {
  struct Case {
    const char* what;
    NewsTic tic;
    bool moved;  // the error comes after the file is in its area
  } cases[] = {
      {"long description", {"EXTRA.TXT", "LDesc Extra edition\n", ""}, false},
      {"rewrite of the list", {"NEWS.TXT", "Desc Today's news\n", ""}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewsStation news;
    if (!news.Make(c.tic, 200, "tvol")) GTEST_SKIP() << kNoMount;
    Tmpfs* temp = news.mounted.Mount("tvol");
    if (temp == nullptr) GTEST_SKIP() << kNoMount;
    Station& station = news.mounted.station;
    temp->Fill(0);
    RunResult run = station.Run();
    ExpectNormalEndOrWriteErrorReport(station, run);
    ASSERT_EQ(run.exit_code, 1);
    EXPECT_EQ(news.List(), news.old_list);
    const std::string area_file = "vol/files/news/" + c.tic.name;
    const std::string inbound_file = "vol/in/" + c.tic.name;
    EXPECT_TRUE(station.Exists("vol/in/N.TIC"));
    if (c.moved) {
      EXPECT_TRUE(station.Exists(kJournal));
      EXPECT_EQ(station.Read(area_file), "the incoming file");
      EXPECT_FALSE(station.Exists(inbound_file));
    } else {
      EXPECT_FALSE(station.Exists(kJournal));
      EXPECT_EQ(station.Read(inbound_file), "the incoming file");
      EXPECT_FALSE(station.Exists(area_file));
    }
    EXPECT_THAT(DollarFiles(station.Path("vol/files/news")), ::testing::IsEmpty());

    temp->Unfill();
    RunResult second = station.Run();
    ASSERT_EQ(second.exit_code, 0) << second.output;
    EXPECT_EQ(station.Read(area_file), "the incoming file");
    EXPECT_FALSE(station.Exists("vol/in/N.TIC"));
    EXPECT_FALSE(station.Exists(kJournal));
  }
}

// A missing tempdir is made at start, as the sysop spelled it: the long
// description is kept, and the lists are rewritten as they should be.
TEST(DiskFullTest, AMissingTempdirIsMadeAndTheLongDescriptionKept) {
  Layout layout;
  layout.tempdir = "no/Such/dir";
  layout.make_tempdir = false;
  Station station;
  MakeStation(station, layout);
  station.WriteDos("vol/in/B.TIC", TicBuilder()
                                       .Line("Area NEWS")
                                       .Line("File NEWS.TXT")
                                       .Line("LDesc Today's news")
                                       .Line("Desc Short news")
                                       .Text());
  RunResult run = station.Run();
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("\nDesc ..... Today's news\n"));
  EXPECT_THAT(run.output, Not(HasSubstr("Desc ..... Short news")));
  std::string news_list = station.Read("vol/files/news/FILES.BBS");
  EXPECT_THAT(news_list, Not(HasSubstr("Yesterday's news")));
  EXPECT_THAT(news_list, HasSubstr("\r\nNEWS.TXT     Today's news\r\n"));
  std::string tools_list = station.Read("vol/files/tools/FILES.BBS");
  EXPECT_THAT(tools_list, Not(HasSubstr("TOOLS100.ZIP")));
  EXPECT_THAT(tools_list, Not(HasSubstr("second line of the old tools")));
  EXPECT_THAT(tools_list, HasSubstr("\r\nTOOLS101.ZIP The new tools\r\n"));
  EXPECT_FALSE(station.Exists("vol/files/tools/TOOLS100.ZIP"));
  EXPECT_THAT(DollarFiles(station.Path("vol/files/news")), ::testing::IsEmpty());
  EXPECT_THAT(DollarFiles(station.Path("vol/files/tools")), ::testing::IsEmpty());
  EXPECT_TRUE(std::filesystem::is_directory(station.Path("no/Such/dir")));
  EXPECT_THAT(DollarFiles(station.Path("no/Such/dir")), ::testing::IsEmpty());
}

// badfiles refuses every change: a read-only tmpfs of its own (deletions
// meet EROFS, moves into it cross file systems), or an immutable directory
// beside the inbound (deletions and moves refused even to root). Rejected
// TICs and their files stay in the inbound for the next run; nothing in
// badfiles changes; the sound TICs are filed.
TEST(DiskFullTest, BadfilesThatRefuseChangesLeaveRejectedTicsInTheInbound) {
  for (bool read_only_mount : {true, false}) {
    SCOPED_TRACE(read_only_mount ? "read-only tmpfs" : "immutable directory");
    MountedStation mounted;
    Station& station = mounted.station;
    Layout layout;
    Tmpfs* vol = mounted.Mount("vol");
    if (vol == nullptr) GTEST_SKIP() << kNoMount;
    layout.block = vol->BlockSize();
    const Reference reference = MakeReference(layout);
    Tmpfs* bad = read_only_mount ? mounted.Mount("vol/bad") : nullptr;
    if (read_only_mount && bad == nullptr) GTEST_SKIP() << kNoMount;
    MakeStation(station, layout);
    // Copies of earlier runs that the rejection would delete first.
    station.Write("vol/bad/DAMAGED.ZIP", "an earlier damaged file");
    station.Write("vol/bad/D.TIC", "an earlier TIC");
    station.Write("vol/bad/E.TIC", "another earlier TIC");
    std::unique_ptr<ImmutableDir> immutable;
    if (read_only_mount) {
      ASSERT_TRUE(bad->Remount(true));
    } else {
      immutable = std::make_unique<ImmutableDir>(station.Path("vol/bad"));
      if (!immutable->set()) GTEST_SKIP() << "the immutable attribute cannot be set here";
    }
    const std::map<std::string, std::string> before = Snapshot(station, layout);

    RunResult run = station.Run();
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_THAT(run.output, HasSubstr("\nIncorrect checksum (" +
                                      Crc32Hex(MixedIncoming().at("DAMAGED.ZIP")) + ")...\n\n"));
    EXPECT_THAT(run.output, HasSubstr("\nFile not found...\n\n"));
    EXPECT_THAT(run.output, HasSubstr("\nErrors found: 2\n"));
    std::map<std::string, std::string> after = Snapshot(station, layout);
    for (const char* kept : {"vol/in/D.TIC", "vol/in/DAMAGED.ZIP", "vol/in/E.TIC"}) {
      EXPECT_EQ(after[kept], before.at(kept)) << kept;
    }
    for (const auto& [path, content] : before) {
      if (path.rfind("vol/bad/", 0) == 0) {
        EXPECT_EQ(after[path], content) << path;
      }
    }
    for (const char* filed : {"vol/files/tools/TOOLS101.ZIP", "vol/files/news/NEWS.TXT",
                              "vol/files/tools/FILES.BBS", "vol/files/news/FILES.BBS"}) {
      EXPECT_EQ(after[filed], reference.files.at(filed)) << filed;
    }
    ExpectNothingLostOrCut(station, layout, reference);

    // Met again by the next run, and still nothing lost.
    RunResult again = station.Run();
    ASSERT_EQ(again.exit_code, 0) << again.output;
    EXPECT_THAT(again.output, HasSubstr("\nErrors found: 2\n"));
    ExpectNothingLostOrCut(station, layout, reference);
    if (immutable) {
      // Once badfiles takes changes again, they go there.
      immutable->Lift();
      RunResult lifted = station.Run();
      ASSERT_EQ(lifted.exit_code, 0) << lifted.output;
      EXPECT_EQ(station.Read("vol/bad/DAMAGED.ZIP"), MixedIncoming().at("DAMAGED.ZIP"));
      EXPECT_FALSE(station.Exists("vol/in/D.TIC"));
      EXPECT_FALSE(station.Exists("vol/in/E.TIC"));
      ExpectNothingLostOrCut(station, layout, reference);
    }
  }
}

// A log directory without room stops the run at its first log line, before
// any TIC is touched.
TEST(DiskFullTest, AFullLogDirectoryStopsTheRunBeforeAnyTicIsTouched) {
  MountedStation mounted;
  Station& station = mounted.station;
  Tmpfs* logs = mounted.Mount("logs");
  if (logs == nullptr) GTEST_SKIP() << kNoMount;
  Layout layout;
  layout.block = logs->BlockSize();
  layout.log_slack = 20;
  MakeStation(station, layout);
  const std::string old_log = station.Read("logs/pelmark.log");
  const std::map<std::string, std::string> before = Snapshot(station, layout);
  logs->Fill(0);
  RunResult run = station.Run();
  ExpectNormalEndOrWriteErrorReport(station, run);
  ASSERT_EQ(run.exit_code, 1);
  EXPECT_THAT(run.output, Not(HasSubstr("Tic ......")));
  EXPECT_THAT(Differences(Snapshot(station, layout), before), ::testing::IsEmpty());
  // The line that did not fit is taken back whole.
  EXPECT_EQ(station.Read("logs/pelmark.log"), old_log);
}

// The announcement is written when the run ends; without room for it the
// run ends with the report after everything was filed.
TEST(DiskFullTest, AnAnnouncementWithoutRoomEndsTheRunAfterTheFiling) {
  MountedStation mounted;
  Station& station = mounted.station;
  Tmpfs* logs = mounted.Mount("logs");
  if (logs == nullptr) GTEST_SKIP() << kNoMount;
  Layout layout;
  layout.block = logs->BlockSize();
  layout.log_slack = layout.block - 1;  // the run's log lines fit
  const Reference reference = MakeReference(layout);
  MakeStation(station, layout);
  logs->Fill(0);
  RunResult run = station.Run();
  ExpectNormalEndOrWriteErrorReport(station, run);
  ASSERT_EQ(run.exit_code, 1);
  EXPECT_THAT(run.output, HasSubstr("\nInbound files processed: 5\n"));
  EXPECT_THAT(Differences(Snapshot(station, layout), reference.files), ::testing::IsEmpty());
  ExpectWholeLog(station.Read("logs/pelmark.log"));
}

// Areas or badfiles on another file system than the inbound: a rename
// cannot move the files there, a copy does, and the run ends as one on a
// single file system does, with no copy left on the way and the files'
// modification times kept.
TEST(DiskFullTest, AreasAndBadfilesOnAnotherFileSystemAreFiledByACopy) {
  const std::vector<std::vector<std::string>> cases = {
      {"vol/files"}, {"vol/bad"}, {"vol/files", "vol/bad"}};
  Layout layout;
  const Reference reference = MakeReference(layout);
  for (const std::vector<std::string>& mounts : cases) {
    SCOPED_TRACE(mounts.front() + (mounts.size() > 1 ? " and " + mounts.back() : ""));
    MountedStation mounted;
    Station& station = mounted.station;
    for (const std::string& dir : mounts) {
      if (mounted.Mount(dir) == nullptr) GTEST_SKIP() << kNoMount;
    }
    MakeStation(station, layout);
    const auto stamp = fs::last_write_time(station.Path("vol/in/TOOLS101.ZIP"));
    RunResult run = station.Run();
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_THAT(run.output, Not(HasSubstr("Error moving file...")));
    EXPECT_THAT(run.output, HasSubstr("\nErrors found: 2\n"));
    EXPECT_THAT(Differences(Snapshot(station, layout), reference.files), ::testing::IsEmpty());
    EXPECT_EQ(fs::last_write_time(station.Path("vol/files/tools/TOOLS101.ZIP")), stamp);
  }
}

// A filebase on a small file system without room for the copy: each file
// stays in the inbound with its TIC, the partial copy is removed, and once
// there is room the next run files them.
TEST(DiskFullTest, ACopyWithoutRoomLeavesTicAndFileInTheInbound) {
  MountedStation mounted;
  Station& station = mounted.station;
  Tmpfs* files = mounted.Mount("vol/files");
  if (files == nullptr) GTEST_SKIP() << kNoMount;
  Layout layout;
  layout.block = files->BlockSize();
  const Reference reference = MakeReference(layout);
  MakeStation(station, layout);
  const std::map<std::string, std::string> before = Snapshot(station, layout);
  files->Fill(0);
  RunResult run = station.Run();
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("\nErrors found: 5\n"));
  std::map<std::string, std::string> after = Snapshot(station, layout);
  for (const char* kept : {"vol/in/A.TIC", "vol/in/B.TIC", "vol/in/C.TIC", "vol/in/TOOLS101.ZIP",
                           "vol/in/NEWS.TXT", "vol/in/DIFF.A23"}) {
    EXPECT_EQ(after[kept], before.at(kept)) << kept;
  }
  for (const char* list : kLists) EXPECT_EQ(after[list], before.at(list)) << list;
  EXPECT_FALSE(station.Exists(kJournal));
  std::string::size_type count = 0;
  for (std::string::size_type at = 0;
       (at = run.output.find("\nError moving file...\n\n", at)) != std::string::npos; ++at) {
    ++count;
  }
  EXPECT_EQ(count, 3u);
  for (const auto& [path, content] : after) {
    EXPECT_EQ(path.find(".orvane-move"), std::string::npos) << path;
  }
  files->Unfill();
  RunResult again = station.Run();
  ASSERT_EQ(again.exit_code, 0) << again.output;
  EXPECT_THAT(Differences(Snapshot(station, layout), reference.files), ::testing::IsEmpty());
}

}  // namespace
}  // namespace orvane::testing
