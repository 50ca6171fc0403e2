#include "support/netmail_request.h"

#include <cstdio>
#include <cstdlib>

namespace orvane::testing {

namespace {

struct Parts {
  unsigned zone = 0, net = 0, node = 0, point = 0;
};

Parts PartsOf(const std::string& address) {
  Parts parts;
  std::sscanf(address.c_str(), "%u:%u/%u.%u", &parts.zone, &parts.net, &parts.node, &parts.point);
  return parts;
}

void Field(std::string& out, const std::string& text, std::size_t size) {
  std::string field = text.substr(0, size - 1);
  field.resize(size, '\0');
  out += field;
}

void Word(std::string& out, unsigned value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

std::string ZoneNetNode(const Parts& p) {
  return std::to_string(p.zone) + ":" + std::to_string(p.net) + "/" + std::to_string(p.node);
}

}  // namespace

std::string RequestBytes(const NetmailFields& f, std::string_view commands, uint32_t msgid_serial) {
  const Parts from = PartsOf(f.from_address);
  const Parts to = PartsOf(f.to_address);
  std::string out;
  Field(out, f.from, 36);
  Field(out, f.to, 36);
  Field(out, f.subject, 72);
  Field(out, f.date, 20);
  for (unsigned word : {0u, to.node, from.node, 0u, from.net, to.net, to.zone, from.zone, to.point,
                        from.point, 0u, static_cast<unsigned>(f.attribute), 0u}) {
    Word(out, word);
  }
  out += "\x01INTL " + ZoneNetNode(to) + " " + ZoneNetNode(from) + "\r";
  if (from.point != 0)
    out +=
        "\x01"
        "FMPT " +
        std::to_string(from.point) + "\r";
  if (to.point != 0) out += "\x01TOPT " + std::to_string(to.point) + "\r";
  char serial[9];
  std::snprintf(serial, sizeof serial, "%08x", msgid_serial);
  out += "\x01MSGID: " + f.from_address + " " + serial + "\r";
  for (char c : commands) out.push_back(c == '\n' ? '\r' : c);
  if (!commands.empty() && commands.back() != '\n') out.push_back('\r');
  out.push_back('\0');
  return out;
}

uint16_t AttributeOf(const std::string& bytes) {
  if (bytes.size() < 188) return 0xFFFF;
  return static_cast<uint16_t>(static_cast<unsigned char>(bytes[186]) |
                               (static_cast<unsigned char>(bytes[187]) << 8));
}

}  // namespace orvane::testing
