#include "config/housekeeping_settings.h"

#include "platform/dos_wildcard.h"
#include "util/files.h"
#include "util/text.h"

namespace orvane {

const PurgeRule* HousekeepingSettings::PurgeRuleOf(std::string_view tag) const {
  for (const PurgeRule& rule : purge) {
    if (WholeNameWildcardMatch(rule.tags, tag)) return &rule;
  }
  return nullptr;
}

namespace {

std::string ValueOrEmpty(const KeywordList& list, std::string_view keyword) {
  const std::string& value = list.GetValue(keyword);
  return IsAbsent(value) ? std::string() : value;
}

// A whole number of days of at most nine digits, 1 or more; 0 for anything
// else.
int64_t DaysOf(std::string_view text) {
  if (text.empty() || text.size() > 9) return 0;
  int64_t days = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    days = days * 10 + (c - '0');
  }
  return days;
}

std::string ReadPurge(std::string_view value, std::vector<PurgeRule>* rules) {
  std::string tags = ExtractWord(1, value, Blanks());
  UpCaseInPlace(tags);
  if (tags.empty()) return "purge without an area tag";
  // The rest of the line after the tag is the number of days.
  const std::string days_text = TrimCopy(TrimCopy(value).substr(tags.size()));
  if (days_text.empty()) return "purge " + tags + " names no number of days";
  const int64_t days = DaysOf(days_text);
  // Zero days would delete each file the moment it is filed.
  if (days < 1) return "purge " + tags + ": " + days_text + " is no number of days (1 or more)";
  rules->push_back(PurgeRule{std::move(tags), days});
  return {};
}

}  // namespace

std::string ReadHousekeepingSettings(const KeywordList& list, HousekeepingSettings* out,
                                     const ConfigPlaces& places) {
  HousekeepingSettings settings;
  const int count = list.CountOf("purge");
  for (int n = 1; n <= count; ++n) {
    const std::string& value = list.GetNthValue("purge", n);
    if (IsAbsent(value)) continue;
    std::string error = ReadPurge(value, &settings.purge);
    if (!error.empty()) return error + PlaceSuffix(places.Of("purge", n));
  }
  settings.filelist = ValueOrEmpty(list, "filelist");
  settings.htmllist = ValueOrEmpty(list, "htmllist");
  settings.origin = StripQuotes(ValueOrEmpty(list, "origin"));
  settings.address = ValueOrEmpty(list, "address");
  *out = std::move(settings);
  return {};
}

bool WriteHousekeepingSettings(const HousekeepingSettings& settings, BinaryWriter* out) {
  if (!FitsStoredTable(settings.purge.size())) return false;
  for (const PurgeRule& rule : settings.purge) {
    if (!FitsStoredText(rule.tags)) return false;
  }
  for (const std::string* text :
       {&settings.filelist, &settings.htmllist, &settings.origin, &settings.address}) {
    if (!FitsStoredText(*text)) return false;
  }
  out->WriteTableHead(static_cast<uint16_t>(settings.purge.size()));
  for (const PurgeRule& rule : settings.purge) {
    out->Text(rule.tags);
    out->U32(static_cast<uint32_t>(rule.days));
  }
  out->WriteTableTail();
  out->Text(settings.filelist);
  out->Text(settings.htmllist);
  out->Text(settings.origin);
  out->Text(settings.address);
  return true;
}

bool ReadHousekeepingSettings(BinaryReader* in, HousekeepingSettings* out) {
  HousekeepingSettings settings;
  TableHead head;
  if (!in->ReadTableHead(&head) || head.capacity < head.count) return false;
  for (uint16_t i = 0; i < head.count; ++i) {
    PurgeRule rule;
    uint32_t days = 0;
    if (!in->Text(&rule.tags) || rule.tags.empty() || !in->U32(&days) || days < 1 ||
        days > kMaxPurgeDays) {
      return false;
    }
    rule.days = days;
    settings.purge.push_back(std::move(rule));
  }
  if (!in->ReadTableTail() || !in->Text(&settings.filelist) || !in->Text(&settings.htmllist) ||
      !in->Text(&settings.origin) || !in->Text(&settings.address)) {
    return false;
  }
  *out = std::move(settings);
  return true;
}

}  // namespace orvane
