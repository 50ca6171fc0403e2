#include "report/announce_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/posix_host.h"
#include "report/report_test_host.h"
#include "run/run_context.h"
#include "support/scratch_dir.h"
#include "util/runtime_error.h"

namespace orvane {
namespace {

using testing::ReportHost;
using testing::ScratchDir;

// NowSeconds of Sunday 5 December 1999, 14:03:09, in lower-case hex.
constexpr const char* kSampleSerial = "384a709d";
constexpr const char* kTearline = "--- Orvane v1.4\r\n";
constexpr const char* kOriginLine = " * Origin: No Origin (2:2/2.2)\r\n";

class AnnounceTest : public ::testing::Test {
 protected:
  AnnounceTest()
      : posix_(MakePosixHost()), host_(*posix_), console_(host_), run_(host_, console_) {
    Settings& s = run_.settings;
    s.announce = true;
    s.addmsgid = false;
    s.msgtxtfile = dir_.Sub("announce.txt");
    s.origin = "No Origin";
    s.address = "2:2/2.2";
  }

  std::string Template(std::string_view name, std::string_view content) {
    return dir_.Write(name, content);
  }
  std::string Text() const { return dir_.Read("announce.txt"); }
  // The expanded lines of a template alone, written into a fresh text.
  std::string Expand(std::string_view content, bool blank_if_missing = false) {
    run_.announce = std::make_unique<AnnounceFile>(host_);
    EXPECT_TRUE(run_.announce->Create(run_.settings.msgtxtfile));
    ExpandTemplate(run_, Template("template.txt", content), blank_if_missing);
    run_.announce->Close();
    run_.announce.reset();
    return Text();
  }
  // One file block as the pipeline writes it.
  void FileBlock(std::string_view name) {
    run_.announce->WriteLine();
    run_.announce->WriteLine(std::string("File ..... ") + std::string(name));
    ++run_.stats.files_done;
  }

  ScratchDir dir_;
  std::unique_ptr<Host> posix_;
  ReportHost host_;
  Console console_;
  RunContext run_;
};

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
  EXPECT_EQ(Expand("first\r\n; note\r\n\r\nlast"), "first\r\n\r\nlast\r\n");
  EXPECT_EQ(Expand("unix\nends\n"), "unix\r\nends\r\n");
}

TEST_F(AnnounceTest, LongTemplateLineKeepsItsFirst255Characters) {
  std::string line(300, 'x');
  EXPECT_EQ(Expand(line + "\r\nnext\r\n"), std::string(255, 'x') + "\r\nnext\r\n");
}

TEST_F(AnnounceTest, MacroValuesAreCutTo255) {
  run_.settings.origin = std::string(200, 'o');
  EXPECT_EQ(Expand("@Origin @Origin\r\n"), std::string(200, 'o') + " " +
                                               std::string(54, 'o') + "\r\n");
}

// An address holding "@Origin" gets the origin inserted, because @Origin is
// replaced after @Address; an origin holding "@Address" keeps that text.
TEST_F(AnnounceTest, MacrosAreReplacedInTheirOrder) {
  run_.settings.address = "A@OriginZ";
  run_.settings.origin = "O@AddressP";
  EXPECT_EQ(Expand("@Address|@Origin\r\n"), "AO@AddressPZ|O@AddressP\r\n");
  run_.settings.address = "@TotalFiles";
  EXPECT_EQ(Expand("@Address\r\n"), "@TotalFiles\r\n");
}

TEST_F(AnnounceTest, DateAndTimeAreTakenForEachLine) {
  host_.step_seconds = true;
  EXPECT_EQ(Expand("@TimeStr\r\n@TimeStr\r\n"), "14:03:09\r\n14:03:10\r\n");
}

TEST_F(AnnounceTest, MissingTemplate) {
  run_.announce = std::make_unique<AnnounceFile>(host_);
  ASSERT_TRUE(run_.announce->Create(run_.settings.msgtxtfile));
  ExpandTemplate(run_, dir_.Sub("nothing.txt"), false);
  ExpandTemplate(run_, dir_.Sub("nothing.txt"), true);
  run_.announce->Close();
  EXPECT_EQ(Text(), "\r\n");
}

TEST_F(AnnounceTest, WholeTextWithMsgidHeaderBlocksAndFooter) {
  run_.settings.addmsgid = true;
  run_.settings.headerfile = Template("header.txt", "Files on @DateStr: @TotalFiles so far\r\n");
  run_.settings.footerfile =
      Template("footer.txt", "; totals\r\n@TotalFiles files, @TotalSize bytes\r\n");
  StartAnnouncement(run_);
  ASSERT_TRUE(run_.announce);
  FileBlock("ONE.ZIP");
  FileBlock("TWO.ZIP");
  run_.stats.total_size = 12345;
  FinishAnnouncement(run_);
  EXPECT_FALSE(run_.announce);
  EXPECT_EQ(Text(), std::string("\x01MSGID: 2:2/2.2 ") + kSampleSerial + "\r\n" +
                        "Files on Sun 05 Dec 1999: 0 so far\r\n"
                        "\r\nFile ..... ONE.ZIP\r\n"
                        "\r\nFile ..... TWO.ZIP\r\n"
                        "2 files, 12345 bytes\r\n" +
                        kTearline + kOriginLine);
}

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
      std::filesystem::remove(footer);
    }
    run_.settings.footerfile = *row.footerfile ? footer : "";
    run_.stats = RunStats{};
    StartAnnouncement(run_);
    FileBlock("ONE.ZIP");
    FinishAnnouncement(run_);
    EXPECT_EQ(Text(), "\r\nFile ..... ONE.ZIP\r\n" + row.between + kTearline + kOriginLine);
  }
}

