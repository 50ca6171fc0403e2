#include "lists/listed_description.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/posix_host.h"
#include "support/scratch_dir.h"

namespace orvane {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string k13(13, ' ');

class ListedDescriptionTest : public ::testing::Test {
 protected:
  std::vector<std::string> Of(std::string_view longdescstr, std::string_view name) {
    return ListedDescription(*host_, longdescstr, dir_.Sub("FILES.BBS"), name);
  }
  testing::ScratchDir dir_;
  std::unique_ptr<Host> host_ = MakePosixHost();
};

TEST_F(ListedDescriptionTest, TheEntryLineAndItsContinuationLines) {
  dir_.Write("FILES.BBS",
             "FIRST.ZIP    The first file\r\n"
             "NODELIST.Z23 Nodelist of week 23\r\n" +
                 k13 + "second line\r\n" + k13 + "  third, indented\r\n" +
                 "LAST.ZIP     The last one\r\n"
                 "sysop-tools-1.01.tar.gz Tools with a long name\r\n" +
                 k13 + "and more\r\n");
  EXPECT_THAT(Of(k13, "nodelist.z23"),
              ElementsAre("Nodelist of week 23", "second line", "third, indented"));
  EXPECT_THAT(Of(k13, "FIRST.ZIP"), ElementsAre("The first file"));
  EXPECT_THAT(Of(k13, "SYSOP-TOOLS-1.01.TAR.GZ"),
              ElementsAre("Tools with a long name", "and more"));
  EXPECT_THAT(Of(k13, "MISSING.ZIP"), IsEmpty());
}

TEST_F(ListedDescriptionTest, MarkedContinuationLinesLoseTheirMark) {
  dir_.Write("FILES.BBS", "A.ZIP        Line one\r\n | line two\r\n   |line three\r\nB.ZIP b\r\n");
  EXPECT_THAT(Of(" | ", "A.ZIP"), ElementsAre("Line one", "line two", "line three"));
}

TEST_F(ListedDescriptionTest, NoListNoDescription) { EXPECT_THAT(Of(k13, "A.ZIP"), IsEmpty()); }

}  // namespace
}  // namespace orvane
