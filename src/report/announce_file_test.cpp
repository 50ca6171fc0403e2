#include "report/announce_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/posix_host.h"
#include "support/scratch_dir.h"
#include "support/test_run.h"
#include "util/runtime_error.h"

namespace orvane {
namespace {

using testing::ReportHost;
using testing::ScratchDir;

// NowSeconds of Sunday 5 December 1999, 14:03:09, in lower-case hex.
constexpr const char* kSampleSerial = "384a709d";
constexpr const char* kTearline = "--- Orvane v1.4\r\n";
// Matches the origin and address that the fixture sets; a test that changes either must build its
// own line.
constexpr const char* kOriginLine = " * Origin: No Origin (2:2/2.2)\r\n";

// The block of one filed file, and its text.
AnnouncedFile Block(std::string_view name) {
  AnnouncedFile file;
  file.area = "NODES";
  file.sender = "Node via 2:5020/1";
  file.file = std::string(name);
  file.size = 100;
  file.description = {"About " + std::string(name)};
  return file;
}
// Repeats the values set in Block, so a change to one needs the same change in the other.
std::string BlockText(std::string_view name) {
  return "\r\nArea ..... NODES\r\nFrom ..... Node via 2:5020/1\r\nFile ..... " + std::string(name) +
         "\r\nSize ..... 100 bytes\r\nDesc ..... About " + std::string(name) + "\r\n";
}

class AnnounceTest : public ::testing::Test {
 protected:
  AnnounceTest() : posix_(MakePosixHost()), host_(*posix_) {
    settings_.announce = true;
    settings_.addmsgid = false;
    settings_.msgtxtfile = dir_.Sub("announce.txt");
    settings_.origin = "No Origin";
    settings_.address = "2:2/2.2";
  }

  std::string Template(std::string_view name, std::string_view content) {
    return dir_.Write(name, content);
  }
  std::string Text() const { return dir_.Read("announce.txt"); }
  // The expanded lines of a template alone, written into a fresh text.
  std::string Expand(std::string_view content, bool blank_if_missing = false) {
    AnnounceFile text(host_, settings_, stats_);
    // Create rather than Start, so that no MSGID line or header gets in before the template's
    // lines.
    EXPECT_TRUE(text.Create());
    text.ExpandTemplate(Template("template.txt", content),
                        blank_if_missing ? MissingTemplate::kBlankLine : MissingTemplate::kNothing);
    text.Close();
    return Text();
  }
  void Start() { announce_ = StartAnnouncement(host_, settings_, stats_); }
  // One filed file's block, counted as the pipeline counts it.
  void FileBlock(std::string_view name) {
    announce_->AddFile(Block(name));
    // AddFile takes const data and does not count. Without this step Finish would find no file
    // filed and delete the text.
    ++stats_.files_done;
  }
  void Finish() {
    // Null when announce is off or Start has not run; there is then nothing to finish.
    if (!announce_) return;
    announce_->Finish();
    announce_.reset();
  }

