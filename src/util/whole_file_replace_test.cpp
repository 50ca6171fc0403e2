#include "util/whole_file_replace.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/host_test_support.h"
#include "support/fault_host.h"

namespace orvane::testing {
namespace {

using WholeFileReplaceTest = HostTest;

TEST_F(WholeFileReplaceTest, TheNewFileTakesThePlaceOfTheOld) {
  dir_.Write("www/files.html", "old page");
  ASSERT_EQ(ReplaceWholeFile(*host_, "WWW/files.html", "new page"), kDosOk);
  EXPECT_EQ(dir_.Read("www/files.html"), "new page");
  EXPECT_EQ(DiskNames("www"), "files.html");
  // A file that was not there yet, and one a crash left on its way.
  dir_.Write("www/.list.txt.$$$", "half");
  ASSERT_EQ(ReplaceWholeFile(*host_, "www/list.txt", "list"), kDosOk);
  EXPECT_EQ(dir_.Read("www/list.txt"), "list");
  EXPECT_EQ(DiskNames("www"), "files.html,list.txt");
  EXPECT_EQ(ReplacementPath("www/list.txt"), "www/.list.txt.$$$");
}

TEST_F(WholeFileReplaceTest, AFailureLeavesTheOldFileAndNothingElse) {
  std::filesystem::create_directories(dir_.path() / "www" / "dir.html");
  dir_.Write("www/files.html", "old page");
  EXPECT_EQ(ReplaceWholeFile(*host_, "nowhere/files.html", "x"), kDosPathNotFound);
  EXPECT_EQ(ReplaceWholeFile(*host_, "www/dir.html", "x"), kDosAccessDenied);
  EXPECT_EQ(ReplaceWholeFile(*host_, "www/", "x"), kDosAccessDenied);
  FaultHost fault(*host_);
  fault.FailNth(FaultHost::kRenameReplacing, 1, kDosWriteFault);
  EXPECT_EQ(ReplaceWholeFile(fault, "www/files.html", "new page"), kDosWriteFault);
  fault.FailNth(FaultHost::kCreateExclusive, 1, kDosWriteFault);
  EXPECT_EQ(ReplaceWholeFile(fault, "www/files.html", "new page"), kDosWriteFault);
  EXPECT_EQ(dir_.Read("www/files.html"), "old page");
  EXPECT_EQ(DiskNames("www"), "dir.html,files.html");
}

}  // namespace
}  // namespace orvane::testing
