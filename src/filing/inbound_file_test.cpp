#include "filing/inbound_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/posix_host.h"
#include "support/fault_host.h"
#include "support/scratch_dir.h"

namespace orvane {
namespace {

using testing::ScratchDir;

constexpr uint32_t kCrcOfDigits = 0xCBF43926u;  // CRC-32 of "123456789"

class InboundFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(host_->ChangeDir(dir_.path().string()), kDosOk); }

  ScratchDir dir_;
  std::unique_ptr<Host> host_ = MakePosixHost();
};

// The check, the size and the CRC come from one opening of the file, and a
// second CRC reads it again from its start.
TEST_F(InboundFileTest, OneOpeningGivesTheCheckTheSizeAndTheCrc) {
  dir_.Write("FILE.ZIP", "123456789");
  FaultHost counting(*host_);
  OpenInboundFile file(counting);
  ASSERT_TRUE(file.Open("FILE.ZIP"));
  EXPECT_EQ(file.size(), 9);
  CrcResult first = file.Crc();
  CrcResult again = file.Crc();
  EXPECT_TRUE(first.ok);
  EXPECT_EQ(first.value, kCrcOfDigits);
  EXPECT_EQ(first.size, 9);
  EXPECT_EQ(again.value, kCrcOfDigits);
  EXPECT_EQ(counting.calls(FaultHost::kOpen), 1);
  EXPECT_EQ(counting.calls(FaultHost::kStat), 0);
}

// What is checked is what is read: a file put over the name after the check
// (a sender's second upload, a local swap) does not change the size or the
// CRC of the one that was checked.
TEST_F(InboundFileTest, AFileRenamedOverTheNameAfterTheCheckIsNotWhatIsRead) {
  dir_.Write("FILE.ZIP", "123456789");
  OpenInboundFile file(*host_);
  ASSERT_TRUE(file.Open("FILE.ZIP"));
  dir_.Write("other", "something else entirely");
  std::filesystem::rename(dir_.path() / "other", dir_.path() / "FILE.ZIP");
  EXPECT_EQ(file.size(), 9);
  EXPECT_EQ(file.Crc().value, kCrcOfDigits);
}

// A file that is still growing (a mailer still writing it) is read to its
// end: the CRC is not that of the part there was at opening.
TEST_F(InboundFileTest, AFileThatGrewAfterOpeningIsReadToItsEnd) {
  dir_.Write("FILE.ZIP", "12345");
  OpenInboundFile file(*host_);
  ASSERT_TRUE(file.Open("FILE.ZIP"));
  EXPECT_EQ(file.size(), 5);
  dir_.Write("FILE.ZIP", "123456789");  // same file, written through its name
  CrcResult crc = file.Crc();
  EXPECT_EQ(crc.value, kCrcOfDigits);
  EXPECT_EQ(crc.size, 9);
}

// Only a regular file is taken; whatever else the name stands for stays
// where it is, and nothing is held open.
TEST_F(InboundFileTest, OnlyARegularFileIsTaken) {
  dir_.Write("secret.txt", "the sysop's secret");
  std::filesystem::create_symlink(dir_.Sub("secret.txt"), dir_.path() / "link.zip");
  std::filesystem::create_symlink(dir_.Sub("gone"), dir_.path() / "dead.zip");
  std::filesystem::create_directory(dir_.path() / "dir.zip");
  ASSERT_EQ(::mkfifo(dir_.Sub("fifo.zip").c_str(), 0644), 0);

  for (const char* name : {"link.zip", "dead.zip", "dir.zip", "fifo.zip", "missing.zip"}) {
    OpenInboundFile file(*host_);
    EXPECT_FALSE(file.Open(name)) << name;
    EXPECT_EQ(file.size(), -1) << name;
    EXPECT_FALSE(file.Crc().ok) << name;
    EXPECT_FALSE(IsInboundFile(*host_, name)) << name;
  }
  EXPECT_TRUE(std::filesystem::is_symlink(dir_.path() / "link.zip"));
  EXPECT_TRUE(std::filesystem::is_fifo(dir_.path() / "fifo.zip"));
  EXPECT_TRUE(IsInboundFile(*host_, "secret.txt"));
}

}  // namespace
}  // namespace orvane
