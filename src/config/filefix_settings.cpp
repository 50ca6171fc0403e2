#include "config/filefix_settings.h"

#include <cstdint>
#include <optional>

#include "config/path_setting.h"
#include "util/files.h"
#include "util/text.h"

namespace orvane {

namespace {

constexpr std::size_t kMaxNameLength = 35;

std::string PathValue(const KeywordList& list, std::string_view keyword) {
  const std::string& value = list.GetValue(keyword);
  if (IsAbsent(value)) return {};
  return StripQuotes(TrimCopy(value));
}

// Every word of every line of `keyword`, in order.
std::vector<std::string> WordsOf(const KeywordList& list, std::string_view keyword) {
  std::vector<std::string> words;
  const int count = list.CountOf(keyword);
  for (int n = 1; n <= count; ++n) {
    const std::string& value = list.GetNthValue(keyword, n);
    if (IsAbsent(value)) continue;
    for (std::size_t w = 1;; ++w) {
      std::string word = ExtractWord(w, value, Blanks());
      if (word.empty()) break;
      words.push_back(std::move(word));
    }
  }
  return words;
}

std::string ReadPassword(std::string_view value, const std::vector<Link>& links,
                         std::vector<FilefixPassword>* passwords) {
  const std::string word = ExtractWord(1, value, Blanks());
  if (word.empty()) return "filefixpw without a node address";
  std::optional<FtnAddress> address = ParseFtnAddress(word);
  if (!address) return "filefixpw " + word + " is no node address";
  if (LinkOf(links, *address) == nullptr) return "filefixpw " + word + " is not a link";
  std::string password = ExtractWord(2, value, Blanks());
  if (password.empty()) return "filefixpw " + word + " names no password";
  passwords->push_back({*address, std::move(password)});
  return {};
}

bool ReadTexts(BinaryReader* in, std::vector<std::string>* texts) {
  TableHead head;
  if (!in->ReadTableHead(&head) || head.capacity < head.count) return false;
  for (uint16_t i = 0; i < head.count; ++i) {
    std::string text;
    if (!in->Text(&text) || text.empty()) return false;
    texts->push_back(std::move(text));
  }
  return in->ReadTableTail();
}

void WriteTexts(const std::vector<std::string>& texts, BinaryWriter* out) {
  out->WriteTableHead(static_cast<uint16_t>(texts.size()));
  for (const std::string& text : texts) out->Text(text);
  out->WriteTableTail();
}

}  // namespace

std::string ReadFilefixSettings(const KeywordList& list, const std::vector<Link>& links,
                                const HubSettings& hub, FilefixSettings* out,
                                const ConfigPlaces& places) {
  FilefixSettings filefix;
  filefix.netmaildir = PathValue(list, "netmaildir");
  if (filefix.netmaildir.empty()) {
    *out = FilefixSettings{};
    return {};
  }
  AddBackslash(filefix.netmaildir);
  filefix.filefixhelp = PathValue(list, "filefixhelp");
  for (auto [keyword, value] :
       {std::pair<const char*, const std::string*>{"netmaildir", &filefix.netmaildir},
        {"filefixhelp", &filefix.filefixhelp}}) {
    std::string error = PathSettingError(keyword, *value);
    if (!error.empty()) return error + PlaceSuffix(places.Of(keyword));
  }
  if (hub.address.zone == 0) {
    const std::string& value = list.GetValue("address");
    if (IsAbsent(value) || TrimCopy(value).empty()) {
      return "netmaildir needs this station's address (address ZONE:NET/NODE)" +
             PlaceSuffix(places.Of("netmaildir"));
    }
    return "address " + value + " is no node address" + PlaceSuffix(places.Of("address"));
  }
  if (hub.outbound.empty()) {
    return "netmaildir needs the mailer's outbound (outbound DIR)" +
           PlaceSuffix(places.Of("netmaildir"));
  }

  std::vector<std::string> names = WordsOf(list, "filefixname");
  if (!names.empty()) {
    for (std::string& name : names) CutTo(name, kMaxNameLength);
    filefix.names = std::move(names);
  }
  const int count = list.CountOf("filefixpw");
  for (int n = 1; n <= count; ++n) {
    const std::string& value = list.GetNthValue("filefixpw", n);
    if (IsAbsent(value)) continue;
    std::string error = ReadPassword(value, links, &filefix.passwords);
    if (!error.empty()) return error + PlaceSuffix(places.Of("filefixpw", n));
  }
  for (std::string& pattern : WordsOf(list, "filefixdeny")) {
    UpCaseInPlace(pattern);
    filefix.deny.push_back(std::move(pattern));
  }
  *out = std::move(filefix);
  return {};
}

bool WriteFilefixSettings(const FilefixSettings& s, BinaryWriter* out) {
  if (!FitsStoredText(s.netmaildir) || !FitsStoredText(s.filefixhelp)) return false;
  if (!FitsStoredTable(s.names.size()) || !FitsStoredTable(s.passwords.size()) ||
      !FitsStoredTable(s.deny.size())) {
    return false;
  }
  for (const std::vector<std::string>* texts : {&s.names, &s.deny}) {
    for (const std::string& text : *texts) {
      if (!FitsStoredText(text)) return false;
    }
  }
  for (const FilefixPassword& entry : s.passwords) {
    if (!FitsStoredText(entry.address.domain) || !FitsStoredText(entry.password)) return false;
  }
  out->Text(s.netmaildir);
  out->Text(s.filefixhelp);
  WriteTexts(s.names, out);
  WriteTexts(s.deny, out);
  out->WriteTableHead(static_cast<uint16_t>(s.passwords.size()));
  for (const FilefixPassword& entry : s.passwords) {
    WriteStoredAddress(entry.address, out);
    out->Text(entry.password);
  }
  out->WriteTableTail();
  return true;
}

bool ReadFilefixSettings(BinaryReader* in, FilefixSettings* out) {
  FilefixSettings s;
  s.names.clear();
  if (!in->Text(&s.netmaildir) || !in->Text(&s.filefixhelp) || !ReadTexts(in, &s.names) ||
      !ReadTexts(in, &s.deny)) {
    return false;
  }
  TableHead head;
  if (!in->ReadTableHead(&head) || head.capacity < head.count) return false;
  for (uint16_t i = 0; i < head.count; ++i) {
    FilefixPassword entry;
    if (!ReadStoredAddress(in, &entry.address) || !in->Text(&entry.password) ||
        entry.password.empty()) {
      return false;
    }
    s.passwords.push_back(std::move(entry));
  }
  if (!in->ReadTableTail()) return false;
  // The text form always gives names: those of filefixname, or the default.
  if (s.names.empty()) return false;
  *out = std::move(s);
  return true;
}

}  // namespace orvane
