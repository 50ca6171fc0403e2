#include "hub/outgoing_tic.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include "platform/posix_host.h"
#include "support/fault_host.h"
#include "support/scratch_dir.h"

namespace orvane {
namespace {

using ::orvane::testing::ScratchDir;

// Which serials are free is the forward plans' part (forwarder_test.cpp).
TEST(OutgoingTic, NamesOfSerials) {
  EXPECT_EQ(OutgoingTicName(0x6553f100u), "6553f100.tic");
  EXPECT_EQ(OutgoingTicName(1), "00000001.tic");
}

TEST(OutgoingTic, WrittenOnceAndWholeAlsoWhenWrittenAgain) {
  ScratchDir dir;
  std::unique_ptr<Host> host = MakePosixHost();
  ASSERT_EQ(host->ChangeDir(dir.path().string()), kDosOk);
  // The directory is made with the first TIC, for the station's user alone
  // also under a umask that would open it to everyone.
  const mode_t old_mask = umask(0);
  const DosError written = WriteOutgoingTic(*host, "ticout/00000001.tic", "Area A\r\n");
  umask(old_mask);
  ASSERT_EQ(written, kDosOk);
  EXPECT_EQ(dir.Read("ticout/00000001.tic"), "Area A\r\n");
  EXPECT_EQ(std::filesystem::status(dir.path() / "ticout").permissions(),
            std::filesystem::perms::owner_all);
  // Made once: another run's directory is taken as it is.
  EXPECT_EQ(MakeOutgoingTicDir(*host, "ticout/"), kDosOk);
  // It may carry the downlink's password: nobody but the station's user reads it.
  EXPECT_EQ(std::filesystem::status(dir.path() / "ticout/00000001.tic").permissions() &
                std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // A run after one that ended behind this step keeps the TIC it finds.
  EXPECT_EQ(WriteOutgoingTic(*host, "ticout/00000001.tic", "Area B\r\n"), kDosOk);
  EXPECT_EQ(dir.Read("ticout/00000001.tic"), "Area A\r\n");
  dir.Write("plain", "");
  EXPECT_NE(WriteOutgoingTic(*host, "plain/00000001.tic", "Area A\r\n"), kDosOk);
}

// A forward that waited goes out with its link's password of now, put in
// place in one step: a rewrite that fails leaves the TIC as it was and no
// rewrite behind.
TEST(OutgoingTic, PasswordRenewedInOneStepOrNotAtAll) {
  ScratchDir dir;
  std::unique_ptr<Host> posix = MakePosixHost();
  FaultHost host(*posix);
  const std::string ticout = dir.Sub("ticout/");
  dir.Write("ticout/00000001.tic", "Area A\r\nPw OLD\r\n");
  EXPECT_EQ(RenewOutgoingTicPassword(host, ticout, 1, "NEW"), kDosOk);
  EXPECT_EQ(dir.Read("ticout/00000001.tic"), "Area A\r\nPw NEW\r\n");
  // The same password again writes nothing.
  const int changing = host.changing_calls();
  EXPECT_EQ(RenewOutgoingTicPassword(host, ticout, 1, "NEW"), kDosOk);
  EXPECT_EQ(host.changing_calls(), changing);

  for (FaultHost::Operation failing : {FaultHost::kCreateExclusive, FaultHost::kRenameReplacing}) {
    SCOPED_TRACE(failing);
    host.FailNth(failing, 1, kDosAccessDenied);
    EXPECT_EQ(RenewOutgoingTicPassword(host, ticout, 1, "OTHER"), kDosAccessDenied);
    EXPECT_EQ(dir.Read("ticout/00000001.tic"), "Area A\r\nPw NEW\r\n");
    EXPECT_FALSE(dir.Exists("ticout/00000001.fwt"));
  }
  EXPECT_EQ(RenewOutgoingTicPassword(host, ticout, 2, "NEW"), kDosFileNotFound);
}

}  // namespace
}  // namespace orvane
