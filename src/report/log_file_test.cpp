#include "report/log_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/posix_host.h"
#include "support/scratch_dir.h"
#include "support/test_run.h"
#include "util/runtime_error.h"

namespace orvane {
namespace {

using testing::ReportHost;
using testing::ScratchDir;

// The line the log writes at the sample moment under the tag ORVAN.
std::string Line(char log_class, std::string_view text) {
  std::string line(1, log_class);
  // These 23 characters and the class make the 24 before the text; with CR LF a line is 26 longer
  // than its text.
  line += " 05 Dec 14:03:09 ORVAN ";
  line += text;
  line += "\r\n";
  return line;
}

class LogFileTest : public ::testing::Test {
 protected:
  LogFileTest() : posix_(MakePosixHost()), host_(*posix_), path_(dir_.Sub("pelmark.log")) {}

  std::unique_ptr<LogFile> Make(uint16_t requested, std::string_view filter = {},
                                std::string_view tag = "ORVAN") {
    return LogFile::Create(host_, tag, filter, path_, requested);
  }
  std::string Content() const { return dir_.Read("pelmark.log"); }

  // The order matters: members are built from top to bottom, path_ needs dir_, and host_ is built
  // on *posix_, so it must also go before it.
  ScratchDir dir_;
  std::unique_ptr<Host> posix_;
  ReportHost host_;
  std::string path_;
};

TEST_F(LogFileTest, LineLayout) {
  auto log = Make(0);
  ASSERT_TRUE(log);
  log->WriteLog('+', "Begin, Orvane v1.4");
  EXPECT_EQ(Content(), "+ 05 Dec 14:03:09 ORVAN Begin, Orvane v1.4\r\n");
}

TEST_F(LogFileTest, EmptyFirstTextIsWritten) {
  auto log = Make(0);
  ASSERT_TRUE(log);
  // The remembered text starts as a single NUL character, so the repeat rule does not take an
  // empty first text for a repeat.
  log->WriteLog('@', "");
  EXPECT_EQ(Content(), "@ 05 Dec 14:03:09 ORVAN \r\n");
}

TEST_F(LogFileTest, WithoutTagTwoSpacesStandBeforeTheText) {
  auto log = Make(0, {}, "");
  ASSERT_TRUE(log);
  log->WriteLog('+', "Begin");
  EXPECT_EQ(Content(), "+ 05 Dec 14:03:09  Begin\r\n");
}

// Each line carries the moment it is written, whichever part of the clock
// moved since the line before.
TEST_F(LogFileTest, EachLineIsStampedWithTheMomentItIsWritten) {
  auto log = Make(0);
  ASSERT_TRUE(log);
  struct Row {
    const char* text;
    void (*move)(LocalTime&);
    const char* stamp;
  };
  const Row rows[] = {
      {"first", [](LocalTime&) {}, "05 Dec 14:03:09"},
      {"in the same second", [](LocalTime&) {}, "05 Dec 14:03:09"},
      {"a second on", [](LocalTime& t) { t.second = 10; }, "05 Dec 14:03:10"},
      {"a minute on", [](LocalTime& t) { t.minute = 4; }, "05 Dec 14:04:10"},
      {"an hour on", [](LocalTime& t) { t.hour = 15; }, "05 Dec 15:04:10"},
      {"a day on", [](LocalTime& t) { t.day = 6; }, "06 Dec 15:04:10"},
      {"a month on",
       [](LocalTime& t) {
         t.year = 2000;
         t.month = 1;
       },
       "06 Jan 15:04:10"},
  };
  std::string expected;
  for (const Row& row : rows) {
    row.move(*host_.now);
    log->WriteLog('+', row.text);
    expected += std::string("+ ") + row.stamp + " ORVAN " + row.text + "\r\n";
    EXPECT_EQ(Content(), expected) << row.text;
  }
}

// The filter and the repeat rule, each row a sequence of WriteLog calls and
// the log that results.
TEST_F(LogFileTest, FilterAndRepeatRule) {
  struct Row {
    const char* name;
    const char* filter;
    std::vector<std::pair<char, std::string>> calls;
    std::string expected;
  };
  // A filtered line returns before the repeat test and does not change the remembered text. So
  // "%x" does not hold back "+x", and in "+a", "%b", "+a" the last line still counts as a repeat
  // of the first. The class is no part of the comparison.
  const std::vector<Row> rows = {
      {"empty filter writes every class",
       "",
       {{'+', "a"}, {'~', "b"}, {'\x01', "c"}},
       Line('+', "a") + Line('~', "b") + Line('\x01', "c")},
      {"filtered line leaves no trace", "+!", {{'%', "x"}, {'+', "x"}}, Line('+', "x")},
      {"filtered line between repeats does not break them",
       "+",
       {{'+', "a"}, {'%', "b"}, {'+', "a"}},
       Line('+', "a")},
      {"same text under another class is dropped", "", {{'+', "a"}, {'!', "a"}}, Line('+', "a")},
      {"same text after a different one is written",
       "",
       {{'+', "a"}, {'+', "b"}, {'+', "a"}},
       Line('+', "a") + Line('+', "b") + Line('+', "a")},
      {"repeat test is case-sensitive",
       "",
       {{'+', "a"}, {'+', "A"}},
       Line('+', "a") + Line('+', "A")},
      {"two empty texts give one line", "", {{'@', ""}, {'@', ""}}, Line('@', "")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Create appends to a file that exists, so the lines of the previous row would otherwise stay
    // in front.
    std::filesystem::remove(path_);
    auto log = Make(2000, row.filter);
    ASSERT_TRUE(log);
    for (const auto& [log_class, text] : row.calls) log->WriteLog(log_class, text);
    log->Close();
    EXPECT_EQ(Content(), row.expected);
  }
}

TEST_F(LogFileTest, BufferSizeAndThreshold) {
  struct Row {
    uint16_t requested;
    std::size_t buffer_size;
    std::size_t threshold;
  };
  // The buffer is at least 300, but the threshold is the requested size less one: 100 gives 300
  // and 99. Zero is a case of its own, as 0 - 1 would wrap to a huge threshold.
  for (const Row& row : std::vector<Row>{{0, 300, 0},
                                         {1, 300, 0},
                                         {100, 300, 99},
                                         {300, 300, 299},
                                         {2000, 2000, 1999},
                                         {65535, 65535, 65534}}) {
    SCOPED_TRACE(row.requested);
    auto log = Make(row.requested);
    ASSERT_TRUE(log);
    EXPECT_EQ(log->buffer_size(), row.buffer_size);
    EXPECT_EQ(log->threshold(), row.threshold);
  }
}

// After each WriteLog the file holds the lines flushed so far. Each text is
// chosen for its line length: 24 characters of class, stamp and tag, the
// text, CR LF.
TEST_F(LogFileTest, FlushPoints) {
  struct Row {
    uint16_t requested;
    std::vector<std::size_t> line_lengths;
    std::vector<std::size_t> lines_in_file;  // after each call
  };
  // The test is made before a line is added, so what goes out is the earlier lines, not the new
  // one. In the last row 200 exceeds 99 with nothing buffered, so that flush adds nothing; then
  // 200 + 30 = 230 sends the long line out.
  const std::vector<Row> rows = {
      {0, {36, 36, 36}, {1, 2, 3}},
      {1, {36, 36, 36}, {1, 2, 3}},
      // 36 + 36 = 72 stays, 108 exceeds 99: the first two go out.
      {100, {36, 36, 36, 36, 36, 36}, {0, 0, 2, 2, 4, 4}},
      // 50 + 49 = 99 does not exceed the threshold; one more character does.
      {100, {50, 49, 30}, {0, 0, 2}},
      {100, {50, 50, 30}, {0, 1, 1}},
      // A line longer than the threshold alone is buffered after a flush.
      {100, {200, 30}, {0, 1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("requested " + std::to_string(row.requested) + ", row of " +
                 std::to_string(row.line_lengths.size()));
    std::filesystem::remove(path_);
    auto log = Make(row.requested);
    ASSERT_TRUE(log);
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < row.line_lengths.size(); ++i) {
      // 26 is the length of a line with empty text. A new letter per call keeps the repeat rule
      // from dropping lines of equal length, and shows their order.
      std::string text(row.line_lengths[i] - 26, static_cast<char>('a' + i));
      lines.push_back(Line('&', text));
      log->WriteLog('&', text);
      std::string expected;
      for (std::size_t k = 0; k < row.lines_in_file[i]; ++k) expected += lines[k];
      EXPECT_EQ(Content(), expected) << "after call " << i + 1;
    }
    // Close writes what is still below the threshold, so nothing is lost or doubled over the whole
    // row.
    log->Close();
    std::string all;
    for (const std::string& line : lines) all += line;
    EXPECT_EQ(Content(), all);
  }
}

TEST_F(LogFileTest, CreatedAtStartAndDeletedWhenEmptyAtClose) {
  auto log = Make(2000);
  ASSERT_TRUE(log);
  EXPECT_TRUE(dir_.Exists("pelmark.log"));
  EXPECT_EQ(log->LogSize(), 0);
  // Nothing is buffered, so Close does not flush; it finds a size of 0 and erases the file that
  // Create made.
  log->Close();
  EXPECT_FALSE(dir_.Exists("pelmark.log"));
}

TEST_F(LogFileTest, ExistingLogIsKeptAndAppendedTo) {
  dir_.Write("pelmark.log", "old line\r\n");
  auto log = Make(2000);
  ASSERT_TRUE(log);
  // Eight characters and CR LF: Create tries appending first, so the old content is still there.
  EXPECT_EQ(log->LogSize(), 10);
  log->WriteLog('+', "new");
  EXPECT_EQ(Content(), "old line\r\n");  // still buffered
  log->Close();
  EXPECT_EQ(Content(), "old line\r\n" + Line('+', "new"));
}

// logrotate and friends move the log away while a run goes on.
TEST_F(LogFileTest, LogRotatedAwayBetweenBatchesIsBegunAnew) {
  auto log = Make(0);
  ASSERT_TRUE(log);
  log->WriteLog('+', "first");
  // The log is closed between batches, so the next flush opens by name, finds no file and creates
  // one instead of following the renamed file.
  std::filesystem::rename(path_, dir_.Sub("pelmark.log.1"));
  log->WriteLog('+', "second");
  log->Close();
  EXPECT_EQ(dir_.Read("pelmark.log.1"), Line('+', "first"));
  EXPECT_EQ(Content(), Line('+', "second"));
}

TEST_F(LogFileTest, TheDestructorAloneWritesNothing) {
  dir_.Write("pelmark.log", "old line\r\n");
  {
    auto log = Make(2000);
    ASSERT_TRUE(log);
    log->WriteLog('+', "never flushed");
  }
  // The inner block ended the log's life without Close, so its buffered line is gone and the file
  // is as before.
  EXPECT_EQ(Content(), "old line\r\n");
}

// After a runtime error: what is buffered is written in one attempt, and a
// log that still cannot be written raises nothing and waits for nothing.
TEST_F(LogFileTest, AfterAnErrorTheBufferedLinesAreWrittenOnce) {
  dir_.Write("pelmark.log", "old line\r\n");
  auto log = Make(2000);
  ASSERT_TRUE(log);
  log->WriteLog('!', "before the error");
  log->FlushAfterError();
  EXPECT_EQ(Content(), "old line\r\n" + Line('!', "before the error"));
  // The first flush emptied the buffer, and FlushAfterError returns early on an empty one. This
  // line gives the two failing calls below something to write; it stays buffered after the first
  // of them, because the buffer is cleared only on success.
  log->WriteLog('!', "not written");
  host_.FailNth(FaultHost::kWrite, 1, kDosWriteFault);
  log->FlushAfterError();
  EXPECT_EQ(Content(), "old line\r\n" + Line('!', "before the error"));
  host_.FailNth(FaultHost::kLock, 1, kDosAccessDenied);
  log->FlushAfterError();
  // With a single try the refused lock ends the attempt before any wait.
  EXPECT_TRUE(host_.sleeps.empty());
}

TEST_F(LogFileTest, NoObjectWhenTheFileCannotBeMade) {
  // The directory does not exist, so both appending and creating fail, and Create returns null
  // without making the directory.
  auto log = LogFile::Create(host_, "ORVAN", {}, dir_.Sub("missing/pelmark.log"), 2000);
  EXPECT_FALSE(log);
  EXPECT_FALSE(dir_.Exists("missing"));
}

TEST_F(LogFileTest, LongNameLineIsWholeAndAVeryLongTextIsCut) {
  // A small buffer still takes a line longer than itself whole.
  auto log = Make(0);
  ASSERT_TRUE(log);
  const std::string name = "File: " + std::string(255, 'n');
  log->WriteLog('&', name);
  EXPECT_EQ(Content(), Line('&', name));

  std::string text(600, 'x');
  text[510] = 'L';  // the last character that fits
  text[511] = 'N';  // the first one that does not
  // The cut text makes a line of 24 + 511 + 2 = 537 bytes, which is more than the 300 of the
  // buffer, so the buffer grows rather than split the line.
  log->WriteLog('>', text);
  EXPECT_EQ(Content(), Line('&', name) + Line('>', text.substr(0, 511)));
}

TEST_F(LogFileTest, CtrlZAtTheEndOfAnExistingLogIsWrittenOver) {
  struct Row {
    const char* name;
    std::string before;
    std::string kept;
  };
  // Two bytes and these 200 make 202, so the search starts at 202 - 128 = 74, well past the Ctrl-Z
  // at offset 1.
  const std::string long_text(200, 'o');
  const std::vector<Row> rows = {
      {"Ctrl-Z as last byte", "old\r\n\x1a", "old\r\n"},
      {"text after the Ctrl-Z goes too", "old\r\n\x1a\x1a junk", "old\r\n"},
      {"Ctrl-Z before the last 128 bytes stays", "a\x1a" + long_text, "a\x1a" + long_text},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    dir_.Write("pelmark.log", row.before);
    auto log = Make(2000);
    ASSERT_TRUE(log);
    // The first Ctrl-Z in the window marks the cut. In the second row that is offset 5, so the
    // second Ctrl-Z and the junk go as well.
    log->WriteLog('+', "new");
    log->Close();
    EXPECT_EQ(Content(), row.kept + Line('+', "new"));
  }
}

TEST_F(LogFileTest, CtrlZAddedBetweenFlushesIsWrittenOver) {
  auto log = Make(0);
  ASSERT_TRUE(log);
  log->WriteLog('+', "one");
  // Another program appends between our batches and ends its text with Ctrl-Z.
  testing::WriteWholeFile(path_, Content() + "other\r\n\x1a");
  // Size and tail are read anew in each flush, so the other program's line is kept and just its
  // Ctrl-Z is cut off.
  log->WriteLog('+', "two");
  EXPECT_EQ(Content(), Line('+', "one") + "other\r\n" + Line('+', "two"));
}

TEST_F(LogFileTest, LockHeldElsewhereLongerThanTheRetriesEndsWithError5) {
  auto log = Make(0);
  ASSERT_TRUE(log);
  // A second host opens the file on its own: flock locks of two opens
  // conflict as those of two processes do.
  auto other = MakePosixHost();
  FileHandle held = kNoHandle;
  ASSERT_EQ(other->Open(path_, OpenMode::kReadWrite, &held), kDosOk);
  ASSERT_EQ(other->Lock(held), kDosOk);
  // Counted from here, so that locks taken while the log was made do not enter the 20.
  int locks_before = host_.calls(FaultHost::kLock);

  try {
    log->WriteLog('+', "blocked");
    FAIL() << "no runtime error";
  } catch (const FatalStop& stop) {
    EXPECT_EQ(stop.kind(), FatalStop::Kind::kRuntimeError);
    EXPECT_EQ(stop.code(), 5);
  }
  EXPECT_EQ(host_.calls(FaultHost::kLock) - locks_before, 20);
  // The wait comes before the check for the last try, so there are 20 waits and not 19: ten
  // seconds in all before error 5.
  EXPECT_EQ(host_.sleeps, std::vector<int>(20, 500));
  other->Close(held);
  EXPECT_EQ(Content(), "");
}

TEST_F(LogFileTest, LockReleasedDuringTheRetriesLetsTheBatchThrough) {
  auto log = Make(100);
  ASSERT_TRUE(log);
  // The line has 24 + 7 + 2 = 33 bytes, below the threshold of 99, so it stays buffered and the
  // Flush below is the first to meet the lock.
  log->WriteLog('+', "waiting");
  auto other = MakePosixHost();
  FileHandle held = kNoHandle;
  ASSERT_EQ(other->Open(path_, OpenMode::kReadWrite, &held), kDosOk);
  ASSERT_EQ(other->Lock(held), kDosOk);
  host_.on_sleep = [&](int waits) {
    // Released during the third wait, so the fourth attempt gets the lock and no further wait
    // follows.
    if (waits == 3) other->Close(held);
  };
  log->Flush();
  EXPECT_EQ(host_.sleeps.size(), 3u);
  EXPECT_EQ(Content(), Line('+', "waiting"));
  EXPECT_EQ(log->buffered(), 0u);
}

TEST_F(LogFileTest, FlushErrorsRaiseTheirCode) {
  struct Row {
    const char* name;
    FaultHost::Operation op;
    DosError code;
  };
  // An open error of kDosFileNotFound would lead to a new file and kDosAccessDenied to retries, so
  // the open row uses a code that is raised at once.
  for (const Row& row : std::vector<Row>{{"open", FaultHost::kOpen, kDosPathNotFound},
                                         {"write", FaultHost::kWrite, kDosWriteFault},
                                         {"close", FaultHost::kClose, kDosWriteFault}}) {
    SCOPED_TRACE(row.name);
    auto log = Make(2000);
    ASSERT_TRUE(log);
    log->WriteLog('+', row.name);
    // Set after Make, which opens and closes the file itself and would otherwise use up the
    // failure.
    host_.FailNth(row.op, 1, row.code);
    try {
      log->Flush();
      FAIL() << "no runtime error";
    } catch (const FatalStop& stop) {
      EXPECT_EQ(stop.kind(), FatalStop::Kind::kRuntimeError);
      EXPECT_EQ(stop.code(), row.code);
    }
    EXPECT_TRUE(host_.sleeps.empty());
  }
}

TEST_F(LogFileTest, EmptyFlushStillOpensTheFile) {
  auto log = Make(2000);
  ASSERT_TRUE(log);
  // Taken after Make, whose own opening of the file must not count.
  int opens = host_.calls(FaultHost::kOpen);
  log->Flush();
  EXPECT_EQ(host_.calls(FaultHost::kOpen), opens + 1);
  // A log that has gone since the start is made again, even with nothing to
  // add.
  std::filesystem::remove(path_);
  log->Flush();
  EXPECT_TRUE(dir_.Exists("pelmark.log"));
  EXPECT_EQ(Content(), "");
}

}  // namespace
}  // namespace orvane
