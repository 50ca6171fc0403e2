#include "util/text_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/posix_host.h"
#include "support/scratch_dir.h"

namespace orvane::testing {
namespace {

class TextFileTest : public ::testing::Test {
 protected:
  // A failed open does not stop the helper: ReadLine on a closed reader returns false, so the
  // caller gets an empty list.
  std::vector<std::string> ReadAll(std::string_view content, std::size_t capacity = 255) {
    const std::string path = dir_.Write("in.txt", content);
    TextReader in(*host_);
    EXPECT_TRUE(in.Open(path));
    std::vector<std::string> lines;
    std::string line;
    while (in.ReadLine(&line, capacity)) lines.push_back(line);
    return lines;
  }

  ScratchDir dir_;
  std::unique_ptr<Host> host_ = MakePosixHost();
};

using Lines = std::vector<std::string>;

TEST_F(TextFileTest, ReadsEveryLineEndAndStopsAtCtrlZ) {
  EXPECT_EQ(ReadAll("a\r\nb\rc\nd"), (Lines{"a", "b", "c", "d"}));
  // Each line end counts by itself: CR LF after "a", then CR LF, a lone LF and a final lone CR
  // give three empty lines.
  EXPECT_EQ(ReadAll("a\r\n\r\n\n\r"), (Lines{"a", "", "", ""}));
  EXPECT_EQ(ReadAll("a\r\nb\x1a"
                    "c\r\nd\r\n"),
            (Lines{"a", "b"}));
  EXPECT_EQ(ReadAll("\x1a"
                    "a\r\n"),
            Lines{});
  EXPECT_EQ(ReadAll(""), Lines{});
  EXPECT_EQ(ReadAll("abcdef\r\nxy\r\n", 4), (Lines{"abcd", "xy"}));
}

TEST_F(TextFileTest, LinesAcrossTheReadChunk) {
  // Line ends and long lines that straddle the 64 KiB reads.
  const std::size_t chunk = 64 * 1024;
  // The CR is the last byte of the first read, so ReadLine must refill before it can tell CR LF
  // from a lone CR.
  std::string content(chunk - 1, 'x');
  content += "\r\nnext\r\n";
  Lines lines = ReadAll(content, chunk);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), chunk - 1);
  EXPECT_EQ(lines[1], "next");

  content.assign(chunk - 3, 'y');
  content += "\r\n";  // ends exactly at the chunk's end
  // This lone CR is byte 65536. The refill brings 'l' instead of an LF, and that byte must stay
  // for the next line.
  content += "\rlast";
  lines = ReadAll(content, 10);
  EXPECT_EQ(lines, (Lines{"yyyyyyyyyy", "", "last"}));

  // One line spans four reads; what exceeds 255 characters is skipped, not returned as further
  // lines.
  content.assign(3 * chunk + 5, 'z');
  lines = ReadAll(content + "\n", 255);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], std::string(255, 'z'));
}

// A regular file is read through a buffer sized to what it held when it was
// opened; one that has grown since is still read whole, every line whole
// across the reads.
TEST_F(TextFileTest, AFileThatGrewAfterItsOpeningIsReadWhole) {
  const std::string path = dir_.Write("grows.tic", "first\r\n");
  TextReader in(*host_);
  ASSERT_TRUE(in.Open(path, OpenMode::kReadRegular));
  Lines expected{"first"};
  std::string more;
  for (int i = 0; i < 3000; ++i) {
    expected.push_back("line " + std::to_string(i) + std::string(i % 17, '.'));
    more += expected.back() + "\r\n";
  }
  dir_.Write("grows.tic", "first\r\n" + more);
  Lines lines;
  std::string line;
  while (in.ReadLine(&line)) lines.push_back(line);
  EXPECT_EQ(lines, expected);
  EXPECT_TRUE(in.read_whole());
}

