// The table of file areas: tag to directory, sorted by tag (byte order),
// tags unique, at most 16,380 records.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

inline constexpr std::size_t kMaxTableRecords = 16380;

// Where an area comes from: the station's list, or this run's creation.
enum class AreaOrigin { kListed, kCreated };

struct AreaRecord {
  std::string tag;        // upper case
  std::string directory;  // as found, whole; may be empty
  bool is_new = false;    // autocreated in this run
  friend bool operator==(const AreaRecord&, const AreaRecord&) = default;
};

class AreaTable {
 public:
  // Index of the tag, or nullopt.
  std::optional<std::size_t> FindArea(std::string_view tag) const;
  // Inserts at the sorted place unless the tag is present (then false).
  // A full table ends the run with runtime error 214.
  bool AddArea(std::string_view tag, std::string_view directory, AreaOrigin origin);
  const std::vector<AreaRecord>& records() const { return records_; }
  void Clear() { records_.clear(); }

 private:
  std::vector<AreaRecord> records_;
};

}  // namespace orvane
