// PACKERS.BIN images for each operating system: the table is filled only
// from a usable image, and a usable one comes out of the encoder the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "packers/packer_bin.h"
#include "packers/packer_table.h"
#include "util/os_type.h"

namespace {

void CheckFor(std::string_view image, orvane::OsType os) {
  orvane::PackerTable table;
  orvane::PackerRecord marker;
  marker.name = "LEFT.OVER";
  table.Add(marker);
  orvane::PackersBinCheck check = orvane::ReadPackersBin(image, os, &table);
  if (!check.Usable()) {
    FUZZ_CHECK(table.records().size() == 1 && table.records()[0] == marker);
    return;
  }
  for (std::size_t i = 0; i < table.records().size(); ++i) {
    const orvane::PackerRecord& record = table.records()[i];
    FUZZ_CHECK(record.ident_length <= orvane::kMaxIdentLength);
    FUZZ_CHECK(record.extension.size() <= orvane::kMaxExtensionLength);
    if (i > 0) FUZZ_CHECK(table.records()[i - 1].name < record.name);
  }
  orvane::PackerTable again;
  FUZZ_CHECK(orvane::ReadPackersBin(orvane::PackersBinImage(table, os), os, &again).Usable());
  FUZZ_CHECK(again.records() == table.records());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view image = orvane::fuzz::InputText(data, size);
  CheckFor(image, orvane::OsType::kDos);
  CheckFor(image, orvane::OsType::kW32);
  CheckFor(image, orvane::OsType::kOs2);
  return 0;
}
