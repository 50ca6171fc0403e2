/*
 * Turns the packer table into one byte image and back. PackersBinImage and ReadRecord go through
 * the fields in the same order, so a change to one needs the same change in the other. Reading
 * stops at the first thing that is wrong, and the flags set by then tell the caller why the image
 * was refused.
 */
#include "packers/packer_bin.h"

#include <cstdint>

#include "util/binary_io.h"

namespace orvane {

namespace {

// The explicit length counts Ctrl-Z and leaves out the literal's closing zero.
constexpr std::string_view kMagic{"Packers.Bin\x1A", 12};

// On false the record may be half filled, so the caller must drop it.
bool ReadRecord(BinaryReader& in, PackerRecord* record) {
  std::string bytes;
  if (!in.Text(&record->name) || !in.I32(&record->ident_offset) || !in.U8(&record->ident_length) ||
      !in.Bytes(kMaxIdentLength, &bytes) || !in.Text(&record->extension, kMaxExtensionLength) ||
      !in.Text(&record->add_command) || !in.Text(&record->extract_command) ||
      !in.Text(&record->view_command)) {
    return false;
  }
  if (record->ident_length > kMaxIdentLength) return false;
  for (std::size_t i = 0; i < kMaxIdentLength; ++i) {
    record->ident_bytes[i] = static_cast<uint8_t>(bytes[i]);
  }
  return true;
}

}  // namespace

std::string PackersBinImage(const PackerTable& table, OsType os) {
  BinaryWriter out;
  out.Bytes(kMagic);
  out.U8(static_cast<uint8_t>(os));
  out.WriteTableHead(static_cast<uint16_t>(table.records().size()));
  for (const PackerRecord& record : table.records()) {
    out.Text(record.name);
    out.I32(record.ident_offset);
    out.U8(record.ident_length);
    // All nine bytes are written whatever ident_length says, which keeps this field's size fixed.
    out.Bytes(std::string_view(reinterpret_cast<const char*>(record.ident_bytes.data()),
                               record.ident_bytes.size()));
    out.Text(record.extension, kMaxExtensionLength);
    out.Text(record.add_command);
    out.Text(record.extract_command);
    out.Text(record.view_command);
  }
  out.WriteTableTail();
  return out.data();
}

PackersBinCheck ReadPackersBin(std::string_view image, OsType os, PackerTable* table) {
  PackersBinCheck check;
  BinaryReader in(image);
  check.magic_ok = in.Expect(kMagic);
  // A wrong magic is stepped over so that the OS byte behind it is still judged; both faults can
  // then be reported.
  if (!check.magic_ok && !in.Skip(kMagic.size())) return check;
  uint8_t stored_os = 0;
  if (!in.U8(&stored_os)) return check;
  check.other_os = stored_os != static_cast<uint8_t>(os);
  if (!check.magic_ok || check.other_os) return check;

  TableHead head;
  if (!in.ReadTableHead(&head) || head.count > kMaxPackerRecords) return check;
  PackerTable loaded;
  for (uint16_t i = 0; i < head.count; ++i) {
    PackerRecord record;
    if (!ReadRecord(in, &record)) return check;
    loaded.Add(std::move(record));
  }
  if (!in.ReadTableTail() || !in.AtEnd()) return check;
  check.table_ok = true;
  *table = std::move(loaded);
  return check;
}

}  // namespace orvane
