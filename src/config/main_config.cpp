#include "config/main_config.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "config/config_problem.h"
#include "config/config_reader.h"
#include "config/housekeeping_settings.h"
#include "config/hub_settings.h"
#include "config/keyword_list.h"
#include "config/packet_settings.h"
#include "config/path_setting.h"
#include "config/setting_lines.h"
#include "config/settings_binary.h"
#include "util/binary_io.h"
#include "util/files.h"
#include "util/format.h"
#include "util/runtime_error.h"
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

// Made absolute in the case it was written: the run makes it when it is
// missing, and a directory named in lower case must not appear in capitals.
std::string TempDirOf(Host& host, const std::string& value) {
  std::string expanded = host.AbsolutePath(value.empty() ? std::string_view(".") : value);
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
  // its separator it would be the root. The case stays as written: names
  // are found case-blind, and what the run makes is made as the sysop
  // spelled it.
  if (!s.inbound.empty()) AddBackslash(s.inbound);
  if (!s.filebase.empty()) AddBackslash(s.filebase);
  if (!s.badfiles.empty()) AddBackslash(s.badfiles);
  return s;
}

void Refuse(ConfigProblems& problems, std::string text, const LinePlace& place = {}) {
  AddProblem(problems, Severity::kError, std::move(text), place);
}

// A setting that would make the program work in the root by accident,
// names no file where one is needed, or names a path the host cannot take
// or one in shell syntax. `raw_tempdir`
// is tempdir before it was made absolute.
void CheckPathSettings(const Settings& s, const std::string& raw_tempdir,
                       const ConfigPlaces& places, ConfigProblems& problems) {
  if (s.inbound.empty()) Refuse(problems, "Setting inbound is empty", places.Of("inbound"));
  if (s.filebase.empty()) Refuse(problems, "Setting filebase is empty", places.Of("filebase"));
  // Given without a value: no file the run could create.
  if (s.logname.empty()) Refuse(problems, "Setting logname is empty", places.Of("logname"));
  if (s.announce && s.msgtxtfile.empty()) {
    Refuse(problems, "Setting msgtxtfile is empty", places.Of("msgtxtfile"));
  }
  const std::pair<const char*, const std::string*> paths[] = {
      {"inbound", &s.inbound},
      {"filebase", &s.filebase},
      {"badfiles", &s.badfiles},
      {"logname", &s.logname},
      {"msgtxtfile", &s.msgtxtfile},
      {"headerfile", &s.headerfile},
      {"footerfile", &s.footerfile},
      {"tempdir", &raw_tempdir},
      {"tempdir", &s.tempdir},
      {"outbound", &s.hub.outbound},
      {"hatch", &s.hub.hatch},
      {"filelist", &s.housekeeping.filelist},
      {"htmllist", &s.housekeeping.htmllist}};
  std::string last_error;
  for (auto [keyword, value] : paths) {
    std::string error = PathSettingError(keyword, *value);
    // tempdir is looked at as written and as made absolute: one text.
    if (error.empty() || error == last_error) continue;
    last_error = error;
    Refuse(problems, error, places.Of(keyword));
  }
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

// The settings of a text that was read, and every problem found in it.
// Each line is checked first; what the settings that depend on one another
// (the hub's, the packet's) find wrong is told only when every line passed,
// since a wrong line would be told twice or in other words.
Settings SettingsOfText(Host& host, const MainConfigPaths& paths, const ConfigText& text,
                        ConfigProblems* problems) {
  const ConfigPlaces places(text);
  KeywordList list;
  AddConfigLines(text, list);
  *problems = text.problems;
  ConfigProblems lines = CheckSettingLines(text.lines);
  problems->insert(problems->end(), lines.begin(), lines.end());
  // The reading's problems and the lines' in the order of the lines.
  std::stable_sort(
      problems->begin(), problems->end(),
      [](const ConfigProblem& a, const ConfigProblem& b) { return a.order < b.order; });
  const bool lines_pass = !HasError(*problems);
  const std::vector<Link> links = LinksOf(list);
  HubSettings hub;
  std::string hub_error = ReadHubSettings(list, links, &hub, places);
  if (lines_pass && !hub_error.empty()) Refuse(*problems, hub_error);
  // Read before any default is set into the list: the web page names no
  // origin that the configuration lacks.
  HousekeepingSettings housekeeping;
  std::string housekeeping_error = ReadHousekeepingSettings(list, &housekeeping, places);
  if (lines_pass && !housekeeping_error.empty()) Refuse(*problems, housekeeping_error);
  FilefixSettings filefix;
  std::string filefix_error = ReadFilefixSettings(list, links, hub, &filefix, places);
  if (lines_pass && !filefix_error.empty()) Refuse(*problems, filefix_error);
  Settings settings = SettingsOf(host, list, paths);
  settings.hub = std::move(hub);
  settings.housekeeping = std::move(housekeeping);
  settings.filefix = std::move(filefix);
  // A hub names itself by its address, with an announcement or without.
  if (settings.hub.IsHub()) settings.address = ValueOf(list, "address", kTextCapacity);
  CheckPathSettings(settings, PathOf(list, "tempdir"), places, *problems);
  std::string packet_error =
      ReadPacketSettings(list, settings.announce, settings.address, &settings.packet, places);
  if (lines_pass && !packet_error.empty()) Refuse(*problems, packet_error);
  return settings;
}

// With kWhileCurrent the text is stored anew with `text_stamp`, taken before
// the text was read (see WriteBinaryConfig). A text with warnings is not
// stored: its warnings are then shown by every run, not only the first.
Settings ParseMainConfig(Host& host, Console& console, const MainConfigPaths& paths,
                         StoredForm stored, const FileStamp& text_stamp, bool* warned,
                         std::vector<std::string>* warnings) {
  ConfigText text;
  if (!ReadConfigText(host, paths.text, &text)) {
    FatalError(console, "Can not open file " + paths.text);
  }
  ConfigProblems problems;
  Settings settings = SettingsOfText(host, paths, text, &problems);
  ShowProblems(console, problems, warned, warnings);
  if (stored == StoredForm::kWhileCurrent && problems.empty() &&
      !WriteBinaryConfig(host, paths.binary, settings, text_stamp)) {
    console.Alert(kStoredFormNotSaved);
    *warned = true;
  }
  return settings;
}

}  // namespace

Settings LoadMainConfig(Host& host, Console& console, std::string_view program_base,
                        StoredForm stored, bool* warned, std::vector<std::string>* warnings) {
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
  return ParseMainConfig(host, console, paths, stored, text_stamp, warned, warnings);
}

std::string MainConfigPath(std::string_view program_base) { return PathsOf(program_base).text; }

std::string MainConfigBinPath(std::string_view program_base) {
  return PathsOf(program_base).binary;
}

bool ReadMainConfigText(Host& host, std::string_view program_base, Settings* settings,
                        ConfigProblems* problems) {
  const MainConfigPaths paths = PathsOf(program_base);
  ConfigText text;
  if (!ReadConfigText(host, paths.text, &text)) return false;
  *settings = SettingsOfText(host, paths, text, problems);
  return true;
}

}  // namespace orvane
