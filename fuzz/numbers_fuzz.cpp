// The number and hexadecimal readers on any text, checked against each
// other and against the writers; and the text as a packer's ident value.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "config/keyword_list.h"
#include "fuzz_support.h"
#include "packers/packer_loader.h"
#include "packers/packer_table.h"
#include "util/format.h"

namespace {

using orvane::fuzz::FuzzRun;

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// The four bytes at the start of the input (zeros past its end).
uint32_t Word(std::string_view text) {
  // Zero-filled first, so input shorter than four bytes still gives a defined word.
  unsigned char bytes[4] = {};
  std::memcpy(bytes, text.data(), std::min<std::size_t>(4, text.size()));
  // Joined low byte first whatever the host's byte order: input bytes 01 02 give 0x00000201, which
  // is 513.
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
         uint32_t{bytes[3]} << 24;
}

// Writes one word in decimal and hex through each writer and demands the same value back from the
// matching reader. Each failure therefore points at a writer and reader that disagree.
void CheckWriters(uint32_t word) {
  const int32_t value = static_cast<int32_t>(word);
  FUZZ_CHECK(orvane::ParseNumber(orvane::DecimalText(value)) == value);
  FUZZ_CHECK(orvane::ParseNumber("$" + orvane::HexLong(word)) == value);
  // Negated as unsigned because negating the lowest int32_t would overflow: 0x80000000 comes back
  // as itself, and 1 becomes -1.
  FUZZ_CHECK(orvane::ParseNumber("  -$" + orvane::HexLong(word)) ==
             static_cast<int32_t>(0u - word));
  orvane::HexResult hex = orvane::ParseHexLong(orvane::HexLong(word));
  FUZZ_CHECK(!hex.error && hex.value == word);
  const uint8_t low = static_cast<uint8_t>(word);
  hex = orvane::ParseHexByte(orvane::HexByte(low));
  FUZZ_CHECK(!hex.error && hex.value == low);
  const int16_t short_value = static_cast<int16_t>(static_cast<uint16_t>(word));
  FUZZ_CHECK(orvane::ParseInteger(orvane::DecimalText(short_value) + "  ") == short_value);
  FUZZ_CHECK(orvane::ParseInteger(orvane::HexWord(static_cast<uint16_t>(word)) + "h") ==
             short_value);
  // Eight digits go in but only the low 16 bits may come out: 0x00018000 must read as -32768.
  FUZZ_CHECK(orvane::ParseInteger("0x" + orvane::HexLong(word)) == short_value);
}

void CheckReaders(std::string_view text) {
  std::optional<int32_t> number = orvane::ParseNumber(text);
  // Text holding a dollar sign is left out of this decimal round trip.
  if (number && text.find('$') == std::string_view::npos) {
    // A decimal text read back from its value's own text.
    FUZZ_CHECK(orvane::ParseNumber(orvane::DecimalText(*number)) == number);
  }
  std::optional<int16_t> integer = orvane::ParseInteger(text);
  // Whatever ParseNumber takes, ParseInteger must take too, cut to 16 bits: 70000 gives 4464. An
  // empty result compares unequal and fails.
  if (number) {
    FUZZ_CHECK(integer == static_cast<int16_t>(static_cast<uint16_t>(*number)));
  }

  // 1 to 8 significant hex digits, leading zeros aside, and nothing else.
  bool all_hex = !text.empty();
  std::size_t significant = 0;
  for (char c : text) {
    all_hex = all_hex && IsHexDigit(c);
    // Zeros count only after the first other character, so "0100" has three significant digits and
    // "000" has none, which is still accepted.
    if (significant > 0 || c != '0') ++significant;
  }
  orvane::HexResult hex = orvane::ParseHexLong(text);
  FUZZ_CHECK(hex.error == !(all_hex && significant <= 8));
  if (!hex.error) {
    FUZZ_CHECK(orvane::ParseHexLong(orvane::HexLong(hex.value)).value == hex.value);
  }
  orvane::HexResult byte = orvane::ParseHexByte(text);
  // Compared on failure as well, so both readers must agree on the value they leave behind an
  // error.
  FUZZ_CHECK(byte.error == hex.error && byte.value == (hex.value & 0xFF));

  orvane::HexBytesResult bytes = orvane::ParseHexBytes(text);
  FUZZ_CHECK(bytes.converted_any == (text.size() >= 2));
  FUZZ_CHECK(bytes.bytes.size() <= text.size() / 2);
  // An odd last digit is dropped without an error: "ABC" gives one byte.
  if (bytes.converted_any && !bytes.error) FUZZ_CHECK(bytes.bytes.size() == text.size() / 2);
  for (std::size_t i = 0; i < bytes.bytes.size(); ++i) {
    // The size check above keeps 2 * i inside the text, so substr cannot throw.
    orvane::HexResult pair = orvane::ParseHexByte(text.substr(2 * i, 2));
    const bool last = i + 1 == bytes.bytes.size();
    // Conversion stops at the first bad pair, which is stored as a zero byte: "41ZZ42" gives 41,
    // 00 and the error.
    FUZZ_CHECK(pair.error == (last && bytes.error));
    FUZZ_CHECK(static_cast<uint8_t>(bytes.bytes[i]) == (pair.error ? 0 : pair.value));
  }
}

// The text as the ident of a packer definition: what is taken is sound.
void CheckIdent(FuzzRun& fuzz, std::string_view text) {
  orvane::KeywordList list;
  list.AddLine("NAME", "ARC.DOS");
  list.AddLine("IDENT", text);
  list.AddLine("EXTENSION", "ARC");
  list.AddLine("ADD", "add %a %f");
  list.AddLine("EXTRACT", "extract %a %f");
  list.AddLine("VIEW", "view %a");
  orvane::PackerTable table;
  orvane::AddPackerDefinition(orvane::OsType::kDos, table, list, "arc");
  // A refused definition leaves the table empty, which is a valid outcome for arbitrary text.
  if (table.records().empty()) return;
  FUZZ_CHECK(table.records().size() == 1);
  const orvane::PackerRecord& record = table.records()[0];
  FUZZ_CHECK(record.name == "ARC.DOS");
  FUZZ_CHECK(record.ident_length >= 1 && record.ident_length <= orvane::kMaxIdentLength);
  std::size_t comma = text.find(',');
  FUZZ_CHECK(comma != std::string_view::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // Built on the first call and shared by all later inputs in the process.
  static FuzzRun fuzz("numbers");
  const std::string_view text = orvane::fuzz::InputText(data, size);
  CheckWriters(Word(text));
  CheckReaders(text);
  CheckIdent(fuzz, text);
  fuzz.Forget();
  return 0;
}
