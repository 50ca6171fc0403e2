#include "hub/forward_plan.h"

#include <optional>

#include "hub/outgoing_tic.h"
#include "util/format.h"
#include "util/text.h"

namespace orvane {

namespace {

constexpr std::string_view kHead = "ORVANE FORWARD 2";
// The plans of one TIC each that earlier versions wrote.
constexpr std::string_view kHeadOfOne = "ORVANE FORWARD 1\n";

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

// Takes the word up to the next blank (or the end) off the front of `text`.
std::string_view TakeWord(std::string_view* text) {
  const std::size_t blank = text->find(' ');
  std::string_view word = text->substr(0, blank);
  text->remove_prefix(blank == std::string_view::npos ? text->size() : blank + 1);
  return word;
}

bool IsLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

std::optional<uint32_t> ParseSerial(std::string_view text) {
  if (text.size() != 8) return std::nullopt;
  uint32_t serial = 0;
  for (char c : text) {
    if (!IsLowerHex(c)) return std::nullopt;
    serial = serial * 16 + static_cast<uint32_t>(c <= '9' ? c - '0' : c - 'a' + 10);
  }
  return serial;
}

// "<size> <crc> <path>": the path may hold blanks.
bool ParseSource(std::string_view source, ForwardPlan* plan) {
  const std::string_view size = TakeWord(&source);
  const std::string_view crc = TakeWord(&source);
  HexResult parsed_crc = ParseHexLong(crc);
  if (!ParseSize(size, &plan->source_proof.size) || crc.size() != 8 || parsed_crc.error ||
      source.empty()) {
    return false;
  }
  plan->source_proof.crc = parsed_crc.value;
  plan->source_tic = std::string(source);
  return true;
}

// Takes `length` bytes of TIC text off the front of `text`.
bool TakeTic(std::string_view* text, std::string_view length_text, std::string* tic) {
  int64_t length = 0;
  if (!ParseSize(length_text, &length) || static_cast<uint64_t>(length) > text->size()) {
    return false;
  }
  *tic = std::string(text->substr(0, static_cast<std::size_t>(length)));
  text->remove_prefix(static_cast<std::size_t>(length));
  return true;
}

// The serials of a head line's rest: "<serial> <serial> ...". A plan is
// named by the highest of its serials, so that a look at the names of the
// directory tells which serials are taken.
std::vector<uint32_t> HeadSerials(std::string_view rest, uint32_t name_serial) {
  std::vector<uint32_t> serials;
  while (!rest.empty()) {
    std::optional<uint32_t> serial = ParseSerial(TakeWord(&rest));
    if (!serial || *serial > name_serial) return {};
    serials.push_back(*serial);
  }
  return serials;
}

// The first line of `text`, without its line end, when the text is a plan
// of this version.
std::optional<std::string_view> HeadRest(std::string_view text) {
  const std::size_t end = text.find('\n');
  if (end == std::string_view::npos || text.substr(0, kHead.size()) != kHead ||
      end <= kHead.size() || text[kHead.size()] != ' ') {
    return std::nullopt;
  }
  return text.substr(kHead.size() + 1, end - kHead.size() - 1);
}

// ORVANE FORWARD 1
// To <address>
// File <path>
// Source <size> <crc> <path>
// Tic <length>
// the TIC's bytes
bool ParsePlanOfOne(std::string_view text, uint32_t serial, ForwardPlan* plan) {
  text.remove_prefix(kHeadOfOne.size());
  ForwardPlan read;
  PlannedTic tic;
  tic.serial = serial;
  std::string_view to;
  std::string_view file;
  std::string_view source;
  std::string_view length;
  if (!TakeLine(&text, "To", &to) || !TakeLine(&text, "File", &file) ||
      !TakeLine(&text, "Source", &source) || !TakeLine(&text, "Tic", &length)) {
    return false;
  }
  std::optional<FtnAddress> address = ParseFtnAddress(to);
  if (!address || file.empty() || !ParseSource(source, &read) ||
      !TakeTic(&text, length, &tic.tic_text) || !text.empty()) {
    return false;
  }
  // Its area is the one its TIC names.
  std::string_view tic_text = tic.tic_text;
  std::string_view area;
  if (!TakeLine(&tic_text, "Area", &area) || area.empty() || area.back() != '\r') return false;
  area.remove_suffix(1);
  read.area = std::string(area);
  read.file = std::string(file);
  tic.to = *address;
  read.tics.push_back(std::move(tic));
  *plan = std::move(read);
  return true;
}

}  // namespace

std::string PlanPath(std::string_view dir, uint32_t serial, PlanStage stage) {
  return std::string(dir) + LowerHex(serial, 8) + (stage == PlanStage::kPlanned ? ".fwp" : ".fwq");
}

std::string PlanTicPath(std::string_view dir, uint32_t serial) {
  return std::string(dir) + OutgoingTicName(serial);
}

std::string PlanRewriteName(uint32_t serial) { return LowerHex(serial, 8) + ".fwr"; }

bool ParseOutgoingName(std::string_view name, OutgoingName* out) {
  if (name.size() != 12 || name[8] != '.') return false;
  std::string lower(name);
  // The host finds names case-blind; the program writes them in lower case.
  LowCaseInPlace(lower);
  std::optional<uint32_t> serial = ParseSerial(std::string_view(lower).substr(0, 8));
  if (!serial) return false;
  const std::string_view extension = std::string_view(lower).substr(9);
  OutgoingName parsed;
  parsed.serial = *serial;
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

// ORVANE FORWARD 2 <serial> ...
// Area <tag>
// File <path>
// Source <size> <crc> <path>
// and for each serial of the first line, in its order:
// Tic <serial> <address> <length>
// the TIC's bytes
bool PlanText(const ForwardPlan& plan, std::string* text) {
  if (plan.tics.empty() || HoldsLineEnd(plan.area) || HoldsLineEnd(plan.file) ||
      HoldsLineEnd(plan.source_tic) || plan.area.empty() || plan.file.empty() ||
      plan.source_tic.empty()) {
    return false;
  }
  std::string out(kHead);
  for (const PlannedTic& tic : plan.tics) {
    out += ' ';
    out += LowerHex(tic.serial, 8);
  }
  out += "\nArea " + plan.area + "\n";
  out += "File " + plan.file + "\n";
  out += "Source " + DecimalText(plan.source_proof.size) + " " + HexLong(plan.source_proof.crc) +
         " " + plan.source_tic + "\n";
  for (const PlannedTic& tic : plan.tics) {
    out += "Tic " + LowerHex(tic.serial, 8) + " " + FormatFtn4d(tic.to) + " " +
           DecimalText(static_cast<int64_t>(tic.tic_text.size())) + "\n";
    out += tic.tic_text;
  }
  *text = std::move(out);
  return true;
}

bool ParsePlan(std::string_view text, uint32_t name_serial, ForwardPlan* plan) {
  if (text.substr(0, kHeadOfOne.size()) == kHeadOfOne) {
    return ParsePlanOfOne(text, name_serial, plan);
  }
  std::optional<std::string_view> head = HeadRest(text);
  if (!head) return false;
  const std::vector<uint32_t> serials = HeadSerials(*head, name_serial);
  if (serials.empty()) return false;
  text.remove_prefix(kHead.size() + 1 + head->size() + 1);
  ForwardPlan read;
  std::string_view area;
  std::string_view file;
  std::string_view source;
  if (!TakeLine(&text, "Area", &area) || !TakeLine(&text, "File", &file) ||
      !TakeLine(&text, "Source", &source) || area.empty() || file.empty() ||
      !ParseSource(source, &read)) {
    return false;
  }
  read.area = std::string(area);
  read.file = std::string(file);
  for (uint32_t serial : serials) {
    std::string_view line;
    if (!TakeLine(&text, "Tic", &line)) return false;
    PlannedTic tic;
    std::optional<uint32_t> named = ParseSerial(TakeWord(&line));
    std::optional<FtnAddress> address = ParseFtnAddress(TakeWord(&line));
    if (named != serial || !address || !TakeTic(&text, line, &tic.tic_text)) return false;
    tic.serial = serial;
    tic.to = *address;
    read.tics.push_back(std::move(tic));
  }
  if (!text.empty()) return false;
  *plan = std::move(read);
  return true;
}

std::vector<uint32_t> PlanTicSerials(std::string_view text, uint32_t name_serial) {
  if (text.substr(0, kHeadOfOne.size()) == kHeadOfOne) return {name_serial};
  std::optional<std::string_view> head = HeadRest(text);
  return head ? HeadSerials(*head, name_serial) : std::vector<uint32_t>{};
}

}  // namespace orvane
