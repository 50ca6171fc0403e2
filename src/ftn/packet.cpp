#include "ftn/packet.h"

#include "util/binary_io.h"
#include "util/format.h"
#include "util/product.h"
#include "util/text.h"

namespace orvane {

ProductId OwnProduct() { return {std::string(kProgramName), kVersionMajor, kVersionMinor}; }

namespace {

constexpr uint16_t kPacketType = 2;
constexpr uint16_t kMessageType = 2;
constexpr std::size_t kPasswordField = 8;
constexpr uint16_t kPointNet = 0xFFFF;

uint16_t U16Of(int value) { return static_cast<uint16_t>(value); }

// The text cut to `limit` and its NUL; a NUL inside would end the field
// early for a reader and shift every field behind it, so the text ends there.
void NulText(BinaryWriter& out, std::string_view text, std::size_t limit) {
  out.Bytes(CutCopy(text.substr(0, text.find('\0')), limit));
  out.U8(0);
}

}  // namespace

std::string EncodePacketHeader(const PacketHeader& h) {
  const bool from_point = h.origin.point != 0;
  BinaryWriter out;
  out.U16(h.origin.node);
  out.U16(h.destination.node);
  out.U16(U16Of(h.when.year));
  out.U16(U16Of(h.when.month - 1));  // 0 = January
  out.U16(U16Of(h.when.day));
  out.U16(U16Of(h.when.hour));
  out.U16(U16Of(h.when.minute));
  out.U16(U16Of(h.when.second));
  out.U16(0);  // baud
  out.U16(kPacketType);
  out.U16(from_point ? kPointNet : h.origin.net);
  out.U16(h.destination.net);
  out.U8(static_cast<uint8_t>(kUnassignedProductCode & 0xFF));
  out.U8(h.version_major);
  std::string password = CutCopy(h.password, kPasswordField);
  password.resize(kPasswordField, '\0');
  out.Bytes(password);
  out.U16(h.origin.zone);  // the zones where QMail reads them
  out.U16(h.destination.zone);
  out.U16(from_point ? h.origin.net : 0);  // auxiliary net
  out.U16(static_cast<uint16_t>((kCapabilityWord >> 8) | ((kCapabilityWord & 0xFF) << 8)));
  out.U8(static_cast<uint8_t>(kUnassignedProductCode >> 8));
  out.U8(h.version_minor);
  out.U16(kCapabilityWord);
  out.U16(h.origin.zone);
  out.U16(h.destination.zone);
  out.U16(h.origin.point);
  out.U16(h.destination.point);
  out.U32(0);  // product data
  return out.data();
}

std::string EncodeMessageHead(const MessageHead& m) {
  BinaryWriter out;
  out.U16(kMessageType);
  out.U16(m.origin.node);
  out.U16(m.destination.node);
  out.U16(m.origin.net);
  out.U16(m.destination.net);
  out.U16(0);  // attributes
  out.U16(0);  // cost
  NulText(out, FidoDateText(m.when), 19);
  NulText(out, m.to, kMaxToName);
  NulText(out, m.from, kMaxFromName);
  NulText(out, m.subject, kMaxSubject);
  return out.data();
}

std::string FidoDateText(const LocalTime& t) {
  const int month = t.month >= 1 && t.month <= 12 ? t.month - 1 : 0;
  return ZeroPadded(t.day, 2) + " " + kMonthNames[month] + " " + ZeroPadded(t.year % 100, 2) +
         "  " + ZeroPadded(t.hour, 2) + ":" + ZeroPadded(t.minute, 2) + ":" +
         ZeroPadded(t.second, 2);
}

}  // namespace orvane
