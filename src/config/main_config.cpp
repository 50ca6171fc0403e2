#include "config/main_config.h"

#include <string_view>
#include <utility>

#include "config/config_reader.h"
#include "config/hub_settings.h"
#include "config/keyword_list.h"
#include "config/packet_settings.h"
#include "config/path_setting.h"
#include "config/settings_binary.h"
#include "util/binary_io.h"
#include "util/files.h"
#include "util/format.h"
#include "util/text.h"

namespace orvane {

namespace {

constexpr int16_t kDefaultLogBufSize = 2000;
constexpr std::string_view kDefaultPrefixToLog = ">@%#&$!-+=*:";

struct MainConfigPaths {
  std::string text;    // the .CFG
  std::string binary;  // the .BIN
  std::string log;     // default of logname
};

// Whole: a station in a deep directory reads its own files.
MainConfigPaths PathsOf(std::string_view program_base) {
  std::string base(program_base);
  return {base + ".CFG", base + ".BIN", base + ".LOG"};
}

// A keyword that is missing reads as empty, like one given without a value.
std::string ValueOf(const KeywordList& list, std::string_view keyword, std::size_t capacity) {
  const std::string& value = list.GetValue(keyword);
  if (IsAbsent(value)) return {};
  return CutCopy(value, capacity);
}

// A path is taken whole; one longer than the host takes is refused at start
// (CheckPathSettings), never cut into another path.
std::string PathOf(const KeywordList& list, std::string_view keyword) {
  return ValueOf(list, keyword, std::string::npos);
}

bool SwitchOf(const KeywordList& list, std::string_view keyword) {
  return IsTrue(list.GetValue(keyword));
}

std::string TempDirOf(Host& host, const std::string& value) {
  std::string expanded = ExpandPath(host, value);
  // A path the host cannot map (an unknown drive) stays as written, so that
  // it fails where it is used instead of naming some other directory.
  if (expanded.empty()) expanded = value;
  AddBackslash(expanded);
  return expanded;
}

CutGraph CutGraphOf(std::string value) {
  UpCaseInPlace(value);
  CutGraph flags;
  flags.desc = value.find("DESC") != std::string::npos;
  flags.diz = value.find("DIZ") != std::string::npos;
  flags.spc = value.find("SPC") != std::string::npos;
  flags.notxt = value.find("NOTXT") != std::string::npos;
  return flags;
}

// "link <address> [password]" lines, in file order.
std::vector<Link> LinksOf(const KeywordList& list) {
  std::vector<Link> links;
  int count = list.CountOf("link");
  for (int n = 1; n <= count; ++n) {
    const std::string& value = list.GetNthValue("link", n);
    if (IsAbsent(value)) continue;
    Link link;
    link.address = ExtractWord(1, value, Blanks());
    link.password = ExtractWord(2, value, Blanks());
    if (!link.address.empty()) links.push_back(std::move(link));
  }
  return links;
}

Settings SettingsOf(Host& host, KeywordList& list, const MainConfigPaths& paths) {
  list.SetDefault("inbound", "inbound");
  list.SetDefault("filebase", "filebase");
  list.SetDefault("logname", paths.log);
  list.SetDefault("logbufsize", "2000");
  list.SetDefault("msgtxtfile", "announce.txt");
  list.SetDefault("headerfile", "");
  list.SetDefault("footerfile", "");
  list.SetDefault("origin", "No Origin");
  list.SetDefault("address", "2:2/2.2");
  list.SetDefault("prefixtolog", kDefaultPrefixToLog);
  list.SetDefault("tempdir", host.GetEnv("TEMP"));
  list.SetDefault("cutgraph", "");
  list.SetDefault("longdescstr", Spaces(13));

  Settings s;
  s.inbound = PathOf(list, "inbound");
  s.filebase = PathOf(list, "filebase");
  s.badfiles = PathOf(list, "badfiles");
  s.logname = PathOf(list, "logname");
  s.logbufsize = ParseInteger(list.GetValue("logbufsize")).value_or(kDefaultLogBufSize);
  s.announce = SwitchOf(list, "announce");
  // The announcement settings mean nothing without an announcement.
  if (s.announce) {
    s.addmsgid = SwitchOf(list, "addmsgid");
    s.msgtxtfile = PathOf(list, "msgtxtfile");
    s.headerfile = PathOf(list, "headerfile");
    s.footerfile = PathOf(list, "footerfile");
    s.origin = StripQuotes(ValueOf(list, "origin", kTextCapacity));
    s.address = ValueOf(list, "address", kTextCapacity);
  }
  s.prefixtolog = StripQuotes(ValueOf(list, "prefixtolog", kTextCapacity));
  s.checkcrc = SwitchOf(list, "checkcrc");
  s.replaces = SwitchOf(list, "replaces");
  s.extractdiz = SwitchOf(list, "extractdiz");
  s.tempdir = TempDirOf(host, PathOf(list, "tempdir"));
  s.cutgraph = CutGraphOf(ValueOf(list, "cutgraph", kTextCapacity));
  s.longdescstr = StripQuotes(ValueOf(list, "longdescstr", kTextCapacity));

  int count = list.CountOf("cutlines");
  for (int n = 1; n <= count; ++n) {
    const std::string& value = list.GetNthValue("cutlines", n);
    if (IsAbsent(value) || value.empty()) continue;
    std::string text = StripQuotes(value);
    if (!text.empty()) s.cutlines.insert(std::move(text));
  }

  s.links = LinksOf(list);

  // An empty inbound or filebase stays empty, to be refused at start: with
  // its separator it would be the root.
  if (!s.inbound.empty()) AddBackslash(s.inbound);
  if (!s.filebase.empty()) AddBackslash(s.filebase);
  if (!s.badfiles.empty()) AddBackslash(s.badfiles);
  UpCaseInPlace(s.inbound);
  UpCaseInPlace(s.filebase);
  return s;
}

// Ends the run when a setting would make the program work in the root by
// accident, or names a path the host cannot take.
void CheckPathSettings(Console& console, const Settings& s) {
  if (s.inbound.empty()) FatalError(console, "Setting inbound is empty");
  if (s.filebase.empty()) FatalError(console, "Setting filebase is empty");
  const std::pair<const char*, const std::string*> paths[] = {
      {"inbound", &s.inbound},       {"filebase", &s.filebase},     {"badfiles", &s.badfiles},
      {"logname", &s.logname},       {"msgtxtfile", &s.msgtxtfile}, {"headerfile", &s.headerfile},
      {"footerfile", &s.footerfile}, {"tempdir", &s.tempdir},       {"outbound", &s.hub.outbound},
      {"hatch", &s.hub.hatch}};
  for (auto [keyword, value] : paths) {
    std::string error = PathSettingError(keyword, *value);
    if (!error.empty()) FatalError(console, error);
  }
}

// The announcement packet's settings, which need `announce` and `address`;
// a refused one ends the run like a path that does not fit.
void ReadPacketPart(Console& console, const KeywordList& list, Settings* s) {
  std::string error = ReadPacketSettings(list, s->announce, s->address, &s->packet);
  if (!error.empty()) FatalError(console, error);
}

// The hatch directory's TICs are filed without a sender check: it must not
// be where remote senders put theirs.
void CheckHatchSetting(Host& host, Console& console, const Settings& s) {
  if (s.hub.hatch.empty()) return;
  if (ExpandPath(host, s.hub.hatch) == ExpandPath(host, s.inbound)) {
    FatalError(console, "Setting hatch names the inbound");
  }
}

// The hub's settings, read before any default is set into the list: a hub
// without an address of its own must be seen without one. Ends the run when
// they are refused.
HubSettings HubSettingsOf(Console& console, const KeywordList& list) {
  HubSettings hub;
  std::string error = ReadHubSettings(list, LinksOf(list), &hub);
  if (!error.empty()) FatalError(console, error);
  return hub;
}

// The filefix robot's settings, which need the hub's address and outbound;
// read like the hub's, before any default is set into the list.
FilefixSettings FilefixSettingsOf(Console& console, const KeywordList& list,
                                  const HubSettings& hub) {
  FilefixSettings filefix;
  std::string error = ReadFilefixSettings(list, LinksOf(list), hub, &filefix);
  if (!error.empty()) FatalError(console, error);
  return filefix;
}

bool ReadBinaryConfig(Host& host, const std::string& path, Settings* settings) {
  std::string image;
  if (!ReadFileBytes(host, path, kMaxSettingsImage, &image)) return false;
  return DecodeSettings(image, settings);
}

// The file gets the stamp the text had before it was parsed: a text changed
// while it was read then differs from the binary, and is parsed again.
bool WriteBinaryConfig(Host& host, const std::string& path, const Settings& settings,
                       const FileStamp& text_stamp) {
  std::string image;
  if (!EncodeSettings(settings, &image)) return false;
  // The links' passwords are in it: readable by the station's owner only.
  if (WriteFileBytes(host, path, image, OpenMode::kCreatePrivate) != kDosOk) return false;
  return host.SetStamp(path, text_stamp) == kDosOk;
}

// With kWhileCurrent the text is stored anew with `text_stamp`, taken before
// the text was read (see WriteBinaryConfig).
Settings ParseMainConfig(Host& host, Console& console, const MainConfigPaths& paths,
                         StoredForm stored, const FileStamp& text_stamp, bool* warned) {
  KeywordList list;
  if (!ReadConfigFile(host, list, paths.text)) {
    FatalError(console, "Can not open file " + paths.text);
  }
  HubSettings hub = HubSettingsOf(console, list);
  FilefixSettings filefix = FilefixSettingsOf(console, list, hub);
  Settings settings = SettingsOf(host, list, paths);
  settings.hub = std::move(hub);
  settings.filefix = std::move(filefix);
  // A hub names itself by its address, with an announcement or without.
  if (settings.hub.IsHub()) settings.address = ValueOf(list, "address", kTextCapacity);
  CheckPathSettings(console, settings);
  ReadPacketPart(console, list, &settings);
  CheckHatchSetting(host, console, settings);
  if (stored == StoredForm::kWhileCurrent &&
      !WriteBinaryConfig(host, paths.binary, settings, text_stamp)) {
    console.Line(kStoredFormNotSaved);
    *warned = true;
  }
  return settings;
}

}  // namespace

Settings LoadMainConfig(Host& host, Console& console, std::string_view program_base,
                        StoredForm stored, bool* warned) {
  MainConfigPaths paths = PathsOf(program_base);
  FileStamp text_stamp;
  if (stored == StoredForm::kWhileCurrent) {
    text_stamp = FileTimeOf(host, paths.text);
    FileStamp binary_stamp = FileTimeOf(host, paths.binary);
    // Without the text file there is nothing the binary could be current
    // with, even when both stamps read as zero.
    Settings settings;
    if (!text_stamp.IsZero() && text_stamp == binary_stamp &&
        ReadBinaryConfig(host, paths.binary, &settings)) {
      return settings;
    }
  }
  return ParseMainConfig(host, console, paths, stored, text_stamp, warned);
}

}  // namespace orvane
