/*
 * Feeds lists of lines to AnnounceLayout and PartPlanner and checks the ends they find, the cuts
 * and the sizes that result. PartStarts makes both passes over the same lines, as the classes
 * require. The larger texts come from AnnouncementLines; the edge cases are spelled out line by
 * line so that their line numbers can be counted.
 */
#include "report/announce_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/announcement_text.h"

namespace orvane {
namespace {

using testing::AnnouncementLines;
using testing::FileBlockLines;

std::vector<std::string> Text(int blocks, int desc_lines) {
  return AnnouncementLines({.blocks = blocks, .desc_lines = desc_lines});
}

AnnounceLayout Layout(const std::vector<std::string>& lines) {
  AnnounceLayout layout;
  for (const std::string& line : lines) layout.Add(line);
  return layout;
}

std::vector<std::size_t> PartStarts(const std::vector<std::string>& lines, std::size_t overhead,
                                    std::size_t limit = kMaxMessageBody) {
  // The layout has to be complete here: the planner reads the trailer's start and size in its
  // constructor.
  AnnounceLayout layout = Layout(lines);
  PartPlanner planner(layout, overhead, limit);
  for (const std::string& line : lines) planner.Add(line);
  return planner.Finish();
}

TEST(AnnounceLayoutTest, FindsMsgidAndTrailer) {
  const std::vector<std::string> lines = Text(2, 1);
  AnnounceLayout layout = Layout(lines);
  ASSERT_TRUE(layout.msgid_line().has_value());
  EXPECT_EQ(*layout.msgid_line(), lines[0]);
  EXPECT_EQ(layout.trailer(),
            (std::vector<std::string>{"--- Orvane v1.4", " * Origin: Test station (2:5020/9999)"}));
  EXPECT_EQ(layout.trailer_start(), lines.size() - 2);
  EXPECT_EQ(layout.trailer_size(), 16u + 38u);
  EXPECT_EQ(layout.body_start(), 1u);
  EXPECT_EQ(layout.line_count(), lines.size());
}

TEST(AnnounceLayoutTest, TrailerOnlyAtTheEnd) {
  struct Row {
    std::vector<std::string> tail;  // what follows the blocks
    std::vector<std::string> trailer;
  };
  const Row rows[] = {
      {{"--- Orvane v1.4"}, {"--- Orvane v1.4"}},
      {{"--- Orvane v1.4", " * Origin: X (1:2/3)"}, {"--- Orvane v1.4", " * Origin: X (1:2/3)"}},
      // A footer line that looks like a tearline is not the trailer.
      {{"--- footer", "more footer", "--- Orvane v1.4"}, {"--- Orvane v1.4"}},
      {{"--- Orvane v1.4", " * Origin: X (1:2/3)", "after"}, {}},
      {{"--- Orvane v1.4", "after"}, {}},
      {{"no tearline"}, {}},
  };
  for (const Row& row : rows) {
    std::vector<std::string> lines = {"", "Area ..... A", "File ..... F"};
    lines.insert(lines.end(), row.tail.begin(), row.tail.end());
    AnnounceLayout layout = Layout(lines);
    EXPECT_EQ(layout.trailer(), row.trailer) << row.tail.back();
    // With an empty trailer this is the line count, so the planner takes every line as body.
    EXPECT_EQ(layout.trailer_start(), lines.size() - row.trailer.size()) << row.tail.back();
    EXPECT_FALSE(layout.msgid_line().has_value());
    EXPECT_EQ(layout.body_start(), 0u);
  }
}

TEST(AnnounceLayoutTest, MsgidLineCountsOnlyAtTheTop) {
  AnnounceLayout layout = Layout({"header", "\x01MSGID: 2:5020/9999 384a709d"});
  EXPECT_FALSE(layout.msgid_line().has_value());
}

TEST(AnnounceLayoutTest, WholeTextFitsOneMessage) {
  // No limit is given, so the default of 32 * 1024 bytes applies.
  EXPECT_TRUE(PartStarts(Text(3, 2), 100).empty());
}

// Sizes of the message bodies that a split gives, as the packet writer
// makes them: overhead, the lines of each part, the trailer in each.
std::vector<std::size_t> PartSizes(const std::vector<std::string>& lines,
                                   const AnnounceLayout& layout, std::size_t overhead,
                                   const std::vector<std::size_t>& starts) {
  std::size_t trailer = 0;
  for (const std::string& line : layout.trailer()) trailer += BodyLineSize(line);
  std::vector<std::size_t> sizes(1, overhead);
  std::size_t next = 0;
  for (std::size_t n = layout.msgid_line() ? 1 : 0; n < lines.size(); ++n) {
    if (next < starts.size() && n == starts[next]) {
      // Added only where a message is cut off. The last message gets the trailer from the text's
      // own lines, and adding it there would count it twice.
      sizes.back() += trailer;
      sizes.push_back(overhead);
      ++next;
    }
    sizes.back() += BodyLineSize(lines[n]);
  }
  return sizes;
}

TEST(AnnounceLayoutTest, SplitsBetweenBlocksWithinTheLimit) {
  const std::vector<std::string> lines = Text(200, 3);
  AnnounceLayout layout = Layout(lines);
  const std::size_t overhead = 120;
  const std::size_t limit = 4000;
  const std::vector<std::size_t> starts = PartStarts(lines, overhead, limit);
  // With two cuts or more, at least one message has a cut at both its ends.
  ASSERT_GE(starts.size(), 2u);
  for (std::size_t start : starts) {
    // At a block's empty line, right before its "Area" line.
    ASSERT_LT(start + 1, lines.size());
    EXPECT_EQ(lines[start], "") << start;
    EXPECT_EQ(lines[start + 1].rfind("Area ..... ", 0), 0u) << start;
  }
  const std::vector<std::size_t> sizes = PartSizes(lines, layout, overhead, starts);
  ASSERT_EQ(sizes.size(), starts.size() + 1);
  // Every part is as full as whole blocks allow: the next block would not fit.
  std::size_t block = 0;
  for (const std::string& line : FileBlockLines(100, 3)) block += BodyLineSize(line);
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    EXPECT_LE(sizes[i], limit) << "part " << i + 1;
    if (i + 1 < sizes.size()) {
      // The last part is left out, since no block follows it.
      EXPECT_GT(sizes[i] + block, limit) << "part " << i + 1;
    }
  }
}

TEST(AnnounceLayoutTest, BlockLargerThanTheLimitStandsAlone) {
  std::vector<std::string> lines = {"header", "", "Area ..... A", "small", "", "Area ..... B"};
  for (int i = 0; i < 100; ++i) lines.push_back(std::string(60, 'x'));
  lines.insert(lines.end(), {"", "Area ..... C", "small", "--- Orvane v1.4"});
  EXPECT_EQ(PartStarts(lines, 50, 1000), (std::vector<std::size_t>{4, 106}));
}

// The lines come to 10100 bytes, ten times the limit, but without a block label there is no place
// to cut, and they stay one message.
TEST(AnnounceLayoutTest, NoBlocksNoSplit) {
  std::vector<std::string> lines(100, std::string(100, 'x'));
  EXPECT_TRUE(PartStarts(lines, 50, 1000).empty());
}

TEST(AnnounceLayoutTest, NulBytesDoNotCount) {
  // The length is given because the string would otherwise end at the NUL. Two bytes and the CR
  // make 3.
  EXPECT_EQ(BodyLineSize(std::string("a\0b", 3)), 3u);
  EXPECT_EQ(BodyLineSize(""), 1u);
}

}  // namespace
}  // namespace orvane
