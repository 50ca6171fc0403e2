#include "packers/packer_loader.h"

#include <string>

#include "config/config_reader.h"
#include "packers/packer_bin.h"
#include "util/binary_io.h"
#include "util/console.h"
#include "util/files.h"
#include "util/format.h"
#include "util/runtime_error.h"
#include "util/text.h"

namespace orvane {

namespace {

// Each of these must occur as often as NAME: a definition is the k-th line of every keyword, so
// one line too few would shift the fields of those after it.
constexpr const char* kDefinitionKeywords[] = {"IDENT", "EXTENSION", "ADD", "EXTRACT", "VIEW"};

// Magic, OS byte, table head and tail, and every record at its largest.
constexpr std::size_t kMaxBinSize =
    12 + 1 + 6 + 1 + kMaxPackerRecords * (256 + 4 + 1 + 9 + 4 + 3 * 256);

// Position (from 1) of the first `name` value equal to `wanted`, 0 for none.
int FindDefinition(const KeywordList& list, const std::string& wanted) {
  // `wanted` must already be in upper case, since only the listed names are converted here. The
  // first of several equal names wins.
  int count = list.CountOf("NAME");
  for (int i = 1; i <= count; ++i) {
    if (UpCaseCopy(list.GetNthValue("NAME", i)) == wanted) return i;
  }
  return 0;
}

// The signature offset: hexadecimal digits, a leading '-' negating them.
bool ParseIdentOffset(std::string_view text, int32_t* offset) {
  // The sign is taken off first and applied to the unsigned value: "-16" is read as 0x16 = 22 and
  // stored as -22, while "FFFFFFFF" becomes -1.
  bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  HexResult value = ParseHexLong(text);
  if (value.error) return false;
  // Eight digits fill all 32 bits; they wrap into the signed value.
  *offset = static_cast<int32_t>(negative ? 0u - value.value : value.value);
  return true;
}

bool ParseIdent(std::string_view ident, PackerRecord* record) {
  std::size_t comma = ident.find(',');
  if (comma == std::string_view::npos) return false;
  std::string offset_text = TrimCopy(ident.substr(0, comma));
  std::string byte_text = TrimCopy(ident.substr(comma + 1));
  if (!ParseIdentOffset(offset_text, &record->ident_offset)) return false;
  // The halving drops an odd last digit: "AB12CD3" has seven digits and gives three bytes.
  std::size_t length = byte_text.size() / 2;
  // A signature of no bytes could never identify an archive; it is left out
  // rather than listed as loaded.
  if (length == 0 || length > kMaxIdentLength) return false;
  HexBytesResult bytes = ParseHexBytes(byte_text);
  if (bytes.error || bytes.bytes.size() != length) return false;
  record->ident_length = static_cast<uint8_t>(length);
  for (std::size_t i = 0; i < length; ++i) {
    record->ident_bytes[i] = static_cast<uint8_t>(bytes.bytes[i]);
  }
  return true;
}

}  // namespace

void AddPackerDefinition(OsType os, PackerTable& table, const KeywordList& list,
                         std::string_view archiver) {
  std::string wanted = UpCaseCopy(std::string(archiver) + "." + OsName(os));
  int i = FindDefinition(list, wanted);
  // The record is named after the definition found, so a fallback under OS/2 is still listed as
  // XYZ.DOS.
  if (i == 0) {
    wanted = UpCaseCopy(std::string(archiver) + ".DOS");
    i = FindDefinition(list, wanted);
  }
  if (i == 0) return;

  PackerRecord record;
  record.name = CutCopy(wanted);
  record.extension = CutCopy(list.GetNthValue("EXTENSION", i), kMaxExtensionLength);
  record.add_command = CutCopy(list.GetNthValue("ADD", i));
  record.extract_command = CutCopy(list.GetNthValue("EXTRACT", i));
  record.view_command = CutCopy(list.GetNthValue("VIEW", i));
  // The signature is checked before the record is added, so a half-filled record never reaches the
  // table.
  if (!ParseIdent(list.GetNthValue("IDENT", i), &record)) return;
  table.Add(std::move(record));
}

bool ReadPackersCfg(Host& host, OsType os, PackerTable& table, std::string_view path,
                    ConfigProblems* problems) {
  KeywordList list;
  if (!ReadConfigFile(host, list, path, problems)) return false;
  int definitions = list.CountOf("NAME");
  for (const char* keyword : kDefinitionKeywords) {
    if (list.CountOf(keyword) != definitions) return false;
  }
  int exports = list.CountOf("EXPORT");
  for (int n = 1; n <= exports; ++n) {
    std::string rest = list.GetNthValue("EXPORT", n);
    if (IsAbsent(rest)) continue;
    UpCaseInPlace(rest);
    Trim(rest);
    while (!rest.empty()) {
      std::size_t comma = rest.find(',');
      std::string name = rest.substr(0, comma);
      rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
      Trim(rest);
      Trim(name);
      AddPackerDefinition(os, table, list, name);
    }
  }
  return true;
}

std::string PackersCfgPath(std::string_view program_dir) {
  return std::string(program_dir) + "PACKERS.CFG";
}

std::string PackersBinPath(std::string_view program_dir) {
  return std::string(program_dir) + "PACKERS.BIN";
}

PackerTable LoadPackers(Host& host, Console& console, std::string_view program_dir, OsType os,
                        StoredForm stored, bool* warned, std::vector<std::string>* warnings) {
  const std::string cfg_path = PackersCfgPath(program_dir);
  const std::string bin_path = PackersBinPath(program_dir);
  if (!FileExists(host, cfg_path)) FatalError(console, "Can not find file " + cfg_path);

  const bool use_binary = stored == StoredForm::kWhileCurrent;
  FileStamp cfg_stamp;
  FileStamp bin_stamp;
  if (use_binary) {
    cfg_stamp = FileTimeOf(host, cfg_path);
    bin_stamp = FileTimeOf(host, bin_path);
  }
  PackerTable packers;
  if (use_binary && cfg_stamp == bin_stamp) {
    std::string image;
    PackersBinCheck check;
    switch (ReadWholeFileBytes(host, bin_path, kMaxBinSize, &image)) {
      case BytesRead::kOk:
        check = ReadPackersBin(image, os, &packers);
        if (check.Usable()) return packers;
        break;
      // A file too large to be a table of ours is damaged, not unreadable.
      case BytesRead::kTooLarge:
        break;
      case BytesRead::kCannotOpen:
      case BytesRead::kReadError:
        FatalError(console, "Can not open file " + bin_path);
    }
    if (check.other_os) {
      console.Alert("Warning: Binary config for another OS");
      *warned = true;
    }
    if (check.Invalid()) {
      console.Alert("Warning: Invalid binary config file");
      *warned = true;
    }
    bin_stamp = FileStamp{};
  }
  packers.Clear();
  // Unreadable or inconsistent definitions leave the table empty, silently:
  // no archive is identified then. A line the reader refuses stops the run.
  ConfigProblems problems;
  ReadPackersCfg(host, os, packers, cfg_path, &problems);
  ShowProblems(console, problems, warned, warnings);
  // The stamp ties the file to this PACKERS.CFG. A text with warnings is
  // not stored, so that every run shows them, as the main configuration's.
  if (use_binary && !(cfg_stamp == bin_stamp) && problems.empty()) {
    WriteStoredTable(host, console, bin_path, PackersBinImage(packers, os), cfg_stamp);
  }
  return packers;
}

void ListPackers(Console& console, const PackerTable& packers) {
  for (const PackerRecord& record : packers.records()) console.Line(record.name);
}

}  // namespace orvane
