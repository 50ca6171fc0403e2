#include "hub/hatch_tic.h"

#include "tic/tic_fields.h"
#include "util/crc32.h"
#include "util/files.h"
#include "util/format.h"
#include "util/text.h"

namespace orvane {

namespace {

bool IsCompletedKeyword(std::string_view keyword) {
  return keyword == "ORIGIN" || keyword == "FROM" || keyword == "SIZE" || keyword == "CRC";
}

HatchResult Refused(HatchOutcome outcome, std::string error) {
  HatchResult result;
  result.outcome = outcome;
  result.error = std::move(error);
  return result;
}

}  // namespace

HatchResult CompleteHatch(Host& host, const KeywordList& sysop, std::string_view hatch_dir,
                          const FtnAddress& address, std::string_view moved_file) {
  std::string dir(hatch_dir);
  AddBackslash(dir);
  if (TicAreaTag(sysop).empty()) return Refused(HatchOutcome::kNoArea, "No area...");

  const std::string file_name = TicFileName(sysop);
  if (file_name.empty()) return Refused(HatchOutcome::kBadFileName, "No file name...");
  if (NamesNoInboundFile(file_name)) {
    return Refused(HatchOutcome::kBadFileName, "File name can not be filed: " + file_name);
  }
  const std::string file_path = moved_file.empty() ? dir + file_name : std::string(moved_file);
  if (!FileExists(host, file_path)) return Refused(HatchOutcome::kFileMissing, "File not found...");
  CrcResult crc = FileCrc32(host, file_path);
  if (!crc.ok) return Refused(HatchOutcome::kFileMissing, "File not found...");

  HatchResult result;
  result.outcome = HatchOutcome::kReady;
  result.file_name = file_name;
  result.file_path = file_path;
  result.size = crc.size;
  result.crc = crc.value;
  for (const KeywordEntry& entry : sysop.entries()) {
    if (!IsCompletedKeyword(entry.keyword)) result.tic.AddLine(entry.keyword, entry.value);
  }
  const std::string own = FormatFtn4d(address);
  result.tic.AddLine("ORIGIN", own);
  result.tic.AddLine("FROM", own);
  result.tic.AddLine("SIZE", DecimalText(crc.size));
  result.tic.AddLine("CRC", HexLong(crc.value));
  return result;
}

std::string HatchJournalPath(std::string_view program_dir, std::string_view program_name) {
  return std::string(program_dir) + std::string(program_name) + ".HJN";
}

}  // namespace orvane
