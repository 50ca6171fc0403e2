// Fixed binary layouts of the program's stored files (the binary forms of the
// configuration files). A BinaryWriter builds the whole image in memory; a
// BinaryReader walks an image read into memory and checks every length
// against what remains, so that a file cut short or damaged anywhere is
// reported as unusable instead of being read past its end. Numbers are least
// significant byte first. Texts are one length byte followed by the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "platform/host.h"

namespace orvane {
class Console;
}

namespace orvane {

// The most characters a text with a length byte holds.
inline constexpr std::size_t kMaxStoredText = 255;
// A text that comes back whole from its length byte, and a table whose
// count fits its 16-bit head: what does not fit is not stored, since a cut
// value read back would be another setting.
inline bool FitsStoredText(std::string_view text) { return text.size() <= kMaxStoredText; }
inline bool FitsStoredTable(std::size_t count) {
  return count <= std::numeric_limits<uint16_t>::max();
}

class BinaryWriter {
 public:
  void U8(uint8_t value);
  void U16(uint16_t value);
  void I16(int16_t value);
  void U32(uint32_t value);
  void I32(int32_t value);
  void Bool(bool value) { U8(value ? 1 : 0); }
  // The bytes as they are, no length.
  void Bytes(std::string_view bytes);
  // A length byte and the text, cut to `capacity` (at most 255) first.
  void Text(std::string_view text, std::size_t capacity = 255);
  // A field of 1 + `capacity` bytes: the length byte, the text cut to
  // `capacity`, zero bytes behind it.
  void FixedText(std::string_view text, std::size_t capacity);
  // A field of `size` bytes (at least 1) holding a NUL-ended text, as
  // FidoNet's fixed headers keep names: the text up to its first NUL, cut
  // to size - 1 characters, and NUL bytes behind it.
  void NulPadded(std::string_view text, std::size_t size);
  // The head of a stored table: Count, Capacity (the larger of Count and 1)
  // and Step 1, each 16 bits.
  void WriteTableHead(uint16_t count);
  // The tail of a stored table: the AllowDuplicates byte 0.
  void WriteTableTail() { U8(0); }

  const std::string& data() const { return data_; }
  std::size_t size() const { return data_.size(); }

 private:
  std::string data_;
};

// Count, Capacity and Step as a stored table holds them. Capacity and Step
// are the writer's sizing hints; only Count says how many records follow.
struct TableHead {
  uint16_t count = 0;
  uint16_t capacity = 0;
  uint16_t step = 0;
};

// Every read returns false, and leaves its output and the position
// unchanged, when the data ends before the item does. The reader never
// looks past the end of the image it was given.
class BinaryReader {
 public:
  explicit BinaryReader(std::string_view data) : data_(data) {}

  bool U8(uint8_t* value);
  bool U16(uint16_t* value);
  bool I16(int16_t* value);
  bool U32(uint32_t* value);
  bool I32(int32_t* value);
  // One byte that must be 0 or 1; false for any other value.
  bool Bool(bool* value);
  // Exactly `count` bytes.
  bool Bytes(std::size_t count, std::string* out);
  // True when the next bytes equal `expected`; they are consumed then.
  bool Expect(std::string_view expected);
  bool Skip(std::size_t count);
  // A length byte and that many bytes; false also when the length exceeds
  // `capacity`.
  bool Text(std::string* out, std::size_t capacity = 255);
  // A field of 1 + `capacity` bytes written by FixedText; false also when its
  // length byte exceeds `capacity`. The bytes behind the length are skipped.
  bool FixedText(std::string* out, std::size_t capacity);
  // A field of `size` bytes written as NulPadded writes it: the text up to
  // its first NUL; what follows the NUL is skipped, whatever it holds (the
  // writer may have left any bytes there). False also when the field holds
  // no NUL.
  bool NulField(std::size_t size, std::string* out);
  bool ReadTableHead(TableHead* head);
  // The AllowDuplicates byte; false when it is missing or not 0.
  bool ReadTableTail();

  std::size_t remaining() const { return data_.size() - pos_; }
  bool AtEnd() const { return pos_ == data_.size(); }
  std::size_t position() const { return pos_; }

 private:
  std::string_view data_;
  std::size_t pos_ = 0;
};

// What reading a whole file came to.
enum class BytesRead { kOk, kCannotOpen, kReadError, kTooLarge };
// Reads the whole file into `out`; on anything but kOk nothing of it is
// kept. kTooLarge when it holds more than `max_size` bytes; `read_error`
// (when given) receives the code of a read that failed after opening.
BytesRead ReadWholeFileBytes(Host& host, std::string_view path, std::size_t max_size,
                             std::string* out, DosError* read_error = nullptr);
// The same, false for anything but kOk.
bool ReadFileBytes(Host& host, std::string_view path, std::size_t max_size, std::string* out);

// Creates (or truncates) the file and writes `bytes` into it. 0, or the DOS
// error of the first call that failed; a file that failed while written is
// left as far as it got. `mode` is kCreate or kCreatePrivate.
DosError WriteFileBytes(Host& host, std::string_view path, std::string_view bytes,
                        OpenMode mode = OpenMode::kCreate);

// Whether a run uses the stored (binary) form of a configuration file: only
// under its switch (/BC, /BP), and only while the stored form carries the
// text's stamp.
enum class StoredForm { kTextOnly, kWhileCurrent };

// The warning of a run that could not save a stored form (a value longer
// than its field; for the main configuration also a failed write): the next
// run parses the text again. The main configuration and AREAS.CFG give it.
inline constexpr std::string_view kStoredFormNotSaved =
    "Warning: can not save binary configuration";

// Writes the stored form of a table (AREAS.BIN, PACKERS.BIN) and gives it
// `text_stamp`, the stamp of the text it was made from, which is what marks
// it current for the next run. A file that cannot be created ends the run
// through FatalError ("Can not create file ..."); a write or close error
// raises a runtime error; a stamp that does not take only costs the next run
// a parse of the text.
void WriteStoredTable(Host& host, Console& console, const std::string& path, std::string_view image,
                      const FileStamp& text_stamp);

}  // namespace orvane
