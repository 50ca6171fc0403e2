/*
 * Checks the rules of AreaTable that lookups and the stored form rest on: records sorted by
 * unsigned bytes, one record for each tag, and a fixed upper limit. The tests fill a table through
 * AddArea alone and then look at it through records and FindArea.
 */
#include "areas/area_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "util/runtime_error.h"

namespace orvane {
namespace {

std::vector<std::string> Tags(const AreaTable& table) {
  std::vector<std::string> tags;
  for (const AreaRecord& r : table.records()) tags.push_back(r.tag);
  return tags;
}

// E9 sorts after Z only as an unsigned byte; as a signed one it would come first and the binary
// search would miss it.
TEST(AreaTableTest, SortedByUnsignedBytesShorterPrefixFirst) {
  AreaTable table;
  for (const char* tag : {"NODES", "\xE9T\xC9", "NODE", "A.B", "NODES2", "ZED", "A"}) {
    EXPECT_TRUE(table.AddArea(tag, "", AreaOrigin::kListed)) << tag;
  }
  EXPECT_EQ(Tags(table),
            (std::vector<std::string>{"A", "A.B", "NODE", "NODES", "NODES2", "ZED", "\xE9T\xC9"}));
  ASSERT_TRUE(table.FindArea("NODES").has_value());
  EXPECT_EQ(*table.FindArea("NODES"), 3u);
  EXPECT_EQ(*table.FindArea("\xE9T\xC9"), 6u);
  // The search for NOD lands on NODE, and the comparison that follows rejects it. Lower case is
  // not folded either: callers pass tags in upper case.
  EXPECT_FALSE(table.FindArea("NOD").has_value());
  EXPECT_FALSE(table.FindArea("nodes").has_value());
  EXPECT_FALSE(table.FindArea("").has_value());
}

TEST(AreaTableTest, FirstRecordOfATagWins) {
  AreaTable table;
  EXPECT_TRUE(table.AddArea("NODES", "/FIRST/", AreaOrigin::kListed));
  EXPECT_FALSE(table.AddArea("NODES", "/SECOND/", AreaOrigin::kCreated));
  ASSERT_EQ(table.records().size(), 1u);
  EXPECT_EQ(table.records()[0], (AreaRecord{"NODES", "/FIRST/", false}));
}

TEST(AreaTableTest, RecordBeyondTheLimitIsRuntimeError214) {
  AreaTable table;
  // "A", five digits and the closing zero take 7 of the 8 bytes.
  char tag[8];
  for (std::size_t i = 0; i < kMaxTableRecords; ++i) {
    std::snprintf(tag, sizeof tag, "A%05zu", i);
    ASSERT_TRUE(table.AddArea(tag, "", AreaOrigin::kListed));
  }
  // A tag already present changes nothing, even in a full table.
  EXPECT_FALSE(table.AddArea("A00000", "", AreaOrigin::kListed));
  try {
    table.AddArea("B", "", AreaOrigin::kCreated);
    FAIL() << "no runtime error";
  } catch (const FatalStop& stop) {
    EXPECT_EQ(stop.kind(), FatalStop::Kind::kRuntimeError);
    EXPECT_EQ(stop.code(), 214);
  }
  // The limit is checked before the insertion, so the table is unchanged after the error.
  EXPECT_EQ(table.records().size(), kMaxTableRecords);
  EXPECT_FALSE(table.FindArea("B").has_value());
}

}  // namespace
}  // namespace orvane
