// A whole run of the program on a random small station: its configuration,
// AREAS.CFG, lists and area files, and an inbound of TICs and files (links,
// pipes, odd names and hostile bytes among them), now and then a hub whose
// filefix robot finds requests and garbage in its netmail area, run through
// RunMain on the jailed host, with one host call made to fail now and then.
// After each run: nothing outside the station's work directories changed but
// the program's own records, AREAS.CFG only grew, every incoming file is in
// exactly one place (or was replaced by name), no TIC is in two places, the
// console shows no control byte, and a run without faults ends normally with
// no leftovers in tempdir. Of the netmail area: a message is changed in its
// Received bit alone, every new one is a whole reply whose text carries no
// control byte but the kludges' ^A, FORWARDS.CFG gains only areas of the
// table, and no flow line names a file outside the station.
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "ftn/netmail_kludges.h"
#include "ftn/stored_message.h"
#include "fuzz_support.h"
#include "platform/posix_host.h"
#include "run/run_sequence.h"
#include "util/temp_file.h"
#include "util/text.h"

namespace {

namespace fs = std::filesystem;
using orvane::FaultHost;
using orvane::fuzz::JailHost;
using orvane::testing::ScratchDir;

const char* const kTags[] = {"AREA1", "NODES", "FILES.X", "A.B.C", "unknown", "LONGER.TAG.NAME"};
const char* const kAreaDirs[] = {"area1", "nodes", "x", "deep/er"};
const char* const kFileNames[] = {"A.ZIP",     "B.TXT",  "C",          "LONGNAME.EXT", "a.zip",
                                  "FILES.BBS", "T9.TIC", "../OUT.TXT", "SUB/F.TXT",    "D.TXT"};
const char* const kPatterns[] = {"*.*", "A.ZIP", "*.TXT", "?.ZIP", "FILES.BBS", "../*.*", "B*"};
const char* const kLongdescstr[] = {"\"             \"", "\"                    \"", "\"\"",
                                    "\" | \"", "\"+\""};
const char* const kCutgraph[] = {"", "DESC", "DIZ SPC", "NOTXT DESC DIZ SPC"};
const FaultHost::Operation kFaultOps[] = {
    FaultHost::kWrite,  FaultHost::kRename,    FaultHost::kRenameReplacing,
    FaultHost::kDelete, FaultHost::kOpen,      FaultHost::kMakeDir,
    FaultHost::kRead,   FaultHost::kRemoveTree};
const orvane::DosError kFaultCodes[] = {101, 5, 3, 100};

// The station's own records, which a run may write (the journal of an
// unfinished filing and its rewrite among them).
const std::set<std::string> kRecords = {"st/pelmark.log", "st/announce.txt", "st/pelmark.LCK",
                                        "st/pelmark.err", "st/AREAS.BIN",    "st/pelmark.JNL",
                                        "st/pelmark.JN$", "st/FORWARDS.CFG", "st/FORWARDS.CF$",
                                        "st/pelmark.SEQ", "st/pelmark.SE$"};
// The netmail area is checked on its own (CheckNetmail).
const char* const kWorkDirs[] = {"st/in/",   "st/files/",  "st/bad/", "st/temp/",
                                 "st/outb/", "st/ticout/", "st/msg/"};
// What a downlink's request may say.
const char* const kCommands[] = {"+*",
                                 "-*",
                                 "+AREA1",
                                 "NODES",
                                 "-FILES.X",
                                 "+a.b.?",
                                 "%LIST",
                                 "%query",
                                 "%LINKED",
                                 "%UNLINKED",
                                 "%PAUSE",
                                 "%RESUME",
                                 "%HELP",
                                 "%BOGUS",
                                 "%RESEND A.ZIP AREA1",
                                 "%RESEND a.zip NODES",
                                 "%RESEND ../../outside/secret.txt AREA1",
                                 "%RESEND ../OUT.TXT NODES",
                                 "%RESEND FILES.BBS AREA1",
                                 "%RESEND LINK.TXT AREA1",
                                 "%RESEND",
                                 "---",
                                 " * Origin: x (2:5020/3)",
                                 "\x01MSGID: 2:5020/3 1"};
const char* const kSenders[] = {"2:5020/3", "2:5020/4", "2:5020/9", "2:5020/2", "1:1/1.5"};
const char* const kRobotNames[] = {"FileFix", "filemgr", "AllFix", "Sysop", ""};
const char* const kSubjects[] = {"PwDown", "pwdown", "Nothing", "", "PwUp"};

// Kind and content (or link target) of every entry below the root, by
// relative path; links are not followed.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
  std::map<std::string, std::string> tree;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const fs::path& path = it->path();
    const std::string relative = path.lexically_relative(root).string();
    const fs::file_status status = fs::symlink_status(path, ec);
    if (fs::is_symlink(status)) {
      tree[relative] = "link " + fs::read_symlink(path, ec).string();
    } else if (fs::is_directory(status)) {
      tree[relative] = "dir";
    } else if (fs::is_regular_file(status)) {
      std::FILE* file = std::fopen(path.c_str(), "rb");
      std::string content = "file ";
      if (file != nullptr) {
        char buffer[4096];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, got);
        std::fclose(file);
      }
      tree[relative] = content;
    } else {
      tree[relative] = "other";
    }
  }
  return tree;
}

