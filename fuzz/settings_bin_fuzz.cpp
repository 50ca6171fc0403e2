// The binary configuration image: decoding refuses what it cannot take
// whole, and what it takes goes through the encoder unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "config/settings_binary.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view image = orvane::fuzz::InputText(data, size);
  orvane::Settings marker;
  marker.origin = "untouched";
  orvane::Settings settings = marker;
  if (!orvane::DecodeSettings(image, &settings)) {
    FUZZ_CHECK(settings == marker);
    return 0;
  }
  FUZZ_CHECK(image.size() <= orvane::kMaxSettingsImage);
  std::string encoded;
  FUZZ_CHECK(orvane::EncodeSettings(settings, &encoded));
  orvane::Settings again;
  FUZZ_CHECK(orvane::DecodeSettings(encoded, &again));
  FUZZ_CHECK(again == settings);
  return 0;
}
