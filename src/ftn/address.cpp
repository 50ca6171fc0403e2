#include "ftn/address.h"

#include "util/text.h"

namespace orvane {

namespace {

// Reads decimal digits up to one of `stops` (or the end); advances `pos`.
std::optional<uint16_t> ReadNumber(std::string_view text, std::size_t& pos,
                                   std::string_view stops) {
  uint32_t value = 0;
  std::size_t start = pos;
  while (pos < text.size() && stops.find(text[pos]) == std::string_view::npos) {
    char c = text[pos];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint32_t>(c - '0');
    if (value > 0xFFFF) return std::nullopt;
    ++pos;
  }
  if (pos == start) return std::nullopt;
  return static_cast<uint16_t>(value);
}

}  // namespace

std::optional<FtnAddress> ParseFtnAddress(std::string_view raw) {
  const std::string text = TrimCopy(raw);
  std::string_view view(text);
  FtnAddress address;
  std::size_t at = view.find('@');
  if (at != std::string_view::npos) {
    address.domain = std::string(view.substr(at + 1));
    if (address.domain.empty() || address.domain.find_first_of(" \t@:/") != std::string::npos) {
      return std::nullopt;
    }
    view = view.substr(0, at);
  }
  std::size_t pos = 0;
  auto zone = ReadNumber(view, pos, ":");
  if (!zone || *zone == 0 || pos >= view.size() || view[pos] != ':') return std::nullopt;
  ++pos;
  auto net = ReadNumber(view, pos, "/");
  if (!net || pos >= view.size() || view[pos] != '/') return std::nullopt;
  ++pos;
  auto node = ReadNumber(view, pos, ".");
  if (!node) return std::nullopt;
  uint16_t point = 0;
  if (pos < view.size()) {
    ++pos;  // the '.'
    auto read = ReadNumber(view, pos, "");
    if (!read) return std::nullopt;
    point = *read;
  }
  address.zone = *zone;
  address.net = *net;
  address.node = *node;
  address.point = point;
  return address;
}

std::string FormatFtn4d(const FtnAddress& a) {
  std::string text =
      std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" + std::to_string(a.node);
  if (a.point != 0) {
    // Not "." + text: GCC 12 warns falsely there (-Wrestrict) at -O3.
    text.push_back('.');
    text += std::to_string(a.point);
  }
  return text;
}

std::string FormatFtn5d(const FtnAddress& a) {
  std::string text = FormatFtn4d(a);
  if (!a.domain.empty()) {
    text.push_back('@');
    text += a.domain;
  }
  return text;
}

std::string FormatFtn2d(const FtnAddress& a) {
  return std::to_string(a.net) + "/" + std::to_string(a.node);
}

bool SameNode(const FtnAddress& a, const FtnAddress& b) {
  return a.zone == b.zone && a.net == b.net && a.node == b.node && a.point == b.point;
}

bool HoldsNode(const std::vector<FtnAddress>& nodes, const FtnAddress& node) {
  for (const FtnAddress& other : nodes) {
    if (SameNode(other, node)) return true;
  }
  return false;
}

uint64_t NodeKey(const FtnAddress& a) {
  return (uint64_t{a.zone} << 48) | (uint64_t{a.net} << 32) | (uint64_t{a.node} << 16) | a.point;
}

}  // namespace orvane
