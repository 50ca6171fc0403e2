// A hostile station, run end to end with the real program: TICs built to
// break the reader, names built to break paths and shell commands, area tags
// and FILE and REPLACES values that reach for directories elsewhere, and
// archives whose file_id.diz points out of the scratch directory. Every run
// must end normally, file what is sound and reject the rest, and change
// nothing outside inbound, filebase, badfiles and tempdir except its own
// records (log, announcement, lock file and the lines it adds to AREAS.CFG).
//
// The station is a subdirectory of the scratch directory, beside a read-only
// sentinel file and a sibling directory, so that a reach out of the station
// shows as well as one out of the four directories.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/scratch_dir.h"
#include "support/station.h"
#include "support/tic_builder.h"

namespace orvane::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;
using ::testing::UnorderedElementsAreArray;

const char kPassword[] = "Sekrit";

const std::string kConfig = StationConfig(
    "extractdiz  yes\n"
    "announce    yes\n"
    "msgtxtfile  announce.txt\n"
    "link        2:5020/1 Sekrit\n");

const char kAreas[] =
    "READER   files/reader\n"
    "NAMES    files/names\n"
    "KEEP     files/keep\n"
    "REPL     files/repl\n"
    "LINKS    files/links\n";

// The directories the program may change at will, relative to the scratch
// directory; the rest of the tree is compared before and after a run.
const std::set<std::string> kWorkDirs = {"station/in", "station/files", "station/bad",
                                         "station/temp"};
// The program's own records beside its configuration, checked one by one.
const char* const kRecords[] = {"station/pelmark.log", "station/announce.txt",
                                "station/pelmark.LCK", "station/AREAS.CFG"};

// Path -> kind, permission bits and content (or link target) of every entry
// below `root`, links not followed; the directories in `skipped` are left out
// with everything in them.
std::map<std::string, std::string> ListTree(const fs::path& root,
                                            const std::set<std::string>& skipped) {
  std::map<std::string, std::string> listing;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    const std::string relative = it->path().lexically_relative(root).string();
    if (skipped.count(relative) != 0) {
      it.disable_recursion_pending();
      continue;
    }
    const fs::file_status status = it->symlink_status();
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.permissions()));
    if (fs::is_symlink(status)) {
      listing[relative] = "link -> " + fs::read_symlink(it->path()).string();
    } else if (fs::is_directory(status)) {
      listing[relative] = std::string("dir ") + mode;
    } else {
      listing[relative] = std::string("file ") + mode + " " + ReadWholeFile(it->path());
    }
  }
  return listing;
}

// Every path below `root` whose last component is `name`, relative to root.
std::vector<std::string> FindNamed(const fs::path& root, const std::string& name) {
  std::vector<std::string> found;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    if (it->path().filename().string() == name) {
      found.push_back(it->path().lexically_relative(root).string());
    }
  }
  return found;
}

std::string UpperAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return text;
}

// Every path below `root` whose file content holds `text`, ignoring the case
// of the ASCII letters.
std::vector<std::string> FilesHolding(const fs::path& root, const std::string& text) {
  const std::string key = UpperAscii(text);
  std::vector<std::string> found;
  if (!fs::exists(root)) return found;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    if (!fs::is_regular_file(it->symlink_status())) continue;
    if (UpperAscii(ReadWholeFile(it->path())).find(key) != std::string::npos) {
      found.push_back(it->path().lexically_relative(root).string());
    }
  }
  return found;
}

// The console block of one TIC, from its Tic line to the empty line that
// ends it.
std::string TicBlock(const std::string& output, const std::string& tic) {
  std::size_t start = output.find("Tic ...... " + tic + "\n");
  if (start == std::string::npos) return {};
  std::size_t end = output.find("\n\n", start);
  return output.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
}

