#include "areas/area_table.h"

#include <algorithm>

#include "util/runtime_error.h"
#include "util/text.h"

namespace orvane {

namespace {

constexpr uint16_t kCollectionOverflow = 214;

// std::string_view compares bytes as unsigned values, a shorter prefix
// first: the order the stored tables are written in.
auto LowerBound(const std::vector<AreaRecord>& records, std::string_view tag) {
  return std::lower_bound(records.begin(), records.end(), tag,
                          [](const AreaRecord& record, std::string_view key) {
                            return std::string_view(record.tag) < key;
                          });
}

}  // namespace

std::optional<std::size_t> AreaTable::FindArea(std::string_view tag) const {
  auto it = LowerBound(records_, tag);
  if (it == records_.end() || it->tag != tag) return std::nullopt;
  return static_cast<std::size_t>(it - records_.begin());
}

bool AreaTable::AddArea(std::string_view tag, std::string_view directory, AreaOrigin origin) {
  // The directory is kept whole: a cut one would be another directory.
  AreaRecord record{CutCopy(tag), std::string(directory), origin == AreaOrigin::kCreated};
  auto it = LowerBound(records_, record.tag);
  if (it != records_.end() && it->tag == record.tag) return false;
  if (records_.size() >= kMaxTableRecords) RaiseRuntimeError(kCollectionOverflow);
  records_.insert(it, std::move(record));
  return true;
}

}  // namespace orvane
