// CRC-32 (reflected 0xEDB88320) by carry-less multiplication: the message is
// folded 128 bits at a time with PCLMULQDQ, or 256 or 512 bits at a time
// with VPCLMULQDQ on AVX2 or AVX-512, the method of Intel's "Fast CRC Computation for
// Generic Polynomials Using PCLMULQDQ". The code is compiled for the
// instructions by function attributes, so the build needs no -m flags; the
// caller asks the processor first. Off x86-64 both run the table code.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvane {

// Whether this processor, and the operating system's saving of its
// registers, lets Crc32Pclmul / Crc32Vpclmul256 / Crc32Vpclmul512 run.
bool CpuHasPclmul();
bool CpuHasVpclmul256();
bool CpuHasVpclmul512();

// Run the CRC register (no final complement) over `size` bytes; same result
// as Crc32SliceBy16. Only where the matching CpuHas... says so.
uint32_t Crc32Pclmul(uint32_t crc_register, const void* bytes, std::size_t size);
uint32_t Crc32Vpclmul256(uint32_t crc_register, const void* bytes, std::size_t size);
uint32_t Crc32Vpclmul512(uint32_t crc_register, const void* bytes, std::size_t size);

}  // namespace orvane
