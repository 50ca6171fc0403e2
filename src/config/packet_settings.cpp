#include "config/packet_settings.h"

#include <optional>
#include <string_view>

#include "config/path_setting.h"
#include "util/files.h"
#include "util/text.h"

namespace orvane {

namespace {

// The value of the keyword, or `fallback` when the configuration lacks it.
std::string ValueOr(const KeywordList& list, std::string_view keyword, std::string_view fallback,
                    std::size_t capacity = kTextCapacity) {
  const std::string& value = list.GetValue(keyword);
  return CutCopy(IsAbsent(value) ? fallback : std::string_view(value), capacity);
}

// The reason when `value` of `keyword` is no node address.
std::string NoAddress(std::string_view keyword, const std::string& value) {
  if (value.empty()) return std::string(keyword) + " names no node address";
  return std::string(keyword) + " " + value + " is no node address";
}

// The checks of a configuration that writes packets, which also read the
// two addresses; "" when it passes.
std::string Check(PacketSettings* s, const ConfigPlaces& places = {}) {
  if (s->announcearea.empty()) {
    return "pktdir needs the echo tag to post in (announcearea TAG)" +
           PlaceSuffix(places.Of("pktdir"));
  }
  if (s->pktpassword.size() > kMaxPacketPassword) {
    return "pktpassword is longer than 8 characters" + PlaceSuffix(places.Of("pktpassword"));
  }
  std::optional<FtnAddress> origin = ParseFtnAddress(s->address);
  if (!origin) return NoAddress("address", s->address) + PlaceSuffix(places.Of("address"));
  std::optional<FtnAddress> destination = ParseFtnAddress(s->pktto);
  if (!destination) return NoAddress("pktto", s->pktto) + PlaceSuffix(places.Of("pktto"));
  s->origin = *origin;
  s->destination = *destination;
  return "";
}

}  // namespace

std::string ReadPacketSettings(const KeywordList& list, bool announce, const std::string& address,
                               PacketSettings* out, const ConfigPlaces& places) {
  PacketSettings s;
  // Like every announcement setting, meaningless without an announcement.
  if (!announce) {
    *out = s;
    return "";
  }
  // A directory is taken whole: cut, it would name another one.
  s.pktdir = ValueOr(list, "pktdir", "", std::string::npos);
  s.announcearea = StripQuotes(ValueOr(list, "announcearea", ""));
  s.announceto = StripQuotes(ValueOr(list, "announceto", s.announceto));
  s.announcefrom = StripQuotes(ValueOr(list, "announcefrom", s.announcefrom));
  s.announcesubj = StripQuotes(ValueOr(list, "announcesubj", s.announcesubj));
  s.pktto = ValueOr(list, "pktto", address);
  // Not cut: a password that does not fit is refused, never shortened.
  const std::string& password = list.GetValue("pktpassword");
  if (!IsAbsent(password)) s.pktpassword = StripQuotes(password);
  s.address = address;
  if (s.pktdir.empty()) {
    // Nothing of it is used: an address that is no address stays what it
    // was before packets existed, a text in the announcement.
    *out = s;
    return "";
  }
  AddBackslash(s.pktdir);
  std::string error = PathSettingError("pktdir", s.pktdir);
  if (!error.empty()) return error + PlaceSuffix(places.Of("pktdir"));
  error = Check(&s, places);
  if (error.empty()) *out = s;
  return error;
}

bool WritePacketSettings(const PacketSettings& s, BinaryWriter* out) {
  const std::string* const texts[] = {&s.pktdir,       &s.announcearea, &s.announceto,
                                      &s.announcefrom, &s.announcesubj, &s.pktto,
                                      &s.pktpassword,  &s.address};
  for (const std::string* text : texts) {
    if (!FitsStoredText(*text)) return false;
  }
  for (const std::string* text : texts) out->Text(*text);
  return true;
}

bool ReadPacketSettings(BinaryReader* in, PacketSettings* out) {
  PacketSettings s;
  for (std::string* text : {&s.pktdir, &s.announcearea, &s.announceto, &s.announcefrom,
                            &s.announcesubj, &s.pktto, &s.pktpassword, &s.address}) {
    if (!in->Text(text)) return false;
  }
  if (s.writes_packet() && !Check(&s).empty()) return false;
  *out = s;
  return true;
}

}  // namespace orvane
