#include "util/binary_io.h"

#include <algorithm>

#include "util/files.h"
#include "util/runtime_error.h"
#include "util/temp_file.h"

namespace orvane {

namespace {
// Memory grows by at most this much for each read, so a large max_size costs nothing for a small
// file.
constexpr std::size_t kReadChunk = 64 * 1024;
// The largest length that one length byte can hold.
constexpr std::size_t kMaxTextLength = 255;
}  // namespace

void BinaryWriter::U8(uint8_t value) { data_.push_back(static_cast<char>(value)); }

void BinaryWriter::U16(uint16_t value) {
  U8(static_cast<uint8_t>(value & 0xFF));
  U8(static_cast<uint8_t>(value >> 8));
}

// Negative numbers go out as two's complement: -2 becomes 0xFFFE, stored as FE FF.
void BinaryWriter::I16(int16_t value) { U16(static_cast<uint16_t>(value)); }

void BinaryWriter::U32(uint32_t value) {
  U16(static_cast<uint16_t>(value & 0xFFFF));
  U16(static_cast<uint16_t>(value >> 16));
}

void BinaryWriter::I32(int32_t value) { U32(static_cast<uint32_t>(value)); }

void BinaryWriter::Bytes(std::string_view bytes) { data_.append(bytes); }

void BinaryWriter::Text(std::string_view text, std::size_t capacity) {
  // The cut comes before the length byte is written: a length of 300 would otherwise be stored as
  // 44, and the reader would lose its place.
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
  // The padding makes the field the same size for every text: "xy" with capacity 5 gives 02, x, y
  // and three zero bytes.
  data_.append(capacity - cut.size(), '\0');
}

void BinaryWriter::NulPadded(std::string_view text, std::size_t size) {
  if (size == 0) return;
  std::string_view cut = text.substr(0, text.find('\0'));
  cut = cut.substr(0, std::min(cut.size(), size - 1));
  data_.append(cut);
  data_.append(size - cut.size(), '\0');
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
  // The cast to uint8_t comes first because char may be signed: a byte of 0xFE would otherwise
  // widen to a negative number and spoil the other half.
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
    // The byte at offset i lands at bit 8 * i: 60 79 FE FF gives 0xFFFE7960, which I32 returns as
    // -100000.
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
  // Checked before the position moves, so a bad value is not consumed.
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
  // The subtraction can not wrap, since the length byte is known to be there. A length of 5 with 4
  // bytes behind it fails here.
  if (length > capacity || remaining() - 1 < length) return false;
  out->assign(data_.substr(pos_ + 1, length));
  pos_ += 1 + length;
  return true;
}

bool BinaryReader::FixedText(std::string* out, std::size_t capacity) {
  // The same limit as in the writer, so that both sides agree on the field's size when a capacity
  // above 255 is given.
  capacity = std::min(capacity, kMaxTextLength);
  if (remaining() < 1 + capacity) return false;
  std::size_t length = static_cast<uint8_t>(data_[pos_]);
  if (length > capacity) return false;
  out->assign(data_.substr(pos_ + 1, length));
  // Moves by the capacity and not by the length, to land behind the padding.
  pos_ += 1 + capacity;
  return true;
}

bool BinaryReader::NulField(std::size_t size, std::string* out) {
  if (remaining() < size) return false;
  const std::string_view field = data_.substr(pos_, size);
  const std::size_t nul = field.find('\0');
  if (nul == std::string_view::npos) return false;
  out->assign(field.substr(0, nul));
  pos_ += size;
  return true;
}

bool BinaryReader::ReadTableHead(TableHead* head) {
  // All six bytes are checked at once, so the three reads below can not fail and a short head
  // consumes nothing.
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

BytesRead ReadWholeFileBytes(Host& host, std::string_view path, std::size_t max_size,
                             std::string* out, DosError* read_error) {
  ScopedFile file(host);
  if (file.Open(path, OpenMode::kRead) != kDosOk) return BytesRead::kCannotOpen;
  std::string data;
  BytesRead outcome = BytesRead::kOk;
  for (;;) {
    // One byte more than allowed tells a file that is too long.
    std::size_t room = max_size - data.size();
    // With less than a chunk of room left, one byte beyond the limit is asked for. For 200000
    // bytes and an equal limit, full reads leave room for 3392, then for 0; the last read asks for
    // 1 byte, gets none and ends the loop. The comparison also keeps room + 1 from overflowing
    // when max_size is huge.
    std::size_t want = room < kReadChunk ? room + 1 : kReadChunk;
    std::size_t old_size = data.size();
    data.resize(old_size + want);
    std::size_t got = 0;
    DosError error = host.Read(file.get(), data.data() + old_size, want, &got);
    if (error != kDosOk) {
      if (read_error != nullptr) *read_error = error;
      outcome = BytesRead::kReadError;
      break;
    }
    // Drops the part of the buffer that the read did not fill; a short read is not the end, only a
    // read of 0 bytes is.
    data.resize(old_size + got);
    if (got == 0) break;
    if (data.size() > max_size) {
      outcome = BytesRead::kTooLarge;
      break;
    }
  }
  file.Close();
  // `out` is touched only here, so a caller keeps its old content after any failure.
  if (outcome == BytesRead::kOk) *out = std::move(data);
  return outcome;
}

bool ReadFileBytes(Host& host, std::string_view path, std::size_t max_size, std::string* out) {
  return ReadWholeFileBytes(host, path, max_size, out) == BytesRead::kOk;
}

DosError WriteFileBytes(Host& host, std::string_view path, std::string_view bytes, OpenMode mode) {
  ScopedFile file(host);
  DosError error = file.Open(path, mode);
  if (error != kDosOk) return error;
  // Empty content needs no write: the open alone has created or truncated the file.
  error = bytes.empty() ? kDosOk : host.Write(file.get(), bytes.data(), bytes.size());
  DosError closed = file.Close();
  // The file is closed even after a failed write, and the write error, being the first, is the one
  // returned.
  return error != kDosOk ? error : closed;
}

}  // namespace orvane

namespace orvane {

void WriteStoredTable(Host& host, Console& console, const std::string& path, std::string_view image,
                      const FileStamp& text_stamp) {
  ScopedFile file(host);
  if (file.Open(path, OpenMode::kCreate) != kDosOk) {
    FatalError(console, "Can not create file " + path);
  }
  DosError written = host.Write(file.get(), image.data(), image.size());
  // Closed before either error is raised, so that a failed write does not hold the file open.
  DosError closed = file.Close();
  if (written != kDosOk) RaiseRuntimeError(written);
  if (closed != kDosOk) RaiseRuntimeError(closed);
  // Must stay last: a write or close after it could change the file's time again, and a file that
  // failed above must not carry the stamp that marks it current.
  host.SetStamp(path, text_stamp);
}

}  // namespace orvane