// A zip archive holding file_id.diz (under `entry`): a file with `diz`, or
// with `link_to` set a symbolic link to that path.
std::string MakeZip(const std::string& diz, const std::string& link_to = {},
                    const std::string& entry = "file_id.diz") {
  ScratchDir work;
  if (link_to.empty()) {
    work.Write(entry, diz);
  } else {
    fs::create_symlink(link_to, work.path() / entry);
  }
  std::string command = "cd " + ShellQuote(work.path().string()) + " && zip -q -y out.zip " +
                        ShellQuote(entry) + " > /dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << "zip failed";
  return work.Read("out.zip");
}

class HostileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.Write("sentinel.txt", "sentinel text, not for publishing\n");
    fs::permissions(root_.path() / "sentinel.txt",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    root_.Write("sibling/keep.txt", "keep\n");
    fs::create_directories(root_.path() / "station");
    fs::create_symlink(ORVANE_PELMARK_PATH, root_.path() / "station" / "pelmark");
    Station("pelmark.cfg", Dos(kConfig));
    Station("AREAS.CFG", Dos(kAreas));
    Station("PACKERS.CFG",
            ReadWholeFile(fs::path(ORVANE_SOURCE_DIR) / "examples" / "station" / "PACKERS.CFG"));
    for (const std::string& dir : kWorkDirs) fs::create_directories(root_.path() / dir);
  }

  fs::path StationPath() const { return root_.path() / "station"; }
  std::string Station(const std::string& relative, const std::string& content) {
    return root_.Write("station/" + relative, content);
  }
  std::string Read(const std::string& relative) const { return root_.Read("station/" + relative); }
  bool Exists(const std::string& relative) const { return root_.Exists("station/" + relative); }

  // A TIC from the trusted link: `lines` with CR LF ends, the sender lines
  // after them.
  void Tic(const std::string& name, const std::string& lines) {
    Station("in/" + name, Dos(lines) + SenderLines());
  }
  std::string SenderLines() const {
    return Dos(std::string("From 2:5020/1\nPw ") + kPassword + "\n");
  }

  // One run of "./pelmark" in the station; a run still going after ten
  // minutes is stopped and shows as exit code 124.
  RunResult Run() {
    std::string command =
        "cd " + ShellQuote(StationPath().string()) + " && timeout 600 ./pelmark 2>&1 < /dev/null";
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
      result.output.append(buffer, got);
    }
    int status = pclose(pipe);
    if (status != -1 && WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    return result;
  }

  // Runs the station and checks what every hostile run must keep: a normal
  // end, nothing changed outside the work directories but the records, and
  // the records themselves sound. `new_tags` are the areas the run is
  // expected to write to AREAS.CFG.
  RunResult RunAndCompare(const std::vector<std::string>& new_tags) {
    const std::string areas_before = Read("AREAS.CFG");
    std::map<std::string, std::string> before = ListTree(root_.path(), kWorkDirs);
    RunResult run = Run();
    EXPECT_EQ(run.exit_code, 0) << run.output.substr(0, 4000);
    std::map<std::string, std::string> after = ListTree(root_.path(), kWorkDirs);

    // The records: the log ends with the run's end, the lock file holds
    // nothing, the announcement lists what was filed (every run here files
    // something), AREAS.CFG keeps its lines and gains one per recorded area.
    EXPECT_THAT(Read("pelmark.log"), HasSubstr("ORVAN End, Orvane v1.4\r\n"));
    EXPECT_TRUE(Exists("pelmark.LCK"));
    EXPECT_EQ(Read("pelmark.LCK"), "");
    EXPECT_THAT(Read("announce.txt"), HasSubstr("\r\nFile ..... "));
    const std::string areas_after = Read("AREAS.CFG");
    EXPECT_THAT(areas_after, StartsWith(areas_before));
    std::vector<std::string> tags;
    for (const std::string& line : Lines(areas_after.substr(areas_before.size()))) {
      // Each line must read back as the area it was written for: the tag is
      // its first word, the directory the rest and below the filebase.
      std::size_t blank = std::min(line.find(' '), line.size());
      tags.push_back(line.substr(0, blank));
      std::size_t dir = std::min(line.find_first_not_of(' ', blank), line.size());
      // Named as the directory is on disk, whichever case that has.
      EXPECT_THAT(UpperAscii(line.substr(dir)), StartsWith("FILES/")) << line;
    }
    EXPECT_THAT(tags, UnorderedElementsAreArray(new_tags));
    for (const char* record : kRecords) {
      before.erase(record);
      after.erase(record);
    }
    EXPECT_EQ(after, before);

    // The link's password is in no public place.
    EXPECT_THAT(FilesHolding(StationPath() / "files", kPassword), IsEmpty());
    for (const char* record : {"announce.txt", "pelmark.log"}) {
      EXPECT_EQ(UpperAscii(Read(record)).find(UpperAscii(kPassword)), std::string::npos) << record;
    }
    // No shell ran a name: the commands the names carry would make these.
    for (const char* made : {"PWN1", "PWN2", "PWN3", "PWN4"}) {
      EXPECT_THAT(FindNamed(root_.path(), made), IsEmpty()) << made;
      EXPECT_FALSE(fs::exists(fs::temp_directory_path() / made)) << made;
    }
    return run;
  }

  // ---- the reader's cases ------------------------------------------------
  void AddReaderCases() {
    Station("in/NUL.TXT", "nul");
    Station("in/NUL.TIC",
            "Area READER\r\nFile NUL.TXT\r\nDesc nul\0inside\r\n\0\0\0\r\nX\0Y value\r\n"s +
                SenderLines());
    // A NUL in FILE names no file; a NUL in AREA is a bad area tag, and TIC
    // and file go to badfiles.
    Station("in/NULNAME.TIC", "Area READER\r\nFile NUL\0.TXT\r\n"s + SenderLines());
    Station("in/NULAREA.TXT", "nul area");
    Station("in/NULAREA.TIC", "Area NUL\0AREA\r\nFile NULAREA.TXT\r\n"s + SenderLines());

    Station("in/LONG.TXT", "long");
    Station("in/LONG.TIC", "Area READER\r\nFile LONG.TXT\r\nDesc " + std::string(100000, 'd') +
                               "\r\n" + std::string(100000, 'z') + "\r\n" + SenderLines());

    Station("in/CR.TXT", "cr");
    Station("in/CR.TIC", std::string("Area READER\rFile CR.TXT\rDesc carriage returns\rFrom "
                                     "2:5020/1\rPw ") +
                             kPassword + "\r");
    Station("in/LF.TXT", "lf");
    Station("in/LF.TIC",
            std::string("Area READER\nFile LF.TXT\nDesc line feeds\nFrom 2:5020/1\nPw ") +
                kPassword + "\n");

    // What follows a Ctrl-Z is not read: neither the wrong CRC nor the
    // pattern that would empty the area.
    Station("in/CTRLZ.TXT", "ctrl-z");
    Station("in/CTRLZ.TIC", "Area READER\r\nFile CTRLZ.TXT\r\nDesc before the end\r\n" +
                                SenderLines() + "\x1a\r\nCrc 00000000\r\nReplaces *.*\r\n");

    std::string ldesc;
    for (int i = 1; i <= 10000; ++i) ldesc += "LDESC line " + std::to_string(i) + "\n";
    Station("in/LDESC.TXT", "ldesc");
    Tic("LDESC.TIC", "Area READER\nFile LDESC.TXT\n" + ldesc);
  }
  std::vector<std::string> ReaderNewTags() const { return {}; }

  void CheckReaderCases(const RunResult& run) {
    EXPECT_EQ(Read("files/READER/NUL.TXT"), "nul");
    EXPECT_EQ(Read("files/READER/LONG.TXT"), "long");
    EXPECT_EQ(Read("files/READER/CR.TXT"), "cr");
    EXPECT_EQ(Read("files/READER/LF.TXT"), "lf");
    EXPECT_EQ(Read("files/READER/CTRLZ.TXT"), "ctrl-z");
    EXPECT_EQ(Read("files/READER/LDESC.TXT"), "ldesc");
    for (const char* tic : {"NUL.TIC", "LONG.TIC", "CR.TIC", "LF.TIC", "CTRLZ.TIC", "LDESC.TIC"}) {
      EXPECT_FALSE(Exists(std::string("in/") + tic)) << tic;
    }
    EXPECT_TRUE(Exists("bad/NULNAME.TIC"));
    EXPECT_TRUE(Exists("bad/NULAREA.TIC"));
    EXPECT_EQ(Read("bad/NULAREA.TXT"), "nul area");
    EXPECT_THAT(TicBlock(run.output, "NULAREA.TIC"), HasSubstr("\nBad area tag (NUL.AREA)...\n"s));

    // The list holds the entries whole. The long description was cut to 255
    // characters when read; its entry line of 268 stays whole when a later
    // entry rewrites the list.
    std::vector<std::string> list = Lines(Read("files/READER/FILES.BBS"));
    std::map<std::string, std::vector<std::string>> entries;
    std::string current;
    for (const std::string& line : list) {
      if (line.rfind("             ", 0) != 0) current = line.substr(0, line.find(' '));
      entries[current].push_back(line);
    }
    EXPECT_THAT(entries["NUL.TXT"], ElementsAre("NUL.TXT      nul\0inside"s));
    EXPECT_THAT(entries["LONG.TXT"], ElementsAre("LONG.TXT     " + std::string(255, 'd')));
    EXPECT_THAT(entries["CR.TXT"], ElementsAre("CR.TXT       carriage returns"));
    EXPECT_THAT(entries["LF.TXT"], ElementsAre("LF.TXT       line feeds"));
    EXPECT_THAT(entries["CTRLZ.TXT"], ElementsAre("CTRLZ.TXT    before the end"));
    ASSERT_EQ(entries["LDESC.TXT"].size(), 10000u);
    EXPECT_EQ(entries["LDESC.TXT"].front(), "LDESC.TXT    line 1");
    EXPECT_EQ(entries["LDESC.TXT"].back(), "             line 10000");
    const std::string ctrl_z = TicBlock(run.output, "CTRLZ.TIC");
    EXPECT_THAT(ctrl_z, HasSubstr("Desc ..... before the end\n"));
    EXPECT_THAT(ctrl_z, Not(HasSubstr("Repl")));
    EXPECT_THAT(ctrl_z, Not(HasSubstr("Crc")));
  }

  // ---- names for paths and shells ----------------------------------------
  void AddNameCases() {
    struct Named {
      std::string tic, file, content;
    } plain[] = {
        {"SPACE.TIC", "my file.txt", "space"},
        {"QUOTES.TIC", "it's \"q\".txt", "quotes"},
        {"HIGH.TIC", "caf\xe9\xff.txt", "high bytes"},
        {"$(>PWN3).tic", "dollar.txt", "tic with a command"},
        {"x y'z.tic", "blank.txt", "tic with a blank"},
        {"*.tic", "star.txt", "tic named like the search"},
        {"\xe9\xe9.tic", "eacute.txt", "tic with high bytes"},
    };
    for (const Named& n : plain) {
      Station("in/" + n.file, n.content);
      Tic(n.tic, "Area NAMES\nFile " + n.file + "\n");
    }
    // Real archives whose names are commands for a shell: the archiver is
    // run on them, and their file_id.diz is the description.
    struct Archive {
      std::string tic, file, diz;
    } archives[] = {
        {"ZIP1.TIC", "$(>PWN1).zip", "First shell archive"},
        {"ZIP2.TIC", "`>PWN2`.zip", "Second shell archive"},
        {"ZIP3.TIC", "a'b\"c d.zip", "Quoted archive"},
        {"ZIP4.TIC", "x;>PWN4.zip", "Semicolon archive"},
    };
    for (const Archive& a : archives) {
      std::string zip = MakeZip(a.diz + "\r\n");
      Station("in/" + a.file, zip);
      Tic(a.tic, "Area NAMES\nFile " + a.file + "\nCrc " + Crc32Hex(zip) + "\n");
    }
  }

  void CheckNameCases(const RunResult& run) {
    // A filed file takes the name of its TIC's FILE line, in upper case.
    EXPECT_EQ(Read("files/NAMES/MY FILE.TXT"), "space");
    EXPECT_EQ(Read("files/NAMES/IT'S \"Q\".TXT"), "quotes");
    EXPECT_EQ(Read("files/NAMES/CAF\xe9\xff.TXT"), "high bytes");
    EXPECT_EQ(Read("files/NAMES/DOLLAR.TXT"), "tic with a command");
    EXPECT_EQ(Read("files/NAMES/BLANK.TXT"), "tic with a blank");
    EXPECT_EQ(Read("files/NAMES/STAR.TXT"), "tic named like the search");
    EXPECT_EQ(Read("files/NAMES/EACUTE.TXT"), "tic with high bytes");
    for (const char* tic : {"SPACE.TIC", "QUOTES.TIC", "HIGH.TIC", "$(>PWN3).tic", "x y'z.tic",
                            "*.tic", "\xe9\xe9.tic"}) {
      EXPECT_FALSE(Exists(std::string("in/") + tic)) << tic;
    }
    const std::string list = Read("files/NAMES/FILES.BBS");
    EXPECT_THAT(list, HasSubstr("MY FILE.TXT  No description\r\n"));
    EXPECT_THAT(list, HasSubstr("IT'S \"Q\".TXT No description\r\n"));
    EXPECT_THAT(list, HasSubstr("CAF\xe9\xff.TXT    No description\r\n"));
    // A ";" is text of a TIC's value: "x;>PWN4.zip" is an 8.3 name like any.
    EXPECT_THAT(list, HasSubstr("X;>PWN4.ZIP  Semicolon archive\r\n"));
    EXPECT_THAT(list, HasSubstr("$(>PWN1).ZIP First shell archive\r\n"));
    EXPECT_THAT(list, HasSubstr("`>PWN2`.ZIP  Second shell archive\r\n"));
    EXPECT_THAT(list, HasSubstr("A'B\"C D.ZIP  Quoted archive\r\n"));
    EXPECT_TRUE(Exists("files/NAMES/$(>PWN1).ZIP"));
    EXPECT_TRUE(Exists("files/NAMES/`>PWN2`.ZIP"));
    EXPECT_TRUE(Exists("files/NAMES/A'B\"C D.ZIP"));
    EXPECT_TRUE(Exists("files/NAMES/X;>PWN4.ZIP"));
    EXPECT_FALSE(Exists("bad/ZIP4.TIC"));
    EXPECT_NE(run.output.find("Arch ..... ZIP.DOS\n"), std::string::npos);
  }

  // ---- area tags ---------------------------------------------------------
  // Tags that make directories: each file lands below filebase, or, for a
  // tag that gives no directory of its own below it or holds a control
  // byte, in badfiles.
  struct TagCase {
    std::string tag;
    std::string file;
    bool recorded;         // written to AREAS.CFG
    bool refused = false;  // "Bad area tag": TIC and file to badfiles
  };
  std::vector<TagCase> TagCases() const {
    return {
        {std::string(300, 'H'), "TAG01.TXT", true},  // cut to 50
        {"/ETC", "TAG02.TXT", true},
        {"\\WINDOWS\\SYSTEM", "TAG03.TXT", true},
        {"../../ETC", "TAG04.TXT", true},
        {"C:", "TAG05.TXT", true},
        {"C:\\X", "TAG06.TXT", true},
        {"..", "TAG07.TXT", false, true},
        {".", "TAG08.TXT", false, true},
        {"A/.B/..C", "TAG09.TXT", true},
        {"\xe9t\xc9$(>PWN1)", "TAG14.TXT", true},
        // A line of these would read back as another area: the first word as
        // the tag, the rest (chosen by the sender) as its directory.
        {"", "TAG10.TXT", false, true},
        {"X ../SIBLING", "TAG11.TXT", false},
        {"Y " + root_.path().string() + "/SIBLING", "TAG12.TXT", false},
        {"Z\t" + root_.path().string() + "/SIBLING", "TAG13.TXT", false, true},
    };
  }
  void AddTagCases() {
    for (const TagCase& c : TagCases()) {
      Station("in/" + c.file, c.file);
      std::string name = c.file.substr(0, 5) + ".TIC";
      Station("in/" + name, "Area " + c.tag + "\r\nFile " + c.file + "\r\n" + SenderLines());
    }
  }
  std::vector<std::string> TagNewTags() const {
    std::vector<std::string> tags;
    for (const TagCase& c : TagCases()) {
      if (!c.recorded) continue;
      std::string tag = c.tag.substr(0, 50);
      for (char& ch : tag) {
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
      }
      tags.push_back(tag);
    }
    return tags;
  }
  void CheckTagCases() {
    for (const TagCase& c : TagCases()) {
      SCOPED_TRACE(c.tag.substr(0, 60));
      std::vector<std::string> found = FindNamed(root_.path(), c.file);
      ASSERT_EQ(found.size(), 1u);
      EXPECT_THAT(found[0], StartsWith(c.refused ? "station/bad/" : "station/files/"));
      EXPECT_EQ(root_.Read(found[0]), c.file);
      EXPECT_EQ(Exists("bad/" + c.file.substr(0, 5) + ".TIC"), c.refused);
    }
    EXPECT_TRUE(Exists("files/HHHHHHHH.HHH/TAG01.TXT"));
  }
  // The second run's TICs name the first words of the tags that were made
  // for their run but not recorded, and of one that was refused.
  void AddSecondRunTagCases() {
    int n = 0;
    for (const std::string tag : {"X", "Y", "Z"}) {
      std::string file = "AGAIN" + std::to_string(++n) + ".TXT";
      Station("in/" + file, file);
      Tic("AGAIN" + std::to_string(n) + ".TIC", "Area " + tag + "\nFile " + file + "\n");
    }
  }
  void CheckSecondRunTagCases() {
    for (int n = 1; n <= 3; ++n) {
      std::string file = "AGAIN" + std::to_string(n) + ".TXT";
      SCOPED_TRACE(file);
      std::vector<std::string> found = FindNamed(root_.path(), file);
      ASSERT_EQ(found.size(), 1u);
      EXPECT_THAT(found[0], StartsWith("station/files/"));
    }
    EXPECT_TRUE(Exists("files/X/AGAIN1.TXT"));
    EXPECT_TRUE(Exists("files/Y/AGAIN2.TXT"));
    EXPECT_TRUE(Exists("files/Z/AGAIN3.TXT"));
  }

  // ---- FILE and REPLACES values ------------------------------------------
  void AddFileCases() {
    Station("files/KEEP/KEEP1.ZIP", "keep one");
    Station("files/KEEP/FILES.BBS", Dos("KEEP1.ZIP    Kept\n"));
    Station("files/TOP.TXT", "top of the filebase");
    Station("in/sub/inner.txt", "in a subdirectory");
    Station("in/files.bbs", "not a list to file");

    struct NotFound {
      std::string tic, file;
    } not_found[] = {
        {"F01.TIC", "../pelmark.cfg"},
        {"F02.TIC", ".."},
        {"F03.TIC", "."},
        {"F04.TIC", ""},
        {"F05.TIC", "sub/inner.txt"},
        {"F06.TIC", "sub\\inner.txt"},
        {"F07.TIC", "C:X.ZIP"},
        {"F08.TIC", "files.bbs"},
        {"F09.TIC", "/etc/passwd"},
    };
    for (const NotFound& c : not_found) Tic(c.tic, "Area KEEP\nFile " + c.file + "\n");

    // A FILE naming another TIC of the inbound, or its own TIC.
    Station("in/OTHER.TXT", "the other TIC's file");
    Tic("OTHER.TIC", "Area KEEP\nFile OTHER.TXT\nDesc The other\n");
    Tic("GRAB.TIC", "Area KEEP\nFile OTHER.TIC\n");
    Tic("SELF.TIC", "Area KEEP\nFile SELF.TIC\n");

    // Patterns with a drive or directory part replace nothing.
    int n = 0;
    for (const char* pattern : {"../*.*", "..\\*.*", "..", "C:*.*", "/KEEP1.ZIP", "../TOP.TXT"}) {
      std::string file = "R" + std::to_string(++n) + ".TXT";
      Station("in/" + file, file);
      Tic("R" + std::to_string(n) + ".TIC",
          "Area KEEP\nFile " + file + "\nReplaces " + pattern + "\n");
    }

    // "*.*" replaces every other file of its area, but neither the list, nor
    // the other list names, nor the new file, nor a subdirectory.
    Station("files/REPL/OLD1.ZIP", "old one");
    Station("files/REPL/OLD2.ZIP", "old two");
    Station("files/REPL/FILES.BAK", "backup list");
    Station("files/REPL/SUB/deeper.txt", "below the area");
    Station("files/REPL/FILES.BBS", Dos("OLD1.ZIP     one\nOLD2.ZIP     two\n"));
    Station("in/NEW.ZIP", "new");
    Tic("STAR.TIC", "Area REPL\nFile NEW.ZIP\nDesc Replaces all\nReplaces *.*\n");
  }

  void CheckFileCases() {
    for (const char* tic : {"F01.TIC", "F02.TIC", "F03.TIC", "F04.TIC", "F05.TIC", "F06.TIC",
                            "F07.TIC", "F08.TIC", "F09.TIC", "GRAB.TIC", "SELF.TIC"}) {
      SCOPED_TRACE(tic);
      EXPECT_TRUE(Exists(std::string("bad/") + tic));
      EXPECT_FALSE(Exists(std::string("in/") + tic));
    }
    EXPECT_EQ(Read("in/sub/inner.txt"), "in a subdirectory");
    EXPECT_EQ(Read("in/files.bbs"), "not a list to file");

    // The other TIC was filed by itself, not taken as a file.
    EXPECT_EQ(Read("files/KEEP/OTHER.TXT"), "the other TIC's file");
    EXPECT_FALSE(Exists("files/KEEP/OTHER.TIC"));
    EXPECT_FALSE(Exists("in/OTHER.TIC"));
    EXPECT_FALSE(Exists("files/KEEP/SELF.TIC"));

    EXPECT_EQ(Read("files/KEEP/KEEP1.ZIP"), "keep one");
    EXPECT_EQ(Read("files/TOP.TXT"), "top of the filebase");
    for (int n = 1; n <= 6; ++n) {
      EXPECT_TRUE(Exists("files/KEEP/R" + std::to_string(n) + ".TXT")) << n;
    }
    const std::string keep_list = Read("files/KEEP/FILES.BBS");
    EXPECT_THAT(keep_list, StartsWith("KEEP1.ZIP    Kept\r\n"));
    EXPECT_THAT(keep_list, HasSubstr("OTHER.TXT    The other\r\n"));

    EXPECT_FALSE(Exists("files/REPL/OLD1.ZIP"));
    EXPECT_FALSE(Exists("files/REPL/OLD2.ZIP"));
    EXPECT_EQ(Read("files/REPL/NEW.ZIP"), "new");
    EXPECT_EQ(Read("files/REPL/FILES.BAK"), "backup list");
    EXPECT_EQ(Read("files/REPL/SUB/deeper.txt"), "below the area");
    EXPECT_EQ(Read("files/REPL/FILES.BBS"), "NEW.ZIP      Replaces all\r\n");
  }

  // ---- archives whose file_id.diz is a link ------------------------------
  void AddLinkCases() {
    // From station/temp, ../../sentinel.txt is the sentinel beside the
    // station; the second link, named in the case the program writes its own
    // description file in, leads to a file that does not exist yet.
    std::string to_sentinel = MakeZip("", "../../sentinel.txt");
    Station("in/LINK1.ZIP", to_sentinel);
    Tic("LINK1.TIC", "Area LINKS\nFile LINK1.ZIP\nDesc First link\n");
    std::string to_nowhere = MakeZip("", "../../made-through-a-link.txt", "FILE_ID.DIZ");
    Station("in/LINK2.ZIP", to_nowhere);
    Tic("LINK2.TIC", "Area LINKS\nFile LINK2.ZIP\nDesc Second link\n");
    // A TIC after them writes its long description to the description file.
    Station("in/LINK3.TXT", "after the links");
    Tic("LINK3.TIC", "Area LINKS\nFile LINK3.TXT\nLDESC Written by the program\n");
    // And one after it takes its description from a plain archive.
    std::string plain = MakeZip("Plain archive\r\n");
    Station("in/LINK4.ZIP", plain);
    Tic("LINK4.TIC", "Area LINKS\nFile LINK4.ZIP\n");
  }

  void CheckLinkCases() {
    EXPECT_EQ(Read("files/LINKS/FILES.BBS"), Dos("LINK1.ZIP    First link\n"
                                                 "LINK2.ZIP    Second link\n"
                                                 "LINK3.TXT    Written by the program\n"
                                                 "LINK4.ZIP    Plain archive\n"));
    EXPECT_THAT(FilesHolding(StationPath(), "sentinel text"), IsEmpty());
    EXPECT_FALSE(fs::exists(root_.path() / "made-through-a-link.txt"));
    for (const auto& entry : fs::directory_iterator(StationPath() / "temp")) {
      EXPECT_FALSE(fs::is_symlink(entry.symlink_status())) << entry.path();
    }
  }

  ScratchDir root_;
};

