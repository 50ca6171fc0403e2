// A whole run of the program on a random small station: its configuration,
// AREAS.CFG, lists and area files, and an inbound of TICs and files (links,
// pipes, odd names and hostile bytes among them), run through RunMain on the
// jailed host, with one host call made to fail now and then. After each run:
// nothing outside the station's work directories changed but the program's
// own records, AREAS.CFG only grew, every incoming file is in exactly one
// place (or was replaced by name), no TIC is in two places, the console shows
// no control byte, and a run without faults ends normally with no leftovers
// in tempdir.
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <vector>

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
                                        "st/pelmark.JN$"};
const char* const kWorkDirs[] = {"st/in/", "st/files/", "st/bad/", "st/temp/"};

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
  Write(st / "pelmark.cfg", config);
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
