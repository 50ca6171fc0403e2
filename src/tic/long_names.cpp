/*
 * Sorts names into 8.3 and long ones and applies the case, wildcard and list rules of each.
 * IsDosName makes that choice for KeptName and ReplacesMatch, while ListEntryHead goes by length
 * alone.
 */
#include "tic/long_names.h"

#include "platform/dos_case.h"
#include "platform/dos_wildcard.h"
#include "util/text.h"

namespace orvane {

namespace {

constexpr std::size_t kDosBaseLength = 8;
constexpr std::size_t kDosExtensionLength = 3;
constexpr std::size_t kListNameWidth = 13;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

bool IsDosName(std::string_view name) {
  std::size_t period = name.find('.');
  if (period == std::string_view::npos) return name.size() <= kDosBaseLength;
  if (name.find('.', period + 1) != std::string_view::npos) return false;
  // A leading period leaves an empty base, so .profile fails on its seven-character extension.
  return period <= kDosBaseLength && name.size() - period - 1 <= kDosExtensionLength;
}

std::string KeptName(std::string_view name) {
  return IsDosName(name) ? UpCaseCopy(name) : std::string(name);
}

bool ReplacesMatch(std::string_view pattern, std::string_view name) {
  if (IsDosName(pattern) && IsDosName(name)) return DosWildcardMatch(pattern, name);
  return WholeNameWildcardMatch(pattern, name);
}

std::string ListEntryHead(std::string_view name) {
  // READMEFIL is a long name by its nine characters, yet it is padded to 13 here.
  if (name.size() < kListNameWidth) return PadRight(name, kListNameWidth);
  std::string head(name);
  head.push_back(' ');
  return head;
}

bool IsLongNameEntry(std::string_view line, std::string_view name) {
  if (name.empty() || line.size() < name.size()) return false;
  if (!DosNamesEqual(line.substr(0, name.size()), name)) return false;
  // The size test comes first, so that the index stays within the line.
  return line.size() == name.size() || IsBlank(line[name.size()]);
}

std::string LeadWordKey(std::string_view line) {
  std::size_t end = 0;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  return DosFoldName(line.substr(0, end));
}

}  // namespace orvane
