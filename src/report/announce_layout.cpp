#include "report/announce_layout.h"

#include <algorithm>

#include "ftn/echomail_lines.h"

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
    return;
  }
  // The trailer is the last tearline, when nothing but an origin line
  // follows it.
  if (StartsWith(line, kTearlineStart)) {
    // Replaces an earlier tearline, such as one in a footer, and its origin.
    trailer_.assign(1, std::string(line));
    trailer_start_ = number;
    trailer_size_ = BodyLineSize(line);
  } else if (trailer_.size() == 1 && StartsWith(line, kOriginStart)) {
    trailer_.emplace_back(line);
    trailer_size_ += BodyLineSize(line);
  } else if (!trailer_.empty()) {
    trailer_.clear();
    trailer_size_ = 0;
  }
}

PartPlanner::PartPlanner(const AnnounceLayout& layout, std::size_t overhead, std::size_t limit)
    : body_start_(layout.body_start()),
      trailer_start_(layout.trailer_start()),
      base_(overhead + layout.trailer_size()),
      limit_(limit),
      current_(base_) {}

void PartPlanner::Add(std::string_view line) {
  const std::size_t number = number_++;
  // The trailer is in every message's base already.
  if (number < body_start_ || number >= trailer_start_) return;
  // A label without an empty line before it does not open a block.
  if (previous_empty_ && StartsWith(line, kBlockLabel)) {
    // The block began with the empty line just counted to the unit before.
    const std::size_t empty_line = BodyLineSize("");
    unit_size_ -= empty_line;
    CloseUnit();
    unit_first_ = number - 1;
    unit_size_ = empty_line;
    unit_is_block_ = true;
  }
  unit_size_ += BodyLineSize(line);
  previous_empty_ = line.empty();
}

void PartPlanner::CloseUnit() {
  // With blocks_ at 0 there is no cut, so the text before the first block stays with that block,
  // and an oversized block stays whole.
  if (unit_is_block_ && blocks_ > 0 && current_ + unit_size_ > limit_) {
    starts_.push_back(unit_first_);
    current_ = base_;
    blocks_ = 0;
  }
  current_ += unit_size_;
  if (unit_is_block_) ++blocks_;
  unit_size_ = 0;
}

std::vector<std::size_t> PartPlanner::Finish() {
  // No further label follows to close the last unit.
  CloseUnit();
  return std::move(starts_);
}

}  // namespace orvane
