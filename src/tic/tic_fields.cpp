#include "tic/tic_fields.h"

#include "areas/area_list_names.h"
#include "tic/long_names.h"
#include "util/files.h"
#include "util/text.h"

namespace orvane {

namespace {

std::string_view ValueOrEmpty(const KeywordList& tic, std::string_view keyword) {
  const std::string& value = tic.GetValue(keyword);
  return IsAbsent(value) ? std::string_view() : std::string_view(value);
}

std::string UpperCut(std::string_view value, std::size_t width) {
  std::string cut = CutCopy(value, width);
  UpCaseInPlace(cut);
  return cut;
}

}  // namespace

std::string TicAreaTag(const KeywordList& tic) { return UpperCut(ValueOrEmpty(tic, "AREA"), 50); }

std::string TicSender(const KeywordList& tic) {
  std::string sender(ValueOrEmpty(tic, "ORIGIN"));
  sender.append(" via ");
  sender.append(ValueOrEmpty(tic, "FROM"));
  CutTo(sender, 60);
  return sender;
}

std::string TicFileName(const KeywordList& tic) { return KeptName(ValueOrEmpty(tic, "FILE")); }

std::string TicLongName(const KeywordList& tic) {
  std::string_view name = ValueOrEmpty(tic, "LFILE");
  if (name.empty()) name = ValueOrEmpty(tic, "FULLNAME");
  return KeptName(name);
}

std::string TicReplaces(const KeywordList& tic) { return KeptName(ValueOrEmpty(tic, "REPLACES")); }

int64_t TicSize(const KeywordList& tic) {
  const std::string_view text = TrimView(ValueOrEmpty(tic, "SIZE"));
  // Up to 18 digits: any file size, and no overflow.
  if (text.empty() || text.size() > 18) return -1;
  int64_t size = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    size = size * 10 + (c - '0');
  }
  return size;
}

std::string TicCrcText(const KeywordList& tic) { return UpperCut(ValueOrEmpty(tic, "CRC"), 255); }

bool NamesNoInboundFile(std::string_view file_name) {
  if (file_name.size() > kMaxFileNameLength || HasDirectoryPart(file_name)) return true;
  std::string upper = UpCaseCopy(file_name);
  if (IsProtectedListName(upper)) return true;
  // The extension as the inbound search splits it, at the last period.
  std::size_t period = upper.rfind('.');
  // The view points into upper, which must live until the comparison. Only the last extension
  // counts: a.b.tic gives TIC.
  std::string_view extension =
      period == std::string::npos ? std::string_view() : std::string_view(upper).substr(period + 1);
  return extension == "TIC" || extension == "TI$";
}

}  // namespace orvane