TEST_F(AnnounceTest, EmptyOriginEndsWithTheTearline) {
  run_.settings.origin = "";
  StartAnnouncement(run_);
  FileBlock("ONE.ZIP");
  FinishAnnouncement(run_);
  EXPECT_EQ(Text(), std::string("\r\nFile ..... ONE.ZIP\r\n\r\n") + kTearline);
}

TEST_F(AnnounceTest, MissingHeaderAddsNothing) {
  run_.settings.headerfile = dir_.Sub("no-header.txt");
  StartAnnouncement(run_);
  FileBlock("ONE.ZIP");
  FinishAnnouncement(run_);
  EXPECT_EQ(Text(), std::string("\r\nFile ..... ONE.ZIP\r\n\r\n") + kTearline + kOriginLine);
}

TEST_F(AnnounceTest, EarlierTextIsEmptiedAndDeletedWhenNoFileWasFiled) {
  dir_.Write("announce.txt", "left by the last run\r\n");
  run_.settings.addmsgid = true;
  StartAnnouncement(run_);
  FinishAnnouncement(run_);
  EXPECT_FALSE(dir_.Exists("announce.txt"));
}

TEST_F(AnnounceTest, AnnounceOffMakesNoText) {
  run_.settings.announce = false;
  run_.settings.addmsgid = true;
  StartAnnouncement(run_);
  EXPECT_FALSE(run_.announce);
  run_.stats.files_done = 1;
  FinishAnnouncement(run_);
  EXPECT_FALSE(dir_.Exists("announce.txt"));
}

// A text that could not be created ends the run at its first write.
TEST_F(AnnounceTest, TextThatCannotBeCreatedFailsWithError103) {
  struct Row {
    const char* name;
    bool addmsgid;
    bool fails_at_start;
  };
  for (const Row& row : std::vector<Row>{{"at the MSGID line", true, true},
                                         {"at the footer", false, false}}) {
    SCOPED_TRACE(row.name);
    run_.settings.msgtxtfile = dir_.Sub("missing/announce.txt");
    run_.settings.addmsgid = row.addmsgid;
    run_.announce.reset();
    uint16_t code = 0;
    bool at_start = true;
    try {
      StartAnnouncement(run_);
      at_start = false;
      FinishAnnouncement(run_);
    } catch (const FatalStop& stop) {
      EXPECT_EQ(stop.kind(), FatalStop::Kind::kRuntimeError);
      code = stop.code();
    }
    EXPECT_EQ(code, 103);
    EXPECT_EQ(at_start, row.fails_at_start);
    EXPECT_FALSE(dir_.Exists("missing"));
  }
}

TEST_F(AnnounceTest, WriteErrorRaisesItsCode) {
  StartAnnouncement(run_);
  FileBlock("ONE.ZIP");
  host_.FailNth(FaultHost::kWrite, 1, kDosWriteFault);
  try {
    FinishAnnouncement(run_);
    FAIL() << "no runtime error";
  } catch (const FatalStop& stop) {
    EXPECT_EQ(stop.code(), kDosWriteFault);
  }
}

}  // namespace
}  // namespace orvane
