#include "tic/crc32.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/fault_host.h"
#include "platform/posix_host.h"
#include "support/scratch_dir.h"
#include "tic/crc32_portable.h"
#include "util/runtime_error.h"

namespace orvane {
namespace {

using testing::ScratchDir;

// Bit at a time, straight from the polynomial: shares nothing with either
// table-driven implementation.
uint32_t ReferenceCrc(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    crc ^= b;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string RandomBytes(std::size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

uint32_t Finished(uint32_t (*update)(uint32_t, const void*, std::size_t), const std::string& s) {
  return ~update(0xFFFFFFFFu, s.data(), s.size());
}

TEST(Crc32Test, CheckValuesAndTable) {
  for (auto update : {&UpdateCrc32, &Crc32SliceBy16}) {
    EXPECT_EQ(Finished(update, "123456789"), 0xCBF43926u);
    EXPECT_EQ(Finished(update, ""), 0u);
  }
  EXPECT_EQ(Crc32TableEntry(0), 0u);
  EXPECT_EQ(Crc32TableEntry(1), 0x77073096u);
  EXPECT_EQ(Crc32TableEntry(255), 0x2D02EF8Du);
}

TEST(Crc32Test, BackendIsTheOneTheBuildFound) {
#ifdef ORVANE_HAVE_LIBDEFLATE
  EXPECT_STREQ(Crc32Backend(), "libdeflate");
#else
  EXPECT_STREQ(Crc32Backend(), "slice-by-16");
#endif
}

// Odd lengths around the 16-byte step, at every alignment, and pieces of
// any size chained through the register.
TEST(Crc32Test, BothImplementationsMatchTheReferenceOnRandomData) {
  std::string pool = RandomBytes(70000, 7);
  std::mt19937 random(11);
  std::vector<std::size_t> lengths;
  for (std::size_t n = 0; n <= 100; ++n) lengths.push_back(n);
  for (std::size_t n : {255u, 1023u, 4097u, 65535u, 65537u}) lengths.push_back(n);
  for (std::size_t length : lengths) {
    std::size_t offset = random() % 16;
    std::string data = pool.substr(offset, length);
    uint32_t expected = ReferenceCrc(data);
    SCOPED_TRACE("length " + std::to_string(length) + " offset " + std::to_string(offset));
    EXPECT_EQ(Finished(&UpdateCrc32, data), expected);
    EXPECT_EQ(Finished(&Crc32SliceBy16, data), expected);

    std::size_t cut = length == 0 ? 0 : random() % length;
    uint32_t chained = UpdateCrc32(0xFFFFFFFFu, data.data(), cut);
    chained = UpdateCrc32(chained, data.data() + cut, length - cut);
    EXPECT_EQ(~chained, expected) << "cut at " << cut;
  }
}

class FileCrc32Test : public ::testing::Test {
 protected:
  std::unique_ptr<Host> host_ = MakePosixHost();
  ScratchDir dir_;
};

TEST_F(FileCrc32Test, WholeFilesAcrossTheReadBuffer) {
  constexpr std::size_t kMiB = 1024 * 1024;
  for (std::size_t size : {std::size_t{0}, std::size_t{9}, kMiB - 1, kMiB, kMiB + 1,
                           3 * kMiB + 17}) {
    std::string data = size == 9 ? std::string("123456789") : RandomBytes(size, 3);
    std::string path = dir_.Write("F" + std::to_string(size) + ".BIN", data);
    CrcResult result = FileCrc32(*host_, path);
    EXPECT_TRUE(result.ok) << size;
    EXPECT_EQ(result.value, ReferenceCrc(data)) << size;
    EXPECT_EQ(result.size, static_cast<int64_t>(size));
  }
  EXPECT_EQ(FileCrc32(*host_, dir_.Sub("F9.BIN")).value, 0xCBF43926u);
  EXPECT_EQ(FileCrc32(*host_, dir_.Sub("F0.BIN")).value, 0u);
}

TEST_F(FileCrc32Test, LargeFilesGiveTheSameValueAsSmallOnes) {
  constexpr std::size_t kMiB = 1024 * 1024;
  for (std::size_t size : {16 * kMiB - 1, 16 * kMiB, 16 * kMiB + 1, 37 * kMiB + 333}) {
    std::string data = RandomBytes(size, 7);
    std::string path = dir_.Write("L" + std::to_string(size) + ".BIN", data);
    CrcResult result = FileCrc32(*host_, path);
    EXPECT_TRUE(result.ok) << size;
    EXPECT_EQ(result.value, ~Crc32SliceBy16(0xFFFFFFFFu, data.data(), data.size())) << size;
    EXPECT_EQ(result.size, static_cast<int64_t>(size));
  }
}

TEST_F(FileCrc32Test, ReadErrorInALargeFileIsARuntimeError) {
  std::string path = dir_.Write("HUGE.ZIP", RandomBytes(20 * 1024 * 1024, 9));
  FaultHost faults(*host_);
  faults.FailNth(FaultHost::kRead, 5, kDosReadFault);
  try {
    FileCrc32(faults, path);
    FAIL() << "no runtime error";
  } catch (const FatalStop& stop) {
    EXPECT_EQ(stop.code(), kDosReadFault);
  }
  EXPECT_EQ(faults.calls(FaultHost::kOpen), faults.calls(FaultHost::kClose));
}

TEST_F(FileCrc32Test, MissingFileFails) {
  CrcResult result = FileCrc32(*host_, dir_.Sub("NOSUCH.ZIP"));
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.value, 0xFFFFFFFFu);
}

TEST_F(FileCrc32Test, NameIsMatchedWithoutCase) {
  std::string data = "case-blind";
  dir_.Write("nodelist.z23", data);
  CrcResult result = FileCrc32(*host_, dir_.Sub("NODELIST.Z23"));
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.value, ReferenceCrc(data));
}

// A read that fails once the file is open ends the run; the file is closed
// on the way out.
TEST_F(FileCrc32Test, ReadErrorAfterOpeningIsARuntimeError) {
  std::string path = dir_.Write("BIG.ZIP", RandomBytes(3 * 1024 * 1024, 5));
  FaultHost faults(*host_);
  faults.FailNth(FaultHost::kRead, 2, kDosReadFault);
  try {
    FileCrc32(faults, path);
    FAIL() << "no runtime error";
  } catch (const FatalStop& stop) {
    EXPECT_EQ(stop.kind(), FatalStop::Kind::kRuntimeError);
    EXPECT_EQ(stop.code(), kDosReadFault);
  }
  EXPECT_EQ(faults.calls(FaultHost::kOpen), faults.calls(FaultHost::kClose));
}

}  // namespace
}  // namespace orvane
