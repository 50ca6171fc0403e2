#include "report/announce_layout.h"

#include <algorithm>

#include "report/echomail_lines.h"

namespace orvane {

namespace {

constexpr std::string_view kTearlineStart = "--- ";
constexpr std::string_view kOriginStart = " * Origin: ";

bool StartsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

}  // namespace

std::size_t BodyLineSize(std::string_view line) {
  return line.size() - static_cast<std::size_t>(std::count(line.begin(), line.end(), '\0')) + 1;
}

void AnnounceLayout::Add(std::string_view line) {
  const std::size_t number = line_count_++;
  if (number == 0 && StartsWith(line, kMsgidKludge)) {
    msgid_line_ = std::string(line);
    units_.front().first_line = 1;
    return;
  }
  const std::size_t size = BodyLineSize(line);

  // The trailer is the last tearline, when nothing but an origin line
  // follows it.
  if (StartsWith(line, kTearlineStart)) {
    trailer_.assign(1, std::string(line));
    trailer_start_ = number;
    trailer_size_ = size;
  } else if (trailer_.size() == 1 && StartsWith(line, kOriginStart)) {
    trailer_.emplace_back(line);
    trailer_size_ += size;
  } else if (!trailer_.empty()) {
    trailer_.clear();
    trailer_size_ = 0;
  }

  if (previous_empty_ && StartsWith(line, kBlockLabel)) {
    // The block began with the empty line just counted to the unit before.
    const std::size_t empty_line = BodyLineSize("");
    units_.back().size -= empty_line;
    units_.push_back(Unit{number - 1, empty_line});
  }
  units_.back().size += size;
  previous_empty_ = line.empty();
}

std::size_t AnnounceLayout::trailer_start() const {
  return trailer_.empty() ? line_count_ : trailer_start_;
}

std::vector<std::size_t> AnnounceLayout::PartStarts(std::size_t overhead, std::size_t limit) const {
  // Every message carries the trailer: the last one from the text, the
  // others as a copy. So the trailer is counted apart from the last unit.
  const std::size_t last = units_.size() - 1;
  auto size_of = [&](std::size_t j) { return units_[j].size - (j == last ? trailer_size_ : 0); };
  const std::size_t base = overhead + trailer_size_;

  std::size_t total = base;
  for (std::size_t j = 0; j <= last; ++j) total += size_of(j);
  std::vector<std::size_t> starts;
  if (total <= limit) return starts;

  std::size_t current = base + size_of(0);
  std::size_t blocks = 0;
  for (std::size_t j = 1; j <= last; ++j) {
    if (blocks > 0 && current + size_of(j) > limit) {
      starts.push_back(units_[j].first_line);
      current = base;
      blocks = 0;
    }
    current += size_of(j);
    ++blocks;
  }
  return starts;
}

}  // namespace orvane