TEST_F(TextFileTest, AppendReplacesACtrlZAtTheEnd) {
  struct Row {
    std::string before;
    std::string after;
  };
  const std::vector<Row> rows = {
      {"", "new\r\n"},
      {"old\r\n", "old\r\nnew\r\n"},
      {"old\r\n\x1a", "old\r\nnew\r\n"},
      {"old\r\n\x1a junk", "old\r\nnew\r\n"},
      {std::string(300, 'a') + "\r\n", std::string(300, 'a') + "\r\nnew\r\n"},
      // A Ctrl-Z before the last 128 bytes stays.
      {"a\x1a" + std::string(200, 'b'), "a\x1a" + std::string(200, 'b') + "new\r\n"},
  };
  for (const Row& row : rows) {
    const std::string path = dir_.Write("list.txt", row.before);
    TextWriter out(*host_);
    ASSERT_TRUE(out.Append(path));
    out.WriteLine("new");
    // The short line stays in the writer's buffer until Close flushes it, so the file can be
    // compared only afterwards.
    out.Close();
    EXPECT_EQ(dir_.Read("list.txt"), row.after) << row.before.size();
  }
  TextWriter out(*host_);
  EXPECT_FALSE(out.Append(dir_.Sub("missing.txt")));
}

// A list held open between two entries is written on through its handle
// only while its name still gives that very file, writable and as this
// writer left it: a list put in its place by a rename, showing the same
// size and stamp, must not get lines that end in the old file.
TEST_F(TextFileTest, AppendAgainGoesOnOnlyInTheVeryFileItHolds) {
  const std::string path = dir_.Write("FILES.BBS", "old\r\n");
  TextWriter out(*host_);
  ASSERT_TRUE(out.Append(path));
  out.WriteLine("one");
  DirEntry shown;
  ASSERT_TRUE(out.Info(&shown));
  ASSERT_TRUE(out.AppendAgain(path, {shown.size, shown.stamp}));
  out.WriteLine("two");
  ASSERT_TRUE(out.Info(&shown));
  EXPECT_EQ(dir_.Read("FILES.BBS"), "old\r\none\r\ntwo\r\n");

  // Changed by someone else since, or made read-only: not this writer's end.
  for (const bool read_only : {false, true}) {
    SCOPED_TRACE(read_only ? "read-only" : "stamp changed");
    if (!out.is_open()) {
      ASSERT_TRUE(out.Append(path));
    }
    ASSERT_TRUE(out.Info(&shown));
    if (read_only) {
      ASSERT_EQ(host_->SetReadOnly(path, true), kDosOk);
    } else {
      ASSERT_EQ(host_->SetStamp(path, {shown.stamp.seconds - 60, 0}), kDosOk);
    }
    EXPECT_FALSE(out.AppendAgain(path, {shown.size, shown.stamp}));
    EXPECT_FALSE(out.is_open());
    if (read_only) {
      ASSERT_EQ(host_->SetReadOnly(path, false), kDosOk);
    }
  }

  // Another file under the name, alike in size and stamp.
  ASSERT_TRUE(out.Append(path));
  ASSERT_TRUE(out.Info(&shown));
  const std::string content(static_cast<std::size_t>(shown.size), 'x');
  const std::string other = dir_.Write("FILES.NEW", content);
  ASSERT_EQ(host_->SetStamp(other, shown.stamp), kDosOk);
  ASSERT_EQ(host_->RenameReplacing(other, path), kDosOk);
  DirEntry now;
  ASSERT_EQ(host_->Stat(path, &now), kDosOk);
  ASSERT_EQ(now.size, shown.size);
  ASSERT_EQ(now.stamp, shown.stamp);
  EXPECT_FALSE(out.AppendAgain(path, {shown.size, shown.stamp}));
  EXPECT_FALSE(out.is_open());
  EXPECT_EQ(dir_.Read("FILES.BBS"), content);
}

}  // namespace
}  // namespace orvane::testing
