#include "ftn/stored_message.h"

#include "util/binary_io.h"

namespace orvane {

namespace {

constexpr std::size_t kNameField = kStoredNameLimit + 1;
constexpr std::size_t kSubjectField = kStoredSubjectLimit + 1;
constexpr std::size_t kDateField = 20;

}  // namespace

std::string EncodeStoredHeader(const StoredHeader& h) {
  BinaryWriter out;
  out.NulPadded(h.from, kNameField);
  out.NulPadded(h.to, kNameField);
  out.NulPadded(h.subject, kSubjectField);
  out.NulPadded(h.date, kDateField);
  for (uint16_t number :
       {h.times_read, h.dest_node, h.orig_node, h.cost, h.orig_net, h.dest_net, h.dest_zone,
        h.orig_zone, h.dest_point, h.orig_point, h.reply_to, h.attribute, h.next_reply}) {
    out.U16(number);
  }
  return out.data();
}

std::string EncodeStoredMessage(const StoredHeader& header, std::string_view text) {
  std::string bytes = EncodeStoredHeader(header);
  bytes.append(text.substr(0, text.find('\0')));
  bytes.push_back('\0');
  return bytes;
}

StoredRead DecodeStoredHeader(std::string_view bytes, StoredHeader* header) {
  if (bytes.size() < kStoredHeaderSize) return StoredRead::kTooShort;
  BinaryReader in(bytes.substr(0, kStoredHeaderSize));
  StoredHeader h;
  if (!in.NulField(kNameField, &h.from) || !in.NulField(kNameField, &h.to) ||
      !in.NulField(kSubjectField, &h.subject) || !in.NulField(kDateField, &h.date)) {
    return StoredRead::kMalformed;
  }
  for (uint16_t* number :
       {&h.times_read, &h.dest_node, &h.orig_node, &h.cost, &h.orig_net, &h.dest_net, &h.dest_zone,
        &h.orig_zone, &h.dest_point, &h.orig_point, &h.reply_to, &h.attribute, &h.next_reply}) {
    in.U16(number);  // the header's length was checked above
  }
  *header = std::move(h);
  return StoredRead::kOk;
}

std::string_view StoredMessageText(std::string_view bytes) {
  if (bytes.size() < kStoredHeaderSize) return {};
  const std::string_view text = bytes.substr(kStoredHeaderSize);
  return text.substr(0, text.find('\0'));
}

std::string EncodeAttribute(uint16_t attribute) {
  BinaryWriter out;
  out.U16(attribute);
  return out.data();
}

}  // namespace orvane
