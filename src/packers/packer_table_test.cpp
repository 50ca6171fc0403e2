/*
 * Fills a table out of order and checks that it reads back in byte order, that the first of two
 * equal names stays, and that one new name beyond the limit raises a runtime error.
 */
#include "packers/packer_table.h"

#include <gtest/gtest.h>

#include "util/runtime_error.h"

namespace orvane {
namespace {

PackerRecord Named(std::string name, int32_t offset = 0) {
  PackerRecord record;
  record.name = std::move(name);
  record.ident_offset = offset;
  return record;
}

std::vector<std::string> Names(const PackerTable& table) {
  std::vector<std::string> names;
  for (const PackerRecord& record : table.records()) names.push_back(record.name);
  return names;
}

TEST(PackerTable, KeepsNamesInByteOrderAndRefusesADuplicate) {
  PackerTable table;
  EXPECT_TRUE(table.Add(Named("ZIP.DOS", 1)));
  EXPECT_TRUE(table.Add(Named("ARJ.DOS")));
  EXPECT_TRUE(table.Add(Named("\xE9XT.DOS")));  // above 127 sorts after ASCII
  EXPECT_TRUE(table.Add(Named("ARJ")));         // a prefix sorts first
  EXPECT_TRUE(table.Add(Named("7Z.DOS")));
  EXPECT_FALSE(table.Add(Named("ZIP.DOS", 2)));
  EXPECT_EQ(Names(table),
            (std::vector<std::string>{"7Z.DOS", "ARJ", "ARJ.DOS", "ZIP.DOS", "\xE9XT.DOS"}));
  EXPECT_EQ(table.records()[3].ident_offset, 1);  // the first one stays
}

TEST(PackerTable, OneRecordBeyondTheLimitIsRuntimeError214) {
  PackerTable table;
  for (std::size_t i = 0; i < kMaxPackerRecords; ++i) {
    // Counting from 100000 keeps the digits six wide, P100000 to P116379, so byte order matches
    // numeric order and each insert lands at the end without shifting records.
    ASSERT_TRUE(table.Add(Named("P" + std::to_string(100000 + i))));
  }
  // A name already there is refused before the table counts as full.
  EXPECT_FALSE(table.Add(Named("P100000")));
  try {
    // Q is a new name, so it passes the duplicate check and reaches the size check.
    table.Add(Named("Q"));
    FAIL() << "no runtime error";
  } catch (const FatalStop& stop) {
    EXPECT_EQ(stop.kind(), FatalStop::Kind::kRuntimeError);
    EXPECT_EQ(stop.code(), 214);
  }
  // Add raises before it inserts, so the table keeps its size.
  EXPECT_EQ(table.records().size(), kMaxPackerRecords);
}

}  // namespace
}  // namespace orvane
