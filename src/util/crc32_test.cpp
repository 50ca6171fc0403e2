#include "util/crc32.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/posix_host.h"
#include "support/fault_host.h"
#include "support/scratch_dir.h"
#include "util/crc32_clmul.h"
#include "util/crc32_portable.h"
#include "util/runtime_error.h"

#ifdef ORVANE_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif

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

using Crc32Function = uint32_t (*)(uint32_t, const void*, std::size_t);

struct Implementation {
  const char* name;
  Crc32Function update;
  bool runs_here;
};

// Every implementation this processor runs; the folding ones are left out
// (and said so) where it lacks the instructions.
std::vector<Implementation> Implementations() {
  std::vector<Implementation> all = {
      {"UpdateCrc32", &UpdateCrc32, true},
#ifdef ORVANE_HAVE_LIBDEFLATE
      {"libdeflate",
       [](uint32_t crc, const void* bytes, std::size_t size) -> uint32_t {
         return ~libdeflate_crc32(~crc, bytes, size);
       },
       true},
#endif
      {"BuiltInCrc32", &BuiltInCrc32, true},
      {"Crc32SliceBy16", &Crc32SliceBy16, true},
      {"Crc32Pclmul", &Crc32Pclmul, CpuHasPclmul()},
      {"Crc32Vpclmul256", &Crc32Vpclmul256, CpuHasVpclmul256()},
      {"Crc32Vpclmul512", &Crc32Vpclmul512, CpuHasVpclmul512()},
  };
  std::vector<Implementation> usable;
  for (const Implementation& implementation : all) {
    if (implementation.runs_here) {
      usable.push_back(implementation);
    } else {
      std::printf("[  NOTE    ] %s not tested: this processor lacks its instructions\n",
                  implementation.name);
    }
  }
  return usable;
}

TEST(Crc32Test, CheckValuesAndTable) {
  for (const Implementation& implementation : Implementations()) {
    SCOPED_TRACE(implementation.name);
    EXPECT_EQ(Finished(implementation.update, "123456789"), 0xCBF43926u);
    EXPECT_EQ(Finished(implementation.update, ""), 0u);
    // 64, 128 and 256 bytes are where the folding loops begin.
    EXPECT_EQ(Finished(implementation.update, std::string(64, '\0')), 0x758D6336u);
    EXPECT_EQ(Finished(implementation.update, std::string(128, 'Z')), 0x6DEE2D68u);
    EXPECT_EQ(Finished(implementation.update, std::string(256, '\xFF')), 0xFEA8A821u);
  }
  EXPECT_EQ(Crc32TableEntry(0), 0u);
  EXPECT_EQ(Crc32TableEntry(1), 0x77073096u);
  EXPECT_EQ(Crc32TableEntry(255), 0x2D02EF8Du);
}

// The built-in code takes the widest folding the processor has; the build's
// choice prefers it only where that is VPCLMULQDQ.
TEST(Crc32Test, TheCodeTakenFitsTheBuildAndTheProcessor) {
  const std::string built_in = BuiltInCrc32Name();
  EXPECT_EQ(built_in, CpuHasVpclmul512()   ? "VPCLMULQDQ (AVX-512)"
                      : CpuHasVpclmul256() ? "VPCLMULQDQ (AVX2)"
                      : CpuHasPclmul()     ? "PCLMULQDQ"
                                           : "slice-by-16");
#ifdef ORVANE_HAVE_LIBDEFLATE
  const bool vpclmul = CpuHasVpclmul512() || CpuHasVpclmul256();
  EXPECT_EQ(Crc32Backend(), vpclmul ? built_in : std::string("libdeflate"));
#else
  EXPECT_EQ(Crc32Backend(), built_in);
#endif
}

