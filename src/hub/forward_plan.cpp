#include "hub/forward_plan.h"

#include <optional>

#include "hub/outgoing_tic.h"
#include "util/format.h"
#include "util/text.h"

namespace orvane {

namespace {

constexpr std::string_view kHead = "ORVANE FORWARD 1\n";

bool HoldsLineEnd(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

// Takes "KEYWORD value\n" off the front of `text`.
bool TakeLine(std::string_view* text, std::string_view keyword, std::string_view* value) {
  if (text->substr(0, keyword.size()) != keyword || text->size() <= keyword.size() ||
      (*text)[keyword.size()] != ' ') {
    return false;
  }
  const std::size_t end = text->find('\n');
  if (end == std::string_view::npos) return false;
  *value = text->substr(keyword.size() + 1, end - keyword.size() - 1);
  text->remove_prefix(end + 1);
  return true;
}

bool IsLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

std::string PlanPath(std::string_view dir, uint32_t serial, PlanStage stage) {
  return std::string(dir) + LowerHex(serial, 8) + (stage == PlanStage::kPlanned ? ".fwp" : ".fwq");
}

std::string PlanTicPath(std::string_view dir, uint32_t serial) {
  return std::string(dir) + OutgoingTicName(serial);
}

bool ParseOutgoingName(std::string_view name, OutgoingName* out) {
  if (name.size() != 12 || name[8] != '.') return false;
  uint32_t serial = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    // The host finds names case-blind; the program writes them in lower case.
    const char c = LowCaseChar(name[i]);
    if (!IsLowerHex(c)) return false;
    serial = serial * 16 + static_cast<uint32_t>(c <= '9' ? c - '0' : c - 'a' + 10);
  }
  std::string extension(name.substr(9));
  LowCaseInPlace(extension);
  OutgoingName parsed;
  parsed.serial = serial;
  if (extension == "tic") {
    parsed.kind = OutgoingName::Kind::kTic;
  } else if (extension == "fwp") {
    parsed.kind = OutgoingName::Kind::kPlanned;
  } else if (extension == "fwq") {
    parsed.kind = OutgoingName::Kind::kTicWritten;
  } else {
    return false;
  }
  *out = parsed;
  return true;
}

// ORVANE FORWARD 1
// To <address>
// File <path>
// Source <size> <crc> <path>
// Tic <length>
// the TIC's bytes
bool PlanText(const ForwardPlan& plan, std::string* text) {
  if (HoldsLineEnd(plan.file) || HoldsLineEnd(plan.source_tic) || plan.file.empty() ||
      plan.source_tic.empty()) {
    return false;
  }
  std::string out(kHead);
  out += "To " + FormatFtn4d(plan.to) + "\n";
  out += "File " + plan.file + "\n";
  out += "Source " + DecimalText(plan.source_proof.size) + " " + HexLong(plan.source_proof.crc) +
         " " + plan.source_tic + "\n";
  out += "Tic " + DecimalText(static_cast<int64_t>(plan.tic_text.size())) + "\n";
  out += plan.tic_text;
  *text = std::move(out);
  return true;
}

bool ParsePlan(std::string_view text, ForwardPlan* plan) {
  if (text.substr(0, kHead.size()) != kHead) return false;
  text.remove_prefix(kHead.size());
  ForwardPlan read;
  std::string_view to;
  std::string_view file;
  std::string_view source;
  std::string_view length_text;
  if (!TakeLine(&text, "To", &to) || !TakeLine(&text, "File", &file) ||
      !TakeLine(&text, "Source", &source) || !TakeLine(&text, "Tic", &length_text)) {
    return false;
  }
  std::optional<FtnAddress> address = ParseFtnAddress(to);
  if (!address || file.empty()) return false;
  read.to = *address;
  read.file = std::string(file);
  // "<size> <crc> <path>": the path may hold blanks.
  const std::size_t first = source.find(' ');
  const std::size_t second = first == std::string_view::npos ? first : source.find(' ', first + 1);
  if (second == std::string_view::npos || second + 1 >= source.size()) return false;
  const std::string_view crc = source.substr(first + 1, second - first - 1);
  HexResult parsed_crc = ParseHexLong(crc);
  if (!ParseSize(source.substr(0, first), &read.source_proof.size) || crc.size() != 8 ||
      parsed_crc.error) {
    return false;
  }
  read.source_proof.crc = parsed_crc.value;
  read.source_tic = std::string(source.substr(second + 1));
  int64_t length = 0;
  if (!ParseSize(length_text, &length) || static_cast<uint64_t>(length) != text.size()) {
    return false;
  }
  read.tic_text = std::string(text);
  *plan = std::move(read);
  return true;
}

}  // namespace orvane