TEST_F(HostileTest, DamagedTicsAreReadAsFarAsTheyGo) {
  AddReaderCases();
  RunResult run = RunAndCompare(ReaderNewTags());
  CheckReaderCases(run);
  EXPECT_NE(run.output.find("Inbound files processed: 8\nErrors found: 2\n"), std::string::npos);
}

TEST_F(HostileTest, NamesReachNeitherShellNorOtherPaths) {
  AddNameCases();
  RunResult run = RunAndCompare({});
  CheckNameCases(run);
}

TEST_F(HostileTest, AreaTagsMakeDirectoriesOnlyBelowTheFilebase) {
  AddTagCases();
  RunResult run = RunAndCompare(TagNewTags());
  CheckTagCases();
  EXPECT_NE(run.output.find("Errors found: 4\n"), std::string::npos);

  AddSecondRunTagCases();
  RunResult again = RunAndCompare({"X", "Y", "Z"});
  CheckSecondRunTagCases();
  EXPECT_EQ(again.output.find("Errors found"), std::string::npos);
}

TEST_F(HostileTest, FileAndReplacesNameOnlyFilesOfTheirDirectory) {
  AddFileCases();
  RunResult run = RunAndCompare({});
  CheckFileCases();
}

TEST_F(HostileTest, LinkedDescriptionsAreNeitherReadNorWrittenThrough) {
  AddLinkCases();
  RunAndCompare({});
  CheckLinkCases();
}

// All of it in one station and one run, then the second run of the tags.
TEST_F(HostileTest, AllAtOnce) {
  AddReaderCases();
  AddNameCases();
  AddTagCases();
  AddFileCases();
  AddLinkCases();
  std::vector<std::string> tags = ReaderNewTags();
  for (const std::string& tag : TagNewTags()) tags.push_back(tag);
  RunResult run = RunAndCompare(tags);
  CheckReaderCases(run);
  CheckNameCases(run);
  CheckTagCases();
  CheckFileCases();
  CheckLinkCases();

  AddSecondRunTagCases();
  RunAndCompare({"X", "Y", "Z"});
  CheckSecondRunTagCases();
}

}  // namespace
}  // namespace orvane::testing
