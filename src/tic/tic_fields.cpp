#include "tic/tic_fields.h"

#include "util/files.h"
#include "util/text.h"

namespace orvane {

namespace {

std::string ValueOrEmpty(const KeywordList& tic, std::string_view keyword) {
  const std::string& value = tic.GetValue(keyword);
  return IsAbsent(value) ? std::string() : value;
}

std::string UpperCut(std::string value, std::size_t width) {
  CutTo(value, width);
  UpCaseInPlace(value);
  return value;
}

}  // namespace

std::string TicAreaTag(const KeywordList& tic) { return UpperCut(ValueOrEmpty(tic, "AREA"), 50); }

std::string TicSender(const KeywordList& tic) {
  std::string sender = ValueOrEmpty(tic, "ORIGIN") + " via " + ValueOrEmpty(tic, "FROM");
  CutTo(sender, 60);
  return sender;
}

std::string TicFileName(const KeywordList& tic) { return UpperCut(ValueOrEmpty(tic, "FILE"), 12); }

std::string TicReplaces(const KeywordList& tic) {
  return UpperCut(ValueOrEmpty(tic, "REPLACES"), 12);
}

std::string TicCrcText(const KeywordList& tic) { return UpperCut(ValueOrEmpty(tic, "CRC"), 255); }

bool NamesNoInboundFile(std::string_view file_name) {
  if (HasDirectoryPart(file_name)) return true;
  std::string upper = UpCaseCopy(file_name);
  if (upper == "FILES.BBS" || upper == "FILES.BAK" || upper == "FILES.IDX" ||
      upper == "FILES.DAT") {
    return true;
  }
  // The extension as the inbound search splits it, at the last period.
  std::size_t period = upper.rfind('.');
  std::string_view extension =
      period == std::string::npos ? std::string_view() : std::string_view(upper).substr(period + 1);
  return extension == "TIC" || extension == "TI$";
}

}  // namespace orvane
