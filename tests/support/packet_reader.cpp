/*
 * Decodes a packet image from front to back in one pass. A Cursor hands out fields and refuses to
 * go past the end of the data; ReadPacket takes the header, then messages until a type of 0, and
 * gives up at the first field that is cut short.
 */
#include "support/packet_reader.h"

namespace orvane::testing {

namespace {

class Cursor {
 public:
  explicit Cursor(std::string_view data) : data_(data) {}
  bool U16(uint16_t* value) {
    // pos_ never exceeds the size, so this unsigned subtraction cannot wrap. The low byte comes
    // first: bytes 02 00 give 2.
    if (data_.size() - pos_ < 2) return false;
    *value = static_cast<uint16_t>(static_cast<unsigned char>(data_[pos_]) |
                                   (static_cast<unsigned char>(data_[pos_ + 1]) << 8));
    pos_ += 2;
    return true;
  }
  bool Bytes(std::size_t count, std::string* out) {
    if (data_.size() - pos_ < count) return false;
    *out = std::string(data_.substr(pos_, count));
    pos_ += count;
    return true;
  }
  // Up to the next NUL, which is consumed.
  bool NulText(std::string* out) {
    std::size_t nul = data_.find('\0', pos_);
    if (nul == std::string_view::npos) return false;
    *out = std::string(data_.substr(pos_, nul - pos_));
    pos_ = nul + 1;
    return true;
  }
  bool AtEnd() const { return pos_ == data_.size(); }

 private:
  std::string_view data_;
  std::size_t pos_ = 0;
};

}  // namespace

bool ReadPacket(std::string_view data, Packet* out) {
  Cursor in(data);
  *out = Packet{};
  if (!in.Bytes(58, &out->header)) return false;
  for (;;) {
    uint16_t type = 0;
    if (!in.U16(&type)) return false;
    if (type == 0) {
      // Bytes after the closing 0 do not fail the read; they only leave `ended` false.
      out->ended = in.AtEnd();
      return true;
    }
    if (type != 2) return false;
    PacketMessage m;
    uint16_t cost = 0;
    std::string date;
    // The order of these calls is the order of the fields in the packet. The cost is read just to
    // step over it.
    if (!in.U16(&m.orig_node) || !in.U16(&m.dest_node) || !in.U16(&m.orig_net) ||
        !in.U16(&m.dest_net) || !in.U16(&m.attribute) || !in.U16(&cost) || !in.Bytes(20, &date) ||
        !in.NulText(&m.to) || !in.NulText(&m.from) || !in.NulText(&m.subject) ||
        !in.NulText(&m.text)) {
      return false;
    }
    // The date field always takes 20 bytes; its value stops at the first NUL, or fills the field
    // if there is none.
    m.date = date.substr(0, date.find('\0'));
    std::size_t start = 0;
    // "a\r\rb" gives "a", "" and "b"; a CR at the very end adds no empty line.
    while (start < m.text.size()) {
      std::size_t cr = m.text.find('\r', start);
      if (cr == std::string::npos) cr = m.text.size();
      m.lines.push_back(m.text.substr(start, cr - start));
      start = cr + 1;
    }
    // Added only once complete, so a message cut short never appears in the list.
    out->messages.push_back(std::move(m));
  }
}

}  // namespace orvane::testing
