// AREAS.CFG into the area table; the table through AREAS.BIN and back, and
// its areas appended as new ones to an empty AREAS.CFG and read again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "areas/area_creation.h"
#include "areas/area_files.h"
#include "areas/area_table.h"
#include "areas/areas_bin.h"
#include "fuzz_support.h"
#include "util/text.h"

namespace {

using orvane::fuzz::FuzzRun;

// The line SaveNewAreas writes for a record, as long as it comes out.
std::size_t SavedLineLength(const orvane::AreaRecord& record) {
  return std::max<std::size_t>(record.tag.size() + 1, 20) + record.directory.size();
}

std::string Place(orvane::fuzz::FuzzRun& fuzz, const std::string& directory) {
  return orvane::UpCaseCopy(fuzz.host.AbsolutePath(directory));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static FuzzRun fuzz("areas");
  fuzz.WriteFile("AREAS.CFG", orvane::fuzz::InputText(data, size));

  orvane::AreaTable table;
  FUZZ_CHECK(orvane::ReadAreasCfg(fuzz.host, table, fuzz.dir.Sub("areas.cfg")));
  const std::vector<orvane::AreaRecord>& records = table.records();
  for (std::size_t i = 0; i < records.size(); ++i) {
    const orvane::AreaRecord& record = records[i];
    FUZZ_CHECK(!record.tag.empty());
    FUZZ_CHECK(record.tag == orvane::UpCaseCopy(record.tag));
    FUZZ_CHECK(record.directory == orvane::UpCaseCopy(record.directory));
    FUZZ_CHECK(record.tag.find_first_of(" \t;") == std::string::npos);
    FUZZ_CHECK(record.directory == orvane::TrimCopy(record.directory));
    FUZZ_CHECK(!record.is_new);
    if (i > 0) FUZZ_CHECK(records[i - 1].tag < record.tag);
    FUZZ_CHECK(table.FindArea(record.tag) == i);
    std::string dir_name = orvane::AreaDirName(record.tag);
    FUZZ_CHECK(dir_name.size() <= 12);
    FUZZ_CHECK(dir_name.size() <= 8 || dir_name[8] == '.');
  }

  // A table whose texts all fit a record reads back the same from its
  // binary image; one that does not has none.
  orvane::AreaTable from_bin;
  std::string image;
  if (orvane::AreasBinImage(table, &image)) {
    FUZZ_CHECK(orvane::ReadAreasBin(image, &from_bin) == orvane::AreasBinCheck::kOk);
    FUZZ_CHECK(from_bin.records() == records);
  }

  // Every area that fits on one line written as new, then read back: the
  // same tag with the same directory (the file keeps it in proper case). A
  // tag that begins with a byte-order mark (read from a later line) is not
  // written: as the first line of a file it would lose the mark.
  orvane::AreaTable fresh;
  for (const orvane::AreaRecord& record : records) {
    if (SavedLineLength(record) <= orvane::kTextCapacity &&
        !orvane::StartsWithByteOrderMark(record.tag)) {
      fresh.AddArea(record.tag, record.directory, orvane::AreaOrigin::kCreated);
    }
  }
  fuzz.WriteFile("NEW.CFG", "");
  FUZZ_CHECK(orvane::SaveNewAreas(fuzz.host, fresh, fuzz.dir.Sub("NEW.CFG")));
  orvane::AreaTable again;
  FUZZ_CHECK(orvane::ReadAreasCfg(fuzz.host, again, fuzz.dir.Sub("NEW.CFG")));
  FUZZ_CHECK(again.records().size() == fresh.records().size());
  for (std::size_t i = 0; i < again.records().size(); ++i) {
    FUZZ_CHECK(again.records()[i].tag == fresh.records()[i].tag);
    // Written as on disk ('/' between its parts, each part in the case it
    // has there): the same place.
    FUZZ_CHECK(Place(fuzz, again.records()[i].directory) ==
               Place(fuzz, fresh.records()[i].directory));
  }

  fuzz.RemoveFile("AREAS.CFG");
  fuzz.RemoveFile("NEW.CFG");
  FUZZ_CHECK(fuzz.host.refused() == 0);
  fuzz.Forget();
  return 0;
}
