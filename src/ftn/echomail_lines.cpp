#include "ftn/echomail_lines.h"

#include <cstdlib>

#include "util/format.h"
#include "util/text.h"

namespace orvane {

std::string AreaLine(std::string_view tag) { return "AREA:" + std::string(tag); }

std::string MsgidLine(std::string_view address, uint32_t serial) {
  return std::string(kMsgidKludge) + std::string(address) + " " + LowerHex(serial, 8);
}

std::string PidLine(std::string_view name, int major, int minor) {
  return "\x01PID: " + std::string(name) + " " + DecimalText(major) + "." + DecimalText(minor);
}

std::string TzutcLine(int utc_offset_minutes) {
  const int magnitude = std::abs(utc_offset_minutes);
  std::string line = "\x01TZUTC: ";
  if (utc_offset_minutes < 0) line += '-';
  return line + ZeroPadded(magnitude / 60, 2) + ZeroPadded(magnitude % 60, 2);
}

std::string SeenByLine(const FtnAddress& origin) { return "SEEN-BY: " + FormatFtn2d(origin); }

std::string PathLine(const FtnAddress& origin) { return "\x01PATH: " + FormatFtn2d(origin); }

std::optional<MsgidParts> ParseMsgidLine(std::string_view line) {
  if (line.substr(0, kMsgidKludge.size()) != kMsgidKludge) return std::nullopt;
  std::string_view rest = line.substr(kMsgidKludge.size());
  std::size_t space = rest.rfind(' ');
  if (space == std::string_view::npos || space == 0) return std::nullopt;
  HexResult serial = ParseHexLong(rest.substr(space + 1));
  if (serial.error) return std::nullopt;
  return MsgidParts{std::string(rest.substr(0, space)), serial.value};
}

std::string PartSubject(std::string_view subject, int part, int parts, std::size_t limit) {
  if (parts <= 1) return CutCopy(subject, limit);
  std::string number = " (" + DecimalText(part) + "/" + DecimalText(parts) + ")";
  if (number.size() >= limit) return CutCopy(number, limit);
  return CutCopy(subject, limit - number.size()) + number;
}

}  // namespace orvane
