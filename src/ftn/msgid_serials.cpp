#include "ftn/msgid_serials.h"

#include <algorithm>

#include "util/binary_io.h"
#include "util/files.h"
#include "util/format.h"
#include "util/runtime_error.h"
#include "util/temp_file.h"
#include "util/text.h"

namespace orvane {

namespace {

constexpr std::size_t kSerialDigits = 8;
// More than the record's one line: a longer file is no record of ours.
constexpr std::size_t kMaxRecordSize = 64;

}  // namespace

MsgidSerials::MsgidSerials(Host& host, std::string path)
    : host_(host), path_(std::move(path)), rewrite_path_(RewritePathBeside(path_)) {}

void MsgidSerials::RemoveLeftover() {
  if (FileExists(host_, rewrite_path_)) ForceDelete(host_, rewrite_path_);
}

uint32_t MsgidSerials::Last() {
  std::string bytes;
  DosError read_error = kDosOk;
  BytesRead read = ReadWholeFileBytes(host_, path_, kMaxRecordSize, &bytes, &read_error);
  if (read == BytesRead::kReadError) RaiseRuntimeError(read_error);
  if (read != BytesRead::kOk) return 0;
  const std::string_view line = std::string_view(bytes).substr(0, bytes.find_first_of("\r\n"));
  if (line.size() != kSerialDigits) return 0;
  HexResult serial = ParseHexLong(line);
  return serial.error ? 0 : serial.value;
}

DosError MsgidSerials::Record(uint32_t last) {
  std::string line = HexLong(last);
  LowCaseInPlace(line);
  line += "\r\n";
  // A power cut after the rename must not leave an empty record, which
  // would give serials again.
  return ReplaceWhole(host_, path_, rewrite_path_, line);
}

std::string MsgidSerialsPath(std::string_view program_dir, std::string_view program_name) {
  return std::string(program_dir) + std::string(program_name) + ".SEQ";
}

SerialPlan PlanSerials(std::optional<uint32_t> text_serial, uint32_t last_used, uint32_t now,
                       int messages) {
  SerialPlan plan;
  plan.takes_text_serial = text_serial.has_value() && *text_serial > last_used;
  const uint32_t used = plan.takes_text_serial ? *text_serial : last_used;
  // Past 2106 the serials wrap, as the seconds they follow do.
  plan.first_fresh = std::max(now, static_cast<uint32_t>(used + 1));
  const int fresh = messages - (plan.takes_text_serial ? 1 : 0);
  plan.last = fresh > 0 ? plan.first_fresh + static_cast<uint32_t>(fresh - 1) : used;
  return plan;
}

}  // namespace orvane
