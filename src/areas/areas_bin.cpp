#include "areas/areas_bin.h"

#include <vector>

#include "util/binary_io.h"
#include "util/text.h"

namespace orvane {

namespace {
constexpr std::string_view kMagic{"Areas.Bin\x1A", 10};
constexpr uint16_t kMaxStoredCount = 32767;
}  // namespace

bool AreasBinImage(const AreaTable& table, std::string* image) {
  BinaryWriter out;
  out.Bytes(kMagic);
  out.WriteTableHead(static_cast<uint16_t>(table.records().size()));
  for (const AreaRecord& record : table.records()) {
    if (record.tag.size() > kTextCapacity || record.directory.size() > kTextCapacity) {
      return false;
    }
    out.Text(record.tag);
    out.Text(record.directory);
    // The file is written right after AREAS.CFG was read: nothing is new yet.
    out.Bool(false);
  }
  out.WriteTableTail();
  *image = out.data();
  return true;
}

AreasBinCheck ReadAreasBin(std::string_view image, AreaTable* table) {
  table->Clear();
  BinaryReader in(image);
  if (!in.Expect(kMagic)) return AreasBinCheck::kWrongMagic;
  TableHead head;
  if (!in.ReadTableHead(&head) || head.count > kMaxStoredCount) return AreasBinCheck::kDamaged;
  // Every record is checked before the table takes any, so that a damaged
  // file leaves no half-loaded table behind.
  std::vector<AreaRecord> records(head.count);
  for (AreaRecord& record : records) {
    bool is_new = false;
    if (!in.Text(&record.tag) || !in.Text(&record.directory) || !in.Bool(&is_new)) {
      return AreasBinCheck::kDamaged;
    }
  }
  if (!in.ReadTableTail() || !in.AtEnd()) return AreasBinCheck::kDamaged;
  // Areas read from a file are never new, whatever the flag byte says; a new
  // area is one created in this run and written back at its end.
  for (const AreaRecord& record : records)
    table->AddArea(record.tag, record.directory, AreaOrigin::kListed);
  return AreasBinCheck::kOk;
}

}  // namespace orvane
