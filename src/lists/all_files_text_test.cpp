#include "lists/all_files_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane {
namespace {

LocalTime Day(int year, int month, int day) {
  LocalTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  return t;
}

ListedFile File(std::string name, int64_t size, LocalTime date,
                std::vector<std::string> description) {
  return ListedFile{std::move(name), true, size, date, std::move(description)};
}

// Every case of a line: a short and a long name, a size wider than its
// column, a missing file, an entry without description, continuation lines
// and a blank one, the DOS code page kept, an area without entries.
TEST(AllFilesTextTest, TheWholeTextByteForByte) {
  ListedFile missing;
  missing.name = "GONE.ZIP";
  missing.description = {"It was here"};
  const std::vector<ListedArea> areas = {
      {"NODEDIFF",
       2,
       1300,
       {File("NODEDIFF.A23", 300, Day(1999, 12, 5),
             {"Nodediff for day 023", "second line", "", "after a blank"}),
        File("ALONE.TXT", 1000, Day(2024, 1, 31), {""}), missing}},
      {"TOOLS",
       1,
       1,
       {File("sysop-tools-1.0.tar.gz", 1234567890, Day(2025, 6, 30),
             {"The sysop's tools \xC9\xCD\xBB"})}},
      {"EMPTY", 0, 0, {}},
  };
  EXPECT_EQ(AllFilesText(areas),
            "Area NODEDIFF (2 files, 1300 bytes)\r\n"
            "-----------------------------------\r\n"
            "NODEDIFF.A23       300 1999-12-05 Nodediff for day 023\r\n"
            "                                  second line\r\n"
            "\r\n"
            "                                  after a blank\r\n"
            "ALONE.TXT         1000 2024-01-31\r\n"
            "GONE.ZIP       missing            It was here\r\n"
            "\r\n"
            "Area TOOLS (1 file, 1 byte)\r\n"
            "---------------------------\r\n"
            "sysop-tools-1.0.tar.gz\r\n"
            "             1234567890 2025-06-30 The sysop's tools \xC9\xCD\xBB\r\n"
            "\r\n"
            "Area EMPTY (0 files, 0 bytes)\r\n"
            "-----------------------------\r\n");
  EXPECT_EQ(AllFilesText({}), "");
}

}  // namespace
}  // namespace orvane
