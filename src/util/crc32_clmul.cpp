#include "util/crc32_clmul.h"

#include "util/crc32_portable.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ORVANE_CRC_CLMUL 1
#include <immintrin.h>
#endif

namespace orvane {

#ifdef ORVANE_CRC_CLMUL

namespace {

// The multiplier that moves 64 message bits forward by `bits` - 32 bit
// positions: x^bits mod P, bit-reflected into 33 bits (bit 32 is x^0), the
// form in which a 64 x 33-bit carry-less product lands aligned with the next
// 128-bit block. A 128-bit block H:L folded forward by D bits takes
// H * K(D + 32) + L * K(D - 32).
constexpr uint64_t FoldConstant(unsigned bits) {
  uint64_t remainder = 1;  // x^0, in the normal (unreflected) bit order
  for (unsigned i = 0; i < bits; ++i) {
    remainder <<= 1;
    if (remainder & (uint64_t{1} << 32)) remainder ^= 0x104C11DB7u;
  }
  uint64_t reflected = 0;
  for (int bit = 0; bit < 32; ++bit) {
    if (remainder & (uint64_t{1} << bit)) reflected |= uint64_t{1} << (31 - bit);
  }
  return reflected << 1;
}

// The values published in Intel's paper for folding by 4 x 128 and 1 x 128
// bits; the loop below derives the same ones.
static_assert(FoldConstant(544) == 0x154442bd4u && FoldConstant(480) == 0x1c6e41596u);
static_assert(FoldConstant(160) == 0x1751997d0u && FoldConstant(96) == 0x0ccaa009eu);

constexpr long long kFold512High = static_cast<long long>(FoldConstant(512 + 32));
constexpr long long kFold512Low = static_cast<long long>(FoldConstant(512 - 32));
constexpr long long kFold128High = static_cast<long long>(FoldConstant(128 + 32));
constexpr long long kFold128Low = static_cast<long long>(FoldConstant(128 - 32));
constexpr long long kFold256High = static_cast<long long>(FoldConstant(256 + 32));
constexpr long long kFold256Low = static_cast<long long>(FoldConstant(256 - 32));
constexpr long long kFold1024High = static_cast<long long>(FoldConstant(1024 + 32));
constexpr long long kFold1024Low = static_cast<long long>(FoldConstant(1024 - 32));
constexpr long long kFold2048High = static_cast<long long>(FoldConstant(2048 + 32));
constexpr long long kFold2048Low = static_cast<long long>(FoldConstant(2048 - 32));

// The low 64 bits of a block are its first eight message bytes, the high
// end of the polynomial, and take the larger power.
__attribute__((target("pclmul"))) inline __m128i Fold128(__m128i block, __m128i constants,
                                                         __m128i next) {
  __m128i high = _mm_clmulepi64_si128(block, constants, 0x00);
  __m128i low = _mm_clmulepi64_si128(block, constants, 0x11);
  return _mm_xor_si128(_mm_xor_si128(high, low), next);
}

__attribute__((target("pclmul"))) inline __m128i Load128(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The folded 128 bits stand for the message so far; the CRC register of
// those 16 bytes from a zero register is the register of the whole, and the
// bytes short of a block follow through the table.
__attribute__((target("pclmul"))) uint32_t Finish(__m128i folded, const uint8_t* tail,
                                                  std::size_t tail_size) {
  alignas(16) uint8_t bytes[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(bytes), folded);
  return Crc32SliceBy16(Crc32SliceBy16(0, bytes, sizeof bytes), tail, tail_size);
}

// From one block on, to the end of the whole blocks, then Finish.
__attribute__((target("pclmul"))) uint32_t FoldBlocks(__m128i folded, const uint8_t* p,
                                                      std::size_t size) {
  const __m128i fold128 = _mm_set_epi64x(kFold128Low, kFold128High);
  while (size >= 16) {
    folded = Fold128(folded, fold128, Load128(p));
    p += 16;
    size -= 16;
  }
  return Finish(folded, p, size);
}

}  // namespace

bool CpuHasPclmul() { return __builtin_cpu_supports("pclmul"); }

bool CpuHasVpclmul256() {
  return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("avx2") &&
         __builtin_cpu_supports("vpclmulqdq");
}

bool CpuHasVpclmul512() {
  return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("avx512f") &&
         __builtin_cpu_supports("vpclmulqdq");
}

__attribute__((target("pclmul"))) uint32_t Crc32Pclmul(uint32_t crc_register, const void* bytes,
                                                       std::size_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  if (size < 64) return Crc32SliceBy16(crc_register, p, size);
  // The register enters as the complement it stands for: XORed into the
  // first four message bytes.
  __m128i x0 = _mm_xor_si128(Load128(p), _mm_cvtsi32_si128(static_cast<int>(crc_register)));
  __m128i x1 = Load128(p + 16);
  __m128i x2 = Load128(p + 32);
  __m128i x3 = Load128(p + 48);
  p += 64;
  size -= 64;
  const __m128i fold512 = _mm_set_epi64x(kFold512Low, kFold512High);
  if (size >= 128) {
    // Eight independent chains, 128 bytes a round: a carry-less multiply
    // takes several cycles before its result can be folded on, and the
    // processor starts two a cycle, so four chains leave it waiting.
    __m128i x4 = Load128(p);
    __m128i x5 = Load128(p + 16);
    __m128i x6 = Load128(p + 32);
    __m128i x7 = Load128(p + 48);
    p += 64;
    size -= 64;
    const __m128i fold1024 = _mm_set_epi64x(kFold1024Low, kFold1024High);
    while (size >= 128) {
      x0 = Fold128(x0, fold1024, Load128(p));
      x1 = Fold128(x1, fold1024, Load128(p + 16));
      x2 = Fold128(x2, fold1024, Load128(p + 32));
      x3 = Fold128(x3, fold1024, Load128(p + 48));
      x4 = Fold128(x4, fold1024, Load128(p + 64));
      x5 = Fold128(x5, fold1024, Load128(p + 80));
      x6 = Fold128(x6, fold1024, Load128(p + 96));
      x7 = Fold128(x7, fold1024, Load128(p + 112));
      p += 128;
      size -= 128;
    }
    // Each of the first four chains lies 64 bytes before one of the others.
    x0 = Fold128(x0, fold512, x4);
    x1 = Fold128(x1, fold512, x5);
    x2 = Fold128(x2, fold512, x6);
    x3 = Fold128(x3, fold512, x7);
  }
  // Four independent chains keep the multiplier busy while each waits.
  while (size >= 64) {
    x0 = Fold128(x0, fold512, Load128(p));
    x1 = Fold128(x1, fold512, Load128(p + 16));
    x2 = Fold128(x2, fold512, Load128(p + 32));
    x3 = Fold128(x3, fold512, Load128(p + 48));
    p += 64;
    size -= 64;
  }
  const __m128i fold128 = _mm_set_epi64x(kFold128Low, kFold128High);
  __m128i folded = Fold128(x0, fold128, x1);
  folded = Fold128(folded, fold128, x2);
  folded = Fold128(folded, fold128, x3);
  return FoldBlocks(folded, p, size);
}

namespace {

#define ORVANE_TARGET_VPCLMUL256 __attribute__((target("pclmul,avx2,vpclmulqdq")))

ORVANE_TARGET_VPCLMUL256 inline __m256i Fold256(__m256i block, __m256i constants, __m256i next) {
  __m256i high = _mm256_clmulepi64_epi128(block, constants, 0x00);
  __m256i low = _mm256_clmulepi64_epi128(block, constants, 0x11);
  return _mm256_xor_si256(_mm256_xor_si256(high, low), next);
}

ORVANE_TARGET_VPCLMUL256 inline __m256i Load256(const uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

}  // namespace

// As Crc32Pclmul with two blocks per register: four registers cover 128
// bytes, folded forward by 1024 bits per step.
ORVANE_TARGET_VPCLMUL256 uint32_t Crc32Vpclmul256(uint32_t crc_register, const void* bytes,
                                                  std::size_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  if (size < 128) return Crc32Pclmul(crc_register, p, size);
  __m256i y0 = _mm256_xor_si256(
      Load256(p), _mm256_set_epi32(0, 0, 0, 0, 0, 0, 0, static_cast<int>(crc_register)));
  __m256i y1 = Load256(p + 32);
  __m256i y2 = Load256(p + 64);
  __m256i y3 = Load256(p + 96);
  p += 128;
  size -= 128;
  const __m256i fold1024 =
      _mm256_set_epi64x(kFold1024Low, kFold1024High, kFold1024Low, kFold1024High);
  while (size >= 128) {
    y0 = Fold256(y0, fold1024, Load256(p));
    y1 = Fold256(y1, fold1024, Load256(p + 32));
    y2 = Fold256(y2, fold1024, Load256(p + 64));
    y3 = Fold256(y3, fold1024, Load256(p + 96));
    p += 128;
    size -= 128;
  }
  const __m256i fold256 = _mm256_set_epi64x(kFold256Low, kFold256High, kFold256Low, kFold256High);
  __m256i y = Fold256(y0, fold256, y1);
  y = Fold256(y, fold256, y2);
  y = Fold256(y, fold256, y3);
  while (size >= 32) {
    y = Fold256(y, fold256, Load256(p));
    p += 32;
    size -= 32;
  }
  const __m128i fold128 = _mm_set_epi64x(kFold128Low, kFold128High);
  __m128i folded = Fold128(_mm256_castsi256_si128(y), fold128, _mm256_extracti128_si256(y, 1));
  return FoldBlocks(folded, p, size);
}

namespace {

__attribute__((target("pclmul,avx512f,vpclmulqdq"))) inline __m512i Fold512(__m512i block,
                                                                            __m512i constants,
                                                                            __m512i next) {
  __m512i high = _mm512_clmulepi64_epi128(block, constants, 0x00);
  __m512i low = _mm512_clmulepi64_epi128(block, constants, 0x11);
  return _mm512_ternarylogic_epi64(high, low, next, 0x96);  // three-way XOR
}

__attribute__((target("pclmul,avx512f,vpclmulqdq"))) inline __m512i Load512(const uint8_t* p) {
  return _mm512_loadu_si512(p);
}

// The same pair of constants in each 128-bit lane. (Written out: GCC 12's
// broadcast and extract intrinsics trip its own uninitialised-use warning.)
__attribute__((target("pclmul,avx512f,vpclmulqdq"))) inline __m512i Spread(long long high,
                                                                           long long low) {
  return _mm512_set_epi64(high, low, high, low, high, low, high, low);
}

template <int kLane>
__attribute__((target("pclmul,avx512f,vpclmulqdq"))) inline __m128i Lane(__m512i z) {
  return _mm512_maskz_extracti32x4_epi32(0xF, z, kLane);
}

}  // namespace

__attribute__((target("pclmul,avx512f,vpclmulqdq"))) uint32_t Crc32Vpclmul512(uint32_t crc_register,
                                                                              const void* bytes,
                                                                              std::size_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  if (size < 256) return Crc32Pclmul(crc_register, p, size);
  // Each 512-bit register holds four 128-bit blocks side by side; four of
  // them cover 256 bytes, folded forward by 2048 bits per step.
  __m512i z0 = _mm512_xor_si512(
      Load512(p), _mm512_zextsi128_si512(_mm_cvtsi32_si128(static_cast<int>(crc_register))));
  __m512i z1 = Load512(p + 64);
  __m512i z2 = Load512(p + 128);
  __m512i z3 = Load512(p + 192);
  p += 256;
  size -= 256;
  const __m512i fold2048 = Spread(kFold2048Low, kFold2048High);
  while (size >= 256) {
    z0 = Fold512(z0, fold2048, Load512(p));
    z1 = Fold512(z1, fold2048, Load512(p + 64));
    z2 = Fold512(z2, fold2048, Load512(p + 128));
    z3 = Fold512(z3, fold2048, Load512(p + 192));
    p += 256;
    size -= 256;
  }
  const __m512i fold512 = Spread(kFold512Low, kFold512High);
  __m512i z = Fold512(z0, fold512, z1);
  z = Fold512(z, fold512, z2);
  z = Fold512(z, fold512, z3);
  while (size >= 64) {
    z = Fold512(z, fold512, Load512(p));
    p += 64;
    size -= 64;
  }
  // The four blocks in message order, folded into the last one.
  const __m128i fold128 = _mm_set_epi64x(kFold128Low, kFold128High);
  __m128i folded = Fold128(Lane<0>(z), fold128, Lane<1>(z));
  folded = Fold128(folded, fold128, Lane<2>(z));
  folded = Fold128(folded, fold128, Lane<3>(z));
  return FoldBlocks(folded, p, size);
}

#else  // no carry-less multiply in this build: the table code stands in

bool CpuHasPclmul() { return false; }
bool CpuHasVpclmul256() { return false; }
bool CpuHasVpclmul512() { return false; }

uint32_t Crc32Pclmul(uint32_t crc_register, const void* bytes, std::size_t size) {
  return Crc32SliceBy16(crc_register, bytes, size);
}

uint32_t Crc32Vpclmul256(uint32_t crc_register, const void* bytes, std::size_t size) {
  return Crc32SliceBy16(crc_register, bytes, size);
}

uint32_t Crc32Vpclmul512(uint32_t crc_register, const void* bytes, std::size_t size) {
  return Crc32SliceBy16(crc_register, bytes, size);
}

#endif

}  // namespace orvane
