#include "hub/hatch_tic.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/posix_host.h"
#include "support/fault_host.h"
#include "support/scratch_dir.h"
#include "tic/tic_reader.h"

namespace orvane {
namespace {

using ::orvane::testing::ScratchDir;

const FtnAddress kOwn{2, 5020, 1, 0, ""};

class HatchTicTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(host_.ChangeDir(dir_.path().string()), kDosOk); }

  // The sysop's TIC as the run reads it, completed.
  HatchResult Complete() {
    KeywordList sysop;
    EXPECT_TRUE(ReadTic(host_, sysop, "hatch/NEW.TIC").opened);
    return CompleteHatch(host_, sysop, "hatch", kOwn, {});
  }

  ScratchDir dir_;
  std::unique_ptr<Host> posix_ = MakePosixHost();
  FaultHost host_{*posix_};
};

TEST_F(HatchTicTest, FillsInOriginFromSizeAndCrc) {
  dir_.Write("hatch/tools10.zip", "The quick brown fox jumps over the lazy dog");
  dir_.Write("hatch/NEW.TIC",
             "Area Tools\r\nFile tools10.zip\r\nDesc Tools, release 1.0\r\n"
             "LDesc Tools,\r\nLDesc   release 1.0\r\nReplaces TOOLS09.ZIP\r\n"
             // What the sysop wrote here is replaced.
             "Origin 9:9/9\r\nCrc 12345678\r\nSize 1\r\n");
  HatchResult result = Complete();
  ASSERT_EQ(result.outcome, HatchOutcome::kReady) << result.error;
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(result.file_name, "TOOLS10.ZIP");
  EXPECT_EQ(result.file_path, "hatch/TOOLS10.ZIP");
  EXPECT_EQ(result.size, 43);
  EXPECT_EQ(result.crc, 0x414FA339u);
  const KeywordList& tic = result.tic;
  EXPECT_EQ(tic.GetValue("ORIGIN"), "2:5020/1");
  EXPECT_EQ(tic.GetValue("FROM"), "2:5020/1");
  EXPECT_EQ(tic.GetValue("SIZE"), "43");
  EXPECT_EQ(tic.GetValue("CRC"), "414FA339");
  EXPECT_EQ(tic.CountOf("ORIGIN"), 1);
  EXPECT_EQ(tic.CountOf("CRC"), 1);
  EXPECT_EQ(tic.GetValue("AREA"), "Tools");
  EXPECT_EQ(tic.GetValue("FILE"), "tools10.zip");
  EXPECT_EQ(tic.GetValue("DESC"), "Tools, release 1.0");
  EXPECT_EQ(tic.GetNthValue("LDESC", 2), "  release 1.0");
  EXPECT_EQ(tic.GetValue("REPLACES"), "TOOLS09.ZIP");
  // Completing changed nothing on disk.
  EXPECT_EQ(host_.changing_calls(), 0);
}

TEST_F(HatchTicTest, WhatCannotBeHatchedChangesNothing) {
  dir_.Write("hatch/OTHER.ZIP", "another file of the sysop");
  dir_.Write("hatch/FILES.BBS", "OTHER.ZIP the sysop's list\r\n");
  struct Case {
    const char* tic;
    HatchOutcome outcome;
    const char* error;
  };
  const Case cases[] = {
      {"File OTHER.ZIP\r\n", HatchOutcome::kNoArea, "No area..."},
      {"Area TOOLS\r\nDesc no file line\r\n", HatchOutcome::kBadFileName, "No file name..."},
      {"Area TOOLS\r\nFile MISSING.ZIP\r\n", HatchOutcome::kFileMissing, "File not found..."},
      // A long name is taken whole; it names no file of the directory.
      {"Area TOOLS\r\nFile OTHER.ZIP.NEW\r\n", HatchOutcome::kFileMissing, "File not found..."},
      {"Area TOOLS\r\nFile ../OTHER.ZIP\r\n", HatchOutcome::kBadFileName,
       "File name can not be filed: ../OTHER.ZIP"},
      {"Area TOOLS\r\nFile FILES.BBS\r\n", HatchOutcome::kBadFileName,
       "File name can not be filed: FILES.BBS"},
      {"Area TOOLS\r\nFile NEW.TIC\r\n", HatchOutcome::kBadFileName,
       "File name can not be filed: NEW.TIC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tic);
    dir_.Write("hatch/NEW.TIC", c.tic);
    HatchResult result = Complete();
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(result.tic.entries().size(), 0u);
  }
  EXPECT_EQ(host_.changing_calls(), 0);
  EXPECT_EQ(dir_.Read("hatch/OTHER.ZIP"), "another file of the sysop");
}

}  // namespace
}  // namespace orvane
