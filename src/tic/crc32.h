// The CRC-32 of IEEE 802.3 (reflected 0xEDB88320, initial and final
// complement) of whole files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/host.h"

namespace orvane {

// Runs the CRC register over `size` bytes (register without final complement).
uint32_t UpdateCrc32(uint32_t crc_register, const void* bytes, std::size_t size);

struct CrcResult {
  bool ok = false;
  uint32_t value = 0xFFFFFFFFu;
  int64_t size = -1;  // bytes the CRC ran over, when ok
};
// CRC-32 of every byte of the file; ok false and 0xFFFFFFFF when it cannot
// be opened. A read error after opening raises a runtime error.
CrcResult FileCrc32(Host& host, std::string_view path);

// Which implementation the build took ("libdeflate" or "slice-by-16").
const char* Crc32Backend();

}  // namespace orvane
