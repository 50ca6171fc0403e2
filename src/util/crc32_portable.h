// The table-driven CRC-32 built into the program: the reflected polynomial
// 0xEDB88320 processed sixteen bytes per step. It is the fallback when the
// build has no libdeflate, and the reference the tests hold the active
// implementation against.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvane {

// Entry i of the byte table: i after eight steps of the polynomial.
uint32_t Crc32TableEntry(uint8_t index);
// Runs the CRC register (no final complement) over `size` bytes.
uint32_t Crc32SliceBy16(uint32_t crc_register, const void* bytes, std::size_t size);

}  // namespace orvane