// Each implementation against the bitwise reference: every length up to a
// few KiB (through the 16-, 64- and 256-byte steps of the folding), each at
// an odd offset from an aligned start, from a register that is not the
// initial one, and in two pieces chained through the register.
TEST(Crc32Test, EveryImplementationMatchesTheReferenceOnRandomData) {
  const std::string pool = RandomBytes(5000 + 64, 7);
  std::mt19937 random(11);
  for (const Implementation& implementation : Implementations()) {
    SCOPED_TRACE(implementation.name);
    int failures = 0;
    for (std::size_t length = 0; length <= 5000 && failures < 5; ++length) {
      const std::size_t offset = (length * 7 + 1) % 64;
      const std::string data = pool.substr(offset, length);
      const uint32_t expected = ReferenceCrc(data);
      uint32_t got = Finished(implementation.update, data);
      const std::size_t cut = length == 0 ? 0 : random() % length;
      uint32_t chained = implementation.update(0xFFFFFFFFu, data.data(), cut);
      chained = ~implementation.update(chained, data.data() + cut, length - cut);
      if (got != expected || chained != expected) {
        ++failures;
        ADD_FAILURE() << "length " << length << " offset " << offset << " cut " << cut;
      }
    }
    // A register other than the initial one, at every offset in a block.
    for (std::size_t offset = 0; offset < 64; ++offset) {
      const uint32_t start = 0x12345678u * static_cast<uint32_t>(offset + 1);
      EXPECT_EQ(implementation.update(start, pool.data() + offset, 1000),
                Crc32SliceBy16(start, pool.data() + offset, 1000))
          << "offset " << offset;
    }
  }
}

// Megabytes at an odd address, against the table code.
TEST(Crc32Test, LargeBuffersMatchTheTableCode) {
  const std::string big = RandomBytes(9 * 1024 * 1024 + 64, 13);
  for (std::size_t size : {std::size_t{1024 * 1024}, std::size_t{9 * 1024 * 1024 + 61}}) {
    const uint32_t expected = Crc32SliceBy16(0xFFFFFFFFu, big.data() + 3, size);
    for (const Implementation& implementation : Implementations()) {
      EXPECT_EQ(implementation.update(0xFFFFFFFFu, big.data() + 3, size), expected)
          << implementation.name << " over " << size << " bytes";
    }
  }
}

class FileCrc32Test : public ::testing::Test {
 protected:
  std::unique_ptr<Host> host_ = MakePosixHost();
  ScratchDir dir_;
};

constexpr std::size_t kMiB = 1024 * 1024;
constexpr CrcCode kCodes[] = {CrcCode::kFastest, CrcCode::kBuiltIn, CrcCode::kLibdeflate};

TEST_F(FileCrc32Test, WholeFilesAcrossTheReadBuffer) {
  for (std::size_t size :
       {std::size_t{0}, std::size_t{9}, kMiB - 1, kMiB, kMiB + 1, 3 * kMiB + 17}) {
    std::string data = size == 9 ? std::string("123456789") : RandomBytes(size, 3);
    std::string path = dir_.Write("F" + std::to_string(size) + ".BIN", data);
    for (CrcCode code : kCodes) {
      CrcResult result = FileCrc32(*host_, path, code);
      EXPECT_TRUE(result.ok) << size;
      EXPECT_EQ(result.value, ReferenceCrc(data)) << size;
      EXPECT_EQ(result.size, static_cast<int64_t>(size));
    }
  }
  EXPECT_EQ(FileCrc32(*host_, dir_.Sub("F9.BIN")).value, 0xCBF43926u);
  EXPECT_EQ(FileCrc32(*host_, dir_.Sub("F0.BIN")).value, 0u);
}

// A large file is read through views where the host maps it (no read at
// all), through reads where it refuses the first view, and on with reads
// from where a later view was refused; the value is the same each way.
TEST_F(FileCrc32Test, LargeFilesGiveTheSameValueMappedOrRead) {
  struct Case {
    std::size_t size;
    int refused_view;  // 0: none refused
  };
  const Case cases[] = {
      {16 * kMiB - 1, 0},    {16 * kMiB + 1, 0},    {16 * kMiB + 1, 1},
      {64 * kMiB + 4097, 0}, {64 * kMiB + 4097, 2}, {37 * kMiB + 333, 1},
  };
  for (const Case& c : cases) {
    std::string data = RandomBytes(c.size, static_cast<uint32_t>(c.size));
    std::string path = dir_.Write("L.BIN", data);
    const uint32_t expected = ~Crc32SliceBy16(0xFFFFFFFFu, data.data(), data.size());
    for (CrcCode code : kCodes) {
      SCOPED_TRACE(std::to_string(c.size) +
                   " bytes, view refused: " + std::to_string(c.refused_view));
      FaultHost faults(*host_);
      if (c.refused_view > 0)
        faults.FailNth(FaultHost::kMapForRead, c.refused_view, kDosNotEnoughMemory);
      CrcResult result = FileCrc32(faults, path, code);
      EXPECT_TRUE(result.ok);
      EXPECT_EQ(result.value, expected);
      EXPECT_EQ(result.size, static_cast<int64_t>(c.size));
      EXPECT_EQ(faults.calls(FaultHost::kRead) > 0, c.refused_view > 0);
      EXPECT_EQ(faults.calls(FaultHost::kOpen), faults.calls(FaultHost::kClose));
    }
  }
}

