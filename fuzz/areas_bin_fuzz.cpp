// AREAS.BIN images: anything but a sound image leaves the table empty, and a
// sound one comes out of the encoder as the same table.
#include <cstddef>
#include <cstdint>
#include <string>

#include "areas/area_table.h"
#include "areas/areas_bin.h"
#include "fuzz_support.h"
#include "util/runtime_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view image = orvane::fuzz::InputText(data, size);
  orvane::AreaTable table;
  table.AddArea("LEFT.OVER", "/FROM/BEFORE", orvane::AreaOrigin::kListed);
  orvane::AreasBinCheck check = orvane::ReadAreasBin(image, &table);
  if (check != orvane::AreasBinCheck::kOk) {
    FUZZ_CHECK(table.records().empty());
    return 0;
  }
  FUZZ_CHECK(image.size() <= orvane::kMaxAreasBinSize);
  for (std::size_t i = 1; i < table.records().size(); ++i) {
    FUZZ_CHECK(table.records()[i - 1].tag < table.records()[i].tag);
  }
  orvane::AreaTable again;
  // Read from an image, every record fits one again.
  std::string rewritten;
  FUZZ_CHECK(orvane::AreasBinImage(table, &rewritten));
  FUZZ_CHECK(orvane::ReadAreasBin(rewritten, &again) == orvane::AreasBinCheck::kOk);
  FUZZ_CHECK(again.records() == table.records());
  return 0;
}