  ScratchDir dir_;
  // Declared before host_, which is built on *posix_ and so must be destroyed first.
  std::unique_ptr<Host> posix_;
  ReportHost host_;
  AnnounceSettings settings_;
  RunStats stats_;
  // Declared last, so it is destroyed before the host_ and stats_ it refers to.
  std::unique_ptr<AnnounceFile> announce_;
};

// A semicolon cuts off the rest of the line, and blanks at both ends go after that. A line that
// held only a comment gives no output, but a blank line gives an empty one. Macro names match in
// any case, and unknown ones stay as text.
TEST_F(AnnounceTest, TemplateLines) {
  struct Row {
    const char* line;
    const char* expected;  // nullptr: no output line
  };
  const std::vector<Row> rows = {
      {"Files received on @datestr ; comment", "Files received on Sun 05 Dec 1999"},
      {"; only a comment", nullptr},
      {"   ;indented comment", nullptr},
      {"", ""},
      {" \t  ", ""},
      {"  padded\t ", "padded"},
      {"at @TIMESTR", "at 14:03:09"},
      {"@DateStr@TimeStr", "Sun 05 Dec 199914:03:09"},
      {"@TotalFiles files, @totalsize bytes", "0 files, 0 bytes"},
      {"@Address / @ORIGIN", "2:2/2.2 / No Origin"},
      {"@Unknown stays", "@Unknown stays"},
      {"a;b;c", "a"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    std::string expected = row.expected ? std::string(row.expected) + "\r\n" : "";
    EXPECT_EQ(Expand(std::string(row.line) + "\r\n"), expected);
  }
}

TEST_F(AnnounceTest, TemplateKeepsLineOrderAndItsEnd) {
  // The last line has no line end in the template but gets one in the text.
  EXPECT_EQ(Expand("first\r\n; note\r\n\r\nlast"), "first\r\n\r\nlast\r\n");
  EXPECT_EQ(Expand("unix\nends\n"), "unix\r\nends\r\n");
}

TEST_F(AnnounceTest, LongTemplateLineKeepsItsFirst255Characters) {
  // The 45 characters beyond the limit are dropped; they do not become a line of their own.
  std::string line(300, 'x');
  EXPECT_EQ(Expand(line + "\r\nnext\r\n"), std::string(255, 'x') + "\r\nnext\r\n");
}

TEST_F(AnnounceTest, MacroValuesAreCutTo255) {
  settings_.origin = std::string(200, 'o');
  // The first origin and the space take 201 characters, which leaves 54 of the second origin's 200
  // before the line reaches 255.
  EXPECT_EQ(Expand("@Origin @Origin\r\n"),
            std::string(200, 'o') + " " + std::string(54, 'o') + "\r\n");
}

// An address holding "@Origin" gets the origin inserted, because @Origin is
// replaced after @Address; an origin holding "@Address" keeps that text.
TEST_F(AnnounceTest, MacrosAreReplacedInTheirOrder) {
  settings_.address = "A@OriginZ";
  settings_.origin = "O@AddressP";
  // After @Address the line is "A@OriginZ|@Origin"; then both @Origin are replaced, and the
  // @Address they bring in comes too late to be replaced.
  EXPECT_EQ(Expand("@Address|@Origin\r\n"), "AO@AddressPZ|O@AddressP\r\n");
  // The inserted @TotalFiles stays as text, so the totals are replaced before the address.
  settings_.address = "@TotalFiles";
  EXPECT_EQ(Expand("@Address\r\n"), "@TotalFiles\r\n");
}

TEST_F(AnnounceTest, DateAndTimeAreTakenForEachLine) {
  host_.step_seconds = true;
  // The two lines show times one second apart, so the time is not taken once for the whole
  // template.
  EXPECT_EQ(Expand("@TimeStr\r\n@TimeStr\r\n"), "14:03:09\r\n14:03:10\r\n");
}

TEST_F(AnnounceTest, MissingTemplate) {
  AnnounceFile text(host_, settings_, stats_);
  ASSERT_TRUE(text.Create());
  text.ExpandTemplate(dir_.Sub("nothing.txt"), MissingTemplate::kNothing);
  text.ExpandTemplate(dir_.Sub("nothing.txt"), MissingTemplate::kBlankLine);
  text.Close();
  // The single line end comes from the kBlankLine call; the kNothing call left no trace.
  EXPECT_EQ(Text(), "\r\n");
}

TEST_F(AnnounceTest, WholeTextWithMsgidHeaderBlocksAndFooter) {
  settings_.addmsgid = true;
  settings_.headerfile = Template("header.txt", "Files on @DateStr: @TotalFiles so far\r\n");
  settings_.footerfile =
      Template("footer.txt", "; totals\r\n@TotalFiles files, @TotalSize bytes\r\n");
  Start();
  ASSERT_TRUE(announce_);
  FileBlock("ONE.ZIP");
  FileBlock("TWO.ZIP");
  // Set after the header was written and not equal to the 200 bytes of the two blocks, so the
  // footer must take it from stats_. The header shows 0 files because it was expanded before the
  // first block was counted.
  stats_.total_size = 12345;
  Finish();
  EXPECT_FALSE(announce_);
  EXPECT_EQ(Text(), std::string("\x01MSGID: 2:2/2.2 ") + kSampleSerial + "\r\n" +
                        "Files on Sun 05 Dec 1999: 0 so far\r\n" + BlockText("ONE.ZIP") +
                        BlockText("TWO.ZIP") + "2 files, 12345 bytes\r\n" + kTearline +
                        kOriginLine);
}

// A footer file that exists replaces the empty line even when it yields no output. The empty line
// appears only when no footer is set or its file cannot be opened.
TEST_F(AnnounceTest, FooterForms) {
  struct Row {
    const char* name;
    bool footer_exists;
    const char* footer_content;  // used when footer_exists
    const char* footerfile;      // "" for none set
    std::string between;         // between the file block and the tearline
  };
  const std::vector<Row> rows = {
      {"footer file without lines", true, "", "footer.txt", ""},
      {"footer of comments only", true, ";a\r\n  ; b\r\n", "footer.txt", ""},
      {"no footer file set", false, "", "", "\r\n"},
      {"footer file missing", false, "", "footer.txt", "\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string footer = dir_.Sub("footer.txt");
    if (row.footer_exists) {
      Template("footer.txt", row.footer_content);
    } else {
      // The rows share one directory, so the footer of an earlier row has to go.
      std::filesystem::remove(footer);
    }
    settings_.footerfile = *row.footerfile ? footer : "";
    // Clears the count left by the row before; the object stays the same, so references to it stay
    // valid.
    stats_ = RunStats{};
    Start();
    FileBlock("ONE.ZIP");
    Finish();
    EXPECT_EQ(Text(), BlockText("ONE.ZIP") + row.between + kTearline + kOriginLine);
  }
}

TEST_F(AnnounceTest, EmptyOriginEndsWithTheTearline) {
  // No origin line is written at all, not one with an empty name.
  settings_.origin = "";
  Start();
  FileBlock("ONE.ZIP");
  Finish();
  EXPECT_EQ(Text(), BlockText("ONE.ZIP") + "\r\n" + kTearline);
}

// Unlike a missing footer, a missing header leaves no empty line behind.
TEST_F(AnnounceTest, MissingHeaderAddsNothing) {
  settings_.headerfile = dir_.Sub("no-header.txt");
  Start();
  FileBlock("ONE.ZIP");
  Finish();
  EXPECT_EQ(Text(), BlockText("ONE.ZIP") + "\r\n" + kTearline + kOriginLine);
}

TEST_F(AnnounceTest, EarlierTextIsEmptiedAndDeletedWhenNoFileWasFiled) {
  dir_.Write("announce.txt", "left by the last run\r\n");
  // The text then holds a MSGID line when Finish runs, so it is deleted for its file count and not
  // for being empty.
  settings_.addmsgid = true;
  Start();
  Finish();
  EXPECT_FALSE(dir_.Exists("announce.txt"));
}

TEST_F(AnnounceTest, AnnounceOffMakesNoText) {
  settings_.announce = false;
  settings_.addmsgid = true;
  Start();
  EXPECT_FALSE(announce_);
  // A filed file would normally keep the text, so its absence here comes from announce being off.
  stats_.files_done = 1;
  Finish();
  EXPECT_FALSE(dir_.Exists("announce.txt"));
}

// A text that cannot be created is told at its start, with the reason,
// before anything is written: the run stops there instead of failing at
// the first write after a filing.
TEST_F(AnnounceTest, TextThatCannotBeCreatedIsToldAtStart) {
  for (bool addmsgid : {true, false}) {
    SCOPED_TRACE(addmsgid);
    settings_.msgtxtfile = dir_.Sub("missing/announce.txt");
    settings_.addmsgid = addmsgid;
    DosError error = kDosOk;
    announce_ = StartAnnouncement(host_, settings_, stats_, &error);
    EXPECT_FALSE(announce_);
    EXPECT_EQ(error, kDosPathNotFound);
    EXPECT_FALSE(dir_.Exists("missing"));
  }
  settings_.msgtxtfile = dir_.Sub("announce.txt");
  DosError error = kDosWriteFault;
  announce_ = StartAnnouncement(host_, settings_, stats_, &error);
  EXPECT_TRUE(announce_);
  EXPECT_EQ(error, kDosOk);
}

TEST_F(AnnounceTest, BlockOfAFileThatReplacesOthers) {
  Start();
  AnnouncedFile file = Block("NEW.ZIP");
  file.replaces = "OLD*.ZIP";
  // An empty piece still gets its own line, made of the label and its trailing space.
  file.description = {"First piece", "", "Second"};
  announce_->AddFile(file);
  // Close instead of Finish: no footer or tearline is added, and the text is not deleted although
  // files_done is still 0.
  announce_->Close();
  EXPECT_EQ(Text(),
            "\r\nArea ..... NODES\r\nFrom ..... Node via 2:5020/1\r\nFile ..... NEW.ZIP\r\n"
            "Repl ..... OLD*.ZIP\r\nSize ..... 100 bytes\r\nDesc ..... First piece\r\n"
            "Desc ..... \r\nDesc ..... Second\r\n");
}

TEST_F(AnnounceTest, WriteErrorRaisesItsCode) {
  Start();
  FileBlock("ONE.ZIP");
  // Set after the block was added, so that the error has to come out of Finish.
  host_.FailNth(FaultHost::kWrite, 1, kDosWriteFault);
  try {
    Finish();
    FAIL() << "no runtime error";
  } catch (const FatalStop& stop) {
    EXPECT_EQ(stop.code(), kDosWriteFault);
  }
}

}  // namespace
}  // namespace orvane
