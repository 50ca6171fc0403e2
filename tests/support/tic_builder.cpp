#include "support/tic_builder.h"

#include <cstdint>
#include <cstdio>

namespace orvane::testing {

std::string Crc32Hex(std::string_view bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    crc ^= b;
    // The mask is all ones when the low bit is 1, else zero.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  crc ^= 0xFFFFFFFFu;
  char text[9];
  std::snprintf(text, sizeof text, "%08X", crc);
  return text;
}

std::string UplinkTic(std::string_view area, std::string_view file, std::string_view content,
                      std::string_view from, std::string_view password) {
  return TicBuilder()
      .Line("Area " + std::string(area))
      .Line("File " + std::string(file))
      .Line("Origin " + std::string(from))
      .Line("From " + std::string(from))
      .Line("Crc " + Crc32Hex(content))
      .Line("Pw " + std::string(password))
      .Text();
}

}  // namespace orvane::testing
