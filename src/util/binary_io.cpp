#include "util/binary_io.h"

#include <algorithm>

namespace orvane {

namespace {
constexpr std::size_t kReadChunk = 64 * 1024;
constexpr std::size_t kMaxTextLength = 255;
}  // namespace

void BinaryWriter::U8(uint8_t value) { data_.push_back(static_cast<char>(value)); }

void BinaryWriter::U16(uint16_t value) {
  U8(static_cast<uint8_t>(value & 0xFF));
  U8(static_cast<uint8_t>(value >> 8));
}

void BinaryWriter::I16(int16_t value) { U16(static_cast<uint16_t>(value)); }

void BinaryWriter::U32(uint32_t value) {
  U16(static_cast<uint16_t>(value & 0xFFFF));
  U16(static_cast<uint16_t>(value >> 16));
}

void BinaryWriter::I32(int32_t value) { U32(static_cast<uint32_t>(value)); }

void BinaryWriter::Bytes(std::string_view bytes) { data_.append(bytes); }

void BinaryWriter::Text(std::string_view text, std::size_t capacity) {
  capacity = std::min(capacity, kMaxTextLength);
  std::string_view cut = text.substr(0, std::min(text.size(), capacity));
  U8(static_cast<uint8_t>(cut.size()));
  data_.append(cut);
}

void BinaryWriter::FixedText(std::string_view text, std::size_t capacity) {
  capacity = std::min(capacity, kMaxTextLength);
  std::string_view cut = text.substr(0, std::min(text.size(), capacity));
  U8(static_cast<uint8_t>(cut.size()));
  data_.append(cut);
  data_.append(capacity - cut.size(), '\0');
}

void BinaryWriter::WriteTableHead(uint16_t count) {
  U16(count);
  U16(std::max<uint16_t>(count, 1));
  U16(1);
}

bool BinaryReader::U8(uint8_t* value) {
  if (remaining() < 1) return false;
  *value = static_cast<uint8_t>(data_[pos_]);
  ++pos_;
  return true;
}

bool BinaryReader::U16(uint16_t* value) {
  if (remaining() < 2) return false;
  uint16_t low = static_cast<uint8_t>(data_[pos_]);
  uint16_t high = static_cast<uint8_t>(data_[pos_ + 1]);
  *value = static_cast<uint16_t>(low | (high << 8));
  pos_ += 2;
  return true;
}

bool BinaryReader::I16(int16_t* value) {
  uint16_t raw = 0;
  if (!U16(&raw)) return false;
  *value = static_cast<int16_t>(raw);
  return true;
}

bool BinaryReader::U32(uint32_t* value) {
  if (remaining() < 4) return false;
  uint32_t result = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    result |= static_cast<uint32_t>(static_cast<uint8_t>(data_[pos_ + i])) << (8 * i);
  }
  *value = result;
  pos_ += 4;
  return true;
}

bool BinaryReader::I32(int32_t* value) {
  uint32_t raw = 0;
  if (!U32(&raw)) return false;
  *value = static_cast<int32_t>(raw);
  return true;
}

bool BinaryReader::Bool(bool* value) {
  if (remaining() < 1) return false;
  uint8_t raw = static_cast<uint8_t>(data_[pos_]);
  if (raw > 1) return false;
  *value = raw == 1;
  ++pos_;
  return true;
}

bool BinaryReader::Bytes(std::size_t count, std::string* out) {
  if (remaining() < count) return false;
  out->assign(data_.substr(pos_, count));
  pos_ += count;
  return true;
}

bool BinaryReader::Expect(std::string_view expected) {
  if (remaining() < expected.size()) return false;
  if (data_.substr(pos_, expected.size()) != expected) return false;
  pos_ += expected.size();
  return true;
}

bool BinaryReader::Skip(std::size_t count) {
  if (remaining() < count) return false;
  pos_ += count;
  return true;
}

bool BinaryReader::Text(std::string* out, std::size_t capacity) {
  if (remaining() < 1) return false;
  std::size_t length = static_cast<uint8_t>(data_[pos_]);
  if (length > capacity || remaining() - 1 < length) return false;
  out->assign(data_.substr(pos_ + 1, length));
  pos_ += 1 + length;
  return true;
}

bool BinaryReader::FixedText(std::string* out, std::size_t capacity) {
  capacity = std::min(capacity, kMaxTextLength);
  if (remaining() < 1 + capacity) return false;
  std::size_t length = static_cast<uint8_t>(data_[pos_]);
  if (length > capacity) return false;
  out->assign(data_.substr(pos_ + 1, length));
  pos_ += 1 + capacity;
  return true;
}

bool BinaryReader::ReadTableHead(TableHead* head) {
  if (remaining() < 6) return false;
  TableHead result;
  U16(&result.count);
  U16(&result.capacity);
  U16(&result.step);
  *head = result;
  return true;
}

bool BinaryReader::ReadTableTail() {
  if (remaining() < 1 || data_[pos_] != '\0') return false;
  ++pos_;
  return true;
}

bool ReadFileBytes(Host& host, std::string_view path, std::size_t max_size, std::string* out) {
  FileHandle file = kNoHandle;
  if (host.Open(path, OpenMode::kRead, &file) != kDosOk) return false;
  std::string data;
  bool ok = true;
  for (;;) {
    // One byte more than allowed tells a file that is too long.
    std::size_t room = max_size - data.size();
    std::size_t want = room < kReadChunk ? room + 1 : kReadChunk;
    std::size_t old_size = data.size();
    data.resize(old_size + want);
    std::size_t got = 0;
    if (host.Read(file, data.data() + old_size, want, &got) != kDosOk) {
      ok = false;
      break;
    }
    data.resize(old_size + got);
    if (got == 0) break;
    if (data.size() > max_size) {
      ok = false;
      break;
    }
  }
  host.Close(file);
  if (!ok) return false;
  *out = std::move(data);
  return true;
}

DosError WriteFileBytes(Host& host, std::string_view path, std::string_view bytes,
                        OpenMode mode) {
  FileHandle file = kNoHandle;
  DosError error = host.Open(path, mode, &file);
  if (error != kDosOk) return error;
  error = bytes.empty() ? kDosOk : host.Write(file, bytes.data(), bytes.size());
  DosError closed = host.Close(file);
  return error != kDosOk ? error : closed;
}

}  // namespace orvane