void Clear(const fs::path& path) {
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(path, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!fs::is_symlink(it->symlink_status(ec))) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
  }
  fs::remove_all(path, ec);
}

void Write(const fs::path& path, const std::string& content) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  FUZZ_CHECK(file != nullptr);
  FUZZ_CHECK(std::fwrite(content.data(), 1, content.size(), file) == content.size());
  std::fclose(file);
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool InWorkDir(const std::string& relative) {
  for (const char* dir : kWorkDirs) {
    if (StartsWith(relative + "/", dir)) return true;
  }
  return false;
}

std::string Crc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : bytes) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  char text[9];
  std::snprintf(text, sizeof text, "%08X", crc ^ 0xFFFFFFFFu);
  return text;
}

// Random bytes of a line: anything but the line ends.
std::string LineBytes(FuzzedDataProvider& in, std::size_t max) {
  std::string text = in.ConsumeRandomLengthString(max);
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

// A netmail of the robot's area: a request as a reader writes it, or bytes
// of no message, or an entry of another kind under a message name.
void WriteNetmail(FuzzedDataProvider& in, const fs::path& root, const fs::path& msg, int number) {
  const fs::path path = msg / (std::to_string(number) + ".msg");
  switch (in.ConsumeIntegralInRange(0, 9)) {
    case 0:
      Write(path, in.ConsumeRandomLengthString(400));
      return;
    case 1:
      fs::create_symlink(root / "outside/secret.txt", path);
      return;
    case 2:
      ::mkfifo(path.c_str(), 0644);
      return;
    case 3:
      fs::create_directories(path);
      return;
    default:
      break;
  }
  // Mostly a request the robot takes (what the provider gives when it runs
  // dry), else any of the others.
  orvane::StoredHeader header;
  header.from = LineBytes(in, 40);
  header.to = in.ConsumeBool() ? in.PickValueInArray(kRobotNames) : "FileFix";
  header.subject = in.ConsumeBool() ? in.PickValueInArray(kSubjects) : "PwDown";
  header.attribute = in.PickValueInArray({0x0009, 0x000D, 0x0181, 0x0000});
  std::optional<orvane::FtnAddress> from =
      orvane::ParseFtnAddress(in.ConsumeBool() ? in.PickValueInArray(kSenders) : "2:5020/3");
  header.orig_zone = from->zone;
  header.orig_net = from->net;
  header.orig_node = from->node;
  header.orig_point = from->point;
  header.dest_zone = 2;
  header.dest_net = 5020;
  header.dest_node = in.ConsumeBool() ? 7 : 2;
  std::string text;
  if (in.ConsumeBool())
    text += "\x01INTL 2:5020/" + std::to_string(header.dest_node) + " " +
            orvane::FormatFtn4d(*from) + "\r";
  const int lines = in.ConsumeIntegralInRange(0, 8);
  for (int n = 0; n < lines; ++n) {
    text += in.ConsumeBool() ? std::string(in.PickValueInArray(kCommands)) : LineBytes(in, 60);
    text += in.ConsumeBool() ? "\r" : "\n";
  }
  // Past what a request is read up to.
  if (in.ConsumeIntegralInRange(0, 7) == 0) text += std::string(70 * 1024, 'z') + "\r+AREA1\r";
  std::string bytes = orvane::EncodeStoredMessage(header, text);
  if (in.ConsumeIntegralInRange(0, 5) == 0)
    bytes.resize(in.ConsumeIntegralInRange<std::size_t>(0, bytes.size()));
  Write(path, bytes);
}

// The tags the forward lines of a FORWARDS.CFG name.
std::set<std::string> ForwardTags(const std::string& file) {
  std::set<std::string> tags;
  for (const std::string& line : orvane::fuzz::CrLfLines(file)) {
    if (line.rfind("forward ", 0) == 0) tags.insert(orvane::ExtractWord(2, line, orvane::Blanks()));
  }
  return tags;
}

// What the netmail area holds after the run, against what it held before.
void CheckNetmail(const std::map<std::string, std::string>& before,
                  const std::map<std::string, std::string>& after, const std::string& station) {
  for (const auto& [path, entry] : before) {
    if (!StartsWith(path, "st/msg/")) continue;
    auto now = after.find(path);
    FUZZ_CHECK(now != after.end());
    if (now->second == entry) continue;
    // A request answered: its Received bit set, not a byte else.
    const std::size_t at = 5 + orvane::kStoredAttributeOffset;  // behind "file "
    FUZZ_CHECK(StartsWith(entry, "file ") && now->second.size() == entry.size());
    for (std::size_t i = 0; i < entry.size(); ++i) {
      if (i == at) {
        FUZZ_CHECK((static_cast<unsigned char>(now->second[i]) & ~orvane::kMsgReceived) ==
                   static_cast<unsigned char>(entry[i]));
      } else {
        FUZZ_CHECK(now->second[i] == entry[i]);
      }
    }
  }
  for (const auto& [path, entry] : after) {
    if (StartsWith(path, "st/outb/") && StartsWith(entry, "file ")) {
      for (const std::string& line : orvane::fuzz::CrLfLines(entry.substr(5))) {
        const std::string named = line.empty() || line[0] != '^' ? line : line.substr(1);
        FUZZ_CHECK(StartsWith(named, station));
      }
    }
    if (!StartsWith(path, "st/msg/") || before.count(path) != 0) continue;
    // A reply, whole: a header, a text of lines without control bytes but
    // a kludge's ^A, a tearline, the NUL.
    FUZZ_CHECK(StartsWith(entry, "file "));
    const std::string bytes = entry.substr(5);
    orvane::StoredHeader header;
    FUZZ_CHECK(orvane::DecodeStoredHeader(bytes, &header) == orvane::StoredRead::kOk);
    FUZZ_CHECK(header.attribute ==
               (orvane::kMsgPrivate | orvane::kMsgLocal | orvane::kMsgKillSent));
    FUZZ_CHECK(!bytes.empty() && bytes.back() == '\0');
    const std::string_view text = orvane::StoredMessageText(bytes);
    FUZZ_CHECK(text.size() + orvane::kStoredHeaderSize + 1 == bytes.size());
    FUZZ_CHECK(text.size() <= 32 * 1024);
    bool tearline = false;
    for (std::string_view line : orvane::MessageLines(text)) {
      for (std::size_t i = 0; i < line.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(line[i]);
        FUZZ_CHECK((byte >= 32 && byte != 127) || (i == 0 && byte == 1));
      }
      tearline = line == "--- Orvane v1.4";
    }
    FUZZ_CHECK(tearline);
  }
}

struct Incoming {
  std::string name;     // as written in the inbound
  std::string content;  // unique; empty for a link or a pipe
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static ScratchDir scratch("run");
  static uint64_t serial = 0;
  ++serial;
  const fs::path root = scratch.path();
  const fs::path st = root / "st";
  Clear(st);
  Clear(root / "outside");
  FuzzedDataProvider in(data, size);

  // Beside the station: what no run may touch or publish.
  Write(root / "outside/secret.txt", "outside secret " + std::to_string(serial));
  Write(root / "outside/keep/file.txt", "keep");

  // The configuration.
  const bool replaces = in.ConsumeBool();
  std::string config =
      "inbound in\r\nfilebase files\r\nbadfiles bad\r\ntempdir temp\r\n"
      "logname pelmark.log\r\nmsgtxtfile announce.txt\r\n";
  config += std::string("checkcrc ") + (in.ConsumeBool() ? "yes" : "no") + "\r\n";
  config += std::string("replaces ") + (replaces ? "yes" : "no") + "\r\n";
  config += std::string("extractdiz ") + (in.ConsumeBool() ? "yes" : "no") + "\r\n";
  config += std::string("announce ") + (in.ConsumeBool() ? "yes" : "no") + "\r\n";
  config += std::string("longdescstr ") + in.PickValueInArray(kLongdescstr) + "\r\n";
  config += std::string("cutgraph ") + in.PickValueInArray(kCutgraph) + "\r\n";
  config += "logbufsize " + std::to_string(in.PickValueInArray({0, 100, 2000})) + "\r\n";
  Write(st / "PACKERS.CFG",
        "name ZIP\r\nident 0,504B0304\r\nextension ZIP\r\n"
        "extract unzip -o -j -qq -C %a %f -d %p\r\n");
  for (const char* dir : kWorkDirs) fs::create_directories(root / dir);

  // The sysop's areas, with lists and files of their own.
  if (in.ConsumeBool()) {
    std::string areas;
    const int count = in.ConsumeIntegralInRange(0, 3);
    for (int i = 0; i < count; ++i) {
      const std::string dir = std::string("files/") + in.PickValueInArray(kAreaDirs);
      areas += std::string(in.PickValueInArray(kTags)) + " " + dir + "\r\n";
      if (in.ConsumeBool()) {
        std::string list;
        const int lines = in.ConsumeIntegralInRange(0, 6);
        for (int n = 0; n < lines; ++n) {
          list += in.ConsumeBool() ? std::string(in.PickValueInArray(kFileNames)) + "   "
                                   : std::string();
          list += LineBytes(in, 300) + "\r\n";
        }
        Write(st / dir / "FILES.BBS", list);
      }
      if (in.ConsumeBool()) Write(st / dir / in.PickValueInArray(kFileNames), "area file");
    }
    Write(st / "AREAS.CFG", areas);
  }
  // A hub with a filefix robot, its requests and what else lies in its
  // netmail area; its TICs come from its uplink.
  const bool robot = in.ConsumeIntegralInRange(0, 2) == 0;
  if (robot) {
    config +=
        "address 2:5020/2\r\noutbound outb\r\nnetmaildir msg\r\nlink 2:5020/1 PwUp\r\n"
        "link 2:5020/3 PwDown\r\nlink 2:5020/4\r\nfilefixpw 2:5020/4 PwDown\r\n";
    if (in.ConsumeBool())
      config += std::string("filefixdeny ") + in.PickValueInArray(kTags) + "\r\n";
    if (in.ConsumeBool())
      config += std::string("forward ") + in.PickValueInArray(kTags) + " 2:5020/3\r\n";
    if (in.ConsumeBool()) {
      config += std::string("filefixhelp ") + (in.ConsumeBool() ? "help.txt" : "gone.txt") + "\r\n";
    }
    Write(st / "help.txt", "Help\x1b[2J " + LineBytes(in, 40) + "\r\n");
    if (in.ConsumeBool()) {
      std::string forwards;
      const int lines = in.ConsumeIntegralInRange(0, 3);
      for (int n = 0; n < lines; ++n) {
        forwards += in.ConsumeBool() ? std::string("forward ") + in.PickValueInArray(kTags) + " " +
                                           in.PickValueInArray(kSenders)
                                     : std::string("paused ") + in.PickValueInArray(kSenders);
        forwards += "\r\n";
      }
      Write(st / "FORWARDS.CFG", forwards);
    }
    if (in.ConsumeBool()) {
      Write(st / "files/link-target.txt", "a file beside the areas");
      fs::create_directories(st / "files/area1");
      std::error_code ec;
      fs::create_symlink(st / "files/link-target.txt", st / "files/area1/LINK.TXT", ec);
    }
    const int messages = in.ConsumeIntegralInRange(0, 4);
    for (int n = 1; n <= messages; ++n) WriteNetmail(in, root, st / "msg", n);
  }
  Write(st / "pelmark.cfg", config);

  if (in.ConsumeBool()) {
    Write(st / "temp/$001234$.$$$", "left by a killed run");
    fs::create_directories(st / "temp/$004321$.$$a/sub");
  }

  // The inbound.
  std::vector<Incoming> files;
  std::vector<std::string> tic_ids;
  bool any_replaces = false;
  const int tics = in.ConsumeIntegralInRange(1, 4);
  for (int i = 0; i < tics; ++i) {
    std::string file =
        in.ConsumeBool() ? std::string(in.PickValueInArray(kFileNames)) : LineBytes(in, 14);
    const std::string content = "incoming " + std::to_string(serial) + "-" + std::to_string(i) +
                                " " + in.ConsumeRandomLengthString(64);
    const bool plain_name = file.find_first_of(":/\\") == std::string::npos && !file.empty() &&
                            file.find('\0') == std::string::npos && file != "." && file != "..";
    if (plain_name) {
      bool taken = false;
      for (const Incoming& other : files) {
        taken = taken || orvane::UpCaseCopy(other.name) == orvane::UpCaseCopy(file);
      }
      switch (taken ? 3 : in.ConsumeIntegralInRange(0, 5)) {
        case 0:
          fs::create_symlink(root / "outside/secret.txt", st / "in" / file);
          files.push_back({file, ""});
          break;
        case 1:
          ::mkfifo((st / "in" / file).c_str(), 0644);
          files.push_back({file, ""});
          break;
        case 2:
          break;  // a TIC whose file is missing
        default:
          if (!taken) {
            Write(st / "in" / file, content);
            files.push_back({file, content});
          }
      }
    }
    std::string tic;
    const std::string id = "X-Fuzz-Id " + std::to_string(serial) + "-" + std::to_string(i);
    tic_ids.push_back(id);
    if (in.ConsumeBool())
      tic += "Area " + LineBytes(in, 24) + "\r\n";
    else
      tic += std::string("Area ") + in.PickValueInArray(kTags) + "\r\n";
    tic += "File " + file + "\r\n";
    if (in.ConsumeBool()) {
      tic += std::string("Replaces ") + in.PickValueInArray(kPatterns) + "\r\n";
      any_replaces = true;
    }
    switch (in.ConsumeIntegralInRange(0, 3)) {
      case 0:
        tic += "Crc " + Crc32(content) + "\r\n";
        break;
      case 1:
        tic += "Crc " + LineBytes(in, 10) + "\r\n";
        break;
      default:
        break;
    }
    if (in.ConsumeBool()) tic += "Desc " + LineBytes(in, 300) + "\r\n";
    const int ldesc = in.ConsumeIntegralInRange(0, 3);
    for (int n = 0; n < ldesc; ++n) tic += "LDesc " + LineBytes(in, 100) + "\r\n";
    if (in.ConsumeBool()) tic += LineBytes(in, 80) + "\r\n";
    if (robot) tic += "From 2:5020/1\r\nPw PwUp\r\n";
    tic += id + "\r\n";
    const std::string tic_name =
        in.ConsumeBool() ? "T" + std::to_string(i) + ".TIC" : "t" + std::to_string(i) + ".tic";
    bool tic_taken = false;
    for (const Incoming& other : files) {
      tic_taken = tic_taken || orvane::UpCaseCopy(other.name) == orvane::UpCaseCopy(tic_name);
    }
    if (!tic_taken) Write(st / "in" / tic_name, tic);
  }

  // One call made to fail, now and then.
  const bool fault = in.ConsumeIntegralInRange(0, 3) == 0;
  const FaultHost::Operation fault_op = in.PickValueInArray(kFaultOps);
  const int fault_at = in.ConsumeIntegralInRange(1, 60);
  const orvane::DosError fault_code = in.PickValueInArray(kFaultCodes);

  const std::map<std::string, std::string> before = Snapshot(root);
  std::unique_ptr<orvane::Host> posix = orvane::MakePosixHost();
  JailHost host(*posix, root.string());
  FUZZ_CHECK(host.ChangeDir(st.string()) == orvane::kDosOk);
  if (fault) host.FailNth(fault_op, fault_at, fault_code);
  std::string program = (st / "pelmark").string();
  char* argv[] = {program.data(), nullptr};
  const int exit_code = orvane::RunMain(1, argv, host);
  const std::map<std::string, std::string> after = Snapshot(root);

  FUZZ_CHECK(exit_code == 0 || exit_code == 1);
  if (!fault) FUZZ_CHECK(exit_code == 0);

  // Outside the work directories only the records changed, and AREAS.CFG
  // only grew.
  for (const auto& [path, entry] : before) {
    if (InWorkDir(path) || kRecords.count(path) != 0) continue;
    auto now = after.find(path);
    FUZZ_CHECK(now != after.end());
    if (path == "st/AREAS.CFG") {
      FUZZ_CHECK(StartsWith(now->second, entry));
    } else {
      FUZZ_CHECK(now->second == entry);
    }
  }
  for (const auto& [path, entry] : after) {
    if (InWorkDir(path) || kRecords.count(path) != 0 || path == "st/AREAS.CFG") continue;
    FUZZ_CHECK(before.count(path) != 0);
  }

  // Every incoming file in exactly one place, unless a replacement may have
  // taken it; no TIC in two places; the secret published nowhere.
  const std::string secret = before.at("outside/secret.txt");
  for (const Incoming& file : files) {
    if (file.content.empty()) continue;
    int places = 0;
    for (const auto& [path, entry] : after) places += entry == "file " + file.content ? 1 : 0;
    FUZZ_CHECK(places <= 1);
    if (!(replaces && any_replaces)) FUZZ_CHECK(places == 1);
  }
  for (const std::string& id : tic_ids) {
    int places = 0;
    for (const auto& [path, entry] : after) {
      if (StartsWith(entry, "file ") && entry.find(id + "\r\n") != std::string::npos) ++places;
    }
    FUZZ_CHECK(places <= 1);
  }
  for (const auto& [path, entry] : after) {
    if (path == "outside/secret.txt") continue;
    FUZZ_CHECK(entry.find(secret.substr(5)) == std::string::npos);
  }

  if (robot) {
    CheckNetmail(before, after, st.string() + "/");
    // A pattern only ever matches areas of the table.
    std::set<std::string> known;
    auto old_forwards = before.find("st/FORWARDS.CFG");
    if (old_forwards != before.end()) {
      for (const std::string& tag : ForwardTags(old_forwards->second.substr(5))) {
        known.insert(orvane::UpCaseCopy(tag));
      }
    }
    auto areas = before.find("st/AREAS.CFG");
    if (areas != before.end()) {
      for (const std::string& line : orvane::fuzz::CrLfLines(areas->second.substr(5))) {
        known.insert(orvane::UpCaseCopy(orvane::ExtractWord(1, line, orvane::Blanks())));
      }
    }
    auto forwards = after.find("st/FORWARDS.CFG");
    if (forwards != after.end()) {
      for (const std::string& tag : ForwardTags(forwards->second.substr(5))) {
        FUZZ_CHECK(known.count(orvane::UpCaseCopy(tag)) != 0);
      }
    }
  }

  // The console shows no control byte; a run without faults leaves nothing
  // of its own in tempdir.
  for (char c : host.console()) {
    const unsigned char byte = static_cast<unsigned char>(c);
    FUZZ_CHECK(c == '\n' || (byte >= 32 && byte != 127));
  }
  if (!fault) {
    for (const auto& [path, entry] : after) {
      if (!StartsWith(path, "st/temp/")) continue;
      const std::string name = path.substr(8);
      FUZZ_CHECK(name.find('/') != std::string::npos || !orvane::IsTempLeftoverName(name));
    }
  }
  return 0;
}
