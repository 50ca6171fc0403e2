// PACKERS.BIN: the loaded packer table as stored for one operating system.
// The magic "Packers.Bin" and Ctrl-Z, the OS type byte, then the table:
// Count, Capacity, Step (16 bits each), the records with length-prefixed
// texts, and the AllowDuplicates byte 0. Numbers least significant byte first.
#pragma once

#include <string>
#include <string_view>

#include "packers/packer_table.h"
#include "util/os_type.h"

namespace orvane {

// What a stored image turned out to be.
struct PackersBinCheck {
  bool magic_ok = false;  // the twelve magic bytes are there
  bool other_os = false;  // the OS byte is there and names another OS
  bool table_ok = false;  // the whole table read cleanly, nothing behind it
  bool Usable() const { return magic_ok && !other_os && table_ok; }
  // A wrong magic, or a file of this OS that is cut short or damaged.
  bool Invalid() const { return !magic_ok || (!other_os && !table_ok); }
};

// The file image of `table` written under `os`.
std::string PackersBinImage(const PackerTable& table, OsType os);
// Reads an image. The table is read only behind a good magic and OS byte;
// `table` receives the records only when the whole image is usable, and is
// left untouched otherwise. A count beyond the table's limit, a signature
// longer than 9 bytes or an extension longer than 3 characters make the
// image unusable, as does any byte missing or left over.
PackersBinCheck ReadPackersBin(std::string_view image, OsType os, PackerTable* table);

}  // namespace orvane
