#include "packers/packer_table.h"

#include <algorithm>

#include "util/runtime_error.h"

namespace orvane {

bool PackerTable::Add(PackerRecord record) {
  // std::string compares through char_traits<char>, which orders bytes as
  // unsigned values with a prefix first: the table's order.
  auto at = std::lower_bound(
      records_.begin(), records_.end(), record.name,
      [](const PackerRecord& r, const std::string& name) { return r.name < name; });
  if (at != records_.end() && at->name == record.name) return false;
  if (records_.size() >= kMaxPackerRecords) RaiseRuntimeError(214);
  records_.insert(at, std::move(record));
  return true;
}

}  // namespace orvane
