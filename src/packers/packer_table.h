// The archiver definitions loaded for this run's operating system, sorted by
// name (byte order), names unique, at most 16,380 records.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The collection limit of the DOS heap: 65,520 bytes of 4-byte pointers.
inline constexpr std::size_t kMaxPackerRecords = 16380;
inline constexpr std::size_t kMaxIdentLength = 9;
inline constexpr std::size_t kMaxExtensionLength = 3;

struct PackerRecord {
  std::string name;          // upper case, with its OS suffix
  int32_t ident_offset = 0;  // < 0 counts back from the end
  uint8_t ident_length = 0;  // 0..9
  std::array<uint8_t, 9> ident_bytes{};
  std::string extension;  // up to 3 characters, as written
  std::string add_command;
  std::string extract_command;
  std::string view_command;
  friend bool operator==(const PackerRecord&, const PackerRecord&) = default;
};

class PackerTable {
 public:
  // Inserts at the sorted place unless the name is present (then false).
  // A full table ends the run with runtime error 214.
  bool Add(PackerRecord record);
  const std::vector<PackerRecord>& records() const { return records_; }
  void Clear() { records_.clear(); }

 private:
  std::vector<PackerRecord> records_;
};

}  // namespace orvane