// A read that fails once the file is open ends the run, at the first read
// and deep in a large file; the file is closed on the way out.
TEST_F(FileCrc32Test, ReadErrorAfterOpeningIsARuntimeError) {
  for (auto [size, failing_read] : {std::pair{3 * kMiB, 2}, std::pair{20 * kMiB, 5}}) {
    std::string path = dir_.Write("BIG.ZIP", RandomBytes(size, 5));
    FaultHost faults(*host_);
    faults.FailNth(FaultHost::kMapForRead, 1, kDosInvalidHandle);
    faults.FailNth(FaultHost::kRead, failing_read, kDosReadFault);
    try {
      FileCrc32(faults, path);
      ADD_FAILURE() << "no runtime error for " << size << " bytes";
    } catch (const FatalStop& stop) {
      EXPECT_EQ(stop.kind(), FatalStop::Kind::kRuntimeError);
      EXPECT_EQ(stop.code(), kDosReadFault);
    }
    EXPECT_EQ(faults.calls(FaultHost::kOpen), faults.calls(FaultHost::kClose));
  }
}

// Changes the file, through a handle of its own, right after the first view
// of it has been made: another process writing the inbound file meanwhile.
class ChangingHost : public FaultHost {
 public:
  ChangingHost(Host& inner, std::string path, int64_t new_size)
      : FaultHost(inner), inner_(inner), path_(std::move(path)), new_size_(new_size) {}

  DosError MapForRead(FileHandle file, int64_t offset, std::size_t length,
                      std::unique_ptr<FileView>* out) override {
    DosError error = FaultHost::MapForRead(file, offset, length, out);
    if (error == kDosOk && !changed_) {
      changed_ = true;
      FileHandle other = kNoHandle;
      EXPECT_EQ(inner_.Open(path_, OpenMode::kReadWrite, &other), kDosOk);
      int64_t size = 0;
      inner_.FileSize(other, &size);
      if (new_size_ < size) {
        EXPECT_EQ(inner_.Truncate(other, new_size_), kDosOk);
      } else {
        std::string more(static_cast<std::size_t>(new_size_ - size), 'x');
        EXPECT_EQ(inner_.Seek(other, -1), kDosOk);
        EXPECT_EQ(inner_.Write(other, more.data(), more.size()), kDosOk);
      }
      inner_.Close(other);
    }
    return error;
  }

 private:
  Host& inner_;
  std::string path_;
  int64_t new_size_;
  bool changed_ = false;
};

// A file cut while it is mapped is a read error, never a crash: cut before
// the view is read (the pages past the new end fault), cut to nothing, and
// cut inside the last page (no fault; the size checked afterwards tells).
TEST_F(FileCrc32Test, FileThatShrinksWhileMappedIsAReadError) {
  const int64_t size = 3 * kMiB + 100;
  const std::string data = RandomBytes(static_cast<std::size_t>(size), 21);
  for (int64_t new_size : {size / 2, int64_t{0}, size - 10}) {
    for (CrcCode code : kCodes) {
      SCOPED_TRACE("cut to " + std::to_string(new_size));
      std::string path = dir_.Write("CUT.ZIP", data);
      ChangingHost host(*host_, path, new_size);
      try {
        FileCrc32(host, path, code);
        ADD_FAILURE() << "no runtime error";
      } catch (const FatalStop& stop) {
        EXPECT_EQ(stop.code(), kDosReadFault);
      }
      EXPECT_EQ(host.calls(FaultHost::kOpen), host.calls(FaultHost::kClose));
    }
  }
}

// A file that grows after it was mapped is read on to its new end.
TEST_F(FileCrc32Test, FileThatGrowsWhileMappedIsReadToItsEnd) {
  const std::string data = RandomBytes(2 * kMiB + 5, 23);
  std::string path = dir_.Write("GROW.ZIP", data);
  ChangingHost host(*host_, path, static_cast<int64_t>(data.size()) + 3000);
  CrcResult result = FileCrc32(host, path);
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.size, static_cast<int64_t>(data.size()) + 3000);
  EXPECT_EQ(result.value, ReferenceCrc(data + std::string(3000, 'x')));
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

}  // namespace
}  // namespace orvane
