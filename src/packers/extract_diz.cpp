#include "packers/extract_diz.h"

#include <cstdint>

#include "util/console.h"
#include "util/files.h"
#include "util/format.h"
#include "util/temp_file.h"
#include "util/text.h"

namespace orvane {

namespace {

constexpr std::size_t kIdentReadSize = 9;
// The quoted paths make a command longer than the 255-character template; a
// command is never cut, since a cut one would hand the archiver a wrong path.
// One beyond this limit (only templates full of placeholders reach it) is
// not run.
constexpr std::size_t kMaxCommandLength = 32768;
constexpr const char* kDefaultInterpreter = "/bin/sh";

// Reads the 9 bytes at the record's place and compares its signature.
bool PassesTest(Host& host, FileHandle file, int64_t size, const PackerRecord& record) {
  if (record.ident_length == 0 || record.ident_length > kIdentReadSize) return false;
  int64_t position = record.ident_offset >= 0 ? record.ident_offset : size + record.ident_offset;
  if (position < 0) return false;
  if (host.Seek(file, position) != kDosOk) return false;
  uint8_t got_bytes[kIdentReadSize];
  std::size_t total = 0;
  while (total < kIdentReadSize) {
    std::size_t got = 0;
    if (host.Read(file, got_bytes + total, kIdentReadSize - total, &got) != kDosOk) return false;
    if (got == 0) return false;
    total += got;
  }
  for (std::size_t i = 0; i < record.ident_length; ++i) {
    if (got_bytes[i] != record.ident_bytes[i]) return false;
  }
  return true;
}

// Wall-clock time between two readings of the clock, in hundredths.
int64_t HundredthsBetween(const LocalTime& from, const LocalTime& to) {
  const int32_t seconds = static_cast<int32_t>(NowSeconds(to) - NowSeconds(from));
  return int64_t{seconds} * 100 + (to.hundredths - from.hundredths);
}

}  // namespace

const PackerRecord* IdentifyArchive(Host& host, const PackerTable& table,
                                    std::string_view archive_path) {
  std::string extension = ExtensionOf(archive_path);
  if (!extension.empty()) extension.erase(0, 1);
  ScopedFile scoped(host);
  if (scoped.Open(archive_path, OpenMode::kRead) != kDosOk) return nullptr;
  const FileHandle file = scoped.get();
  int64_t size = 0;
  const PackerRecord* found = nullptr;
  if (host.FileSize(file, &size) == kDosOk) {
    for (const PackerRecord& record : table.records()) {
      if (record.extension == extension && PassesTest(host, file, size, record)) {
        found = &record;
        break;
      }
    }
    if (found == nullptr) {
      for (const PackerRecord& record : table.records()) {
        if (PassesTest(host, file, size, record)) {
          found = &record;
          break;
        }
      }
    }
  }
  return found;
}

std::string ShellQuote(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted.push_back(c);
    }
  }
  quoted.push_back('\'');
  return quoted;
}

std::string BuildExtractCommand(std::string_view extract_template, std::string_view archive_value,
                                std::string_view target_value) {
  std::string filled(extract_template);
  ReplaceAll(filled, kTextCapacity, "%f", "file_id.diz");
  // Both values come from outside the template (the archive's name is chosen
  // by the sending node): a "%p" inside an archive name must stay text.
  std::string command;
  for (std::size_t i = 0; i < filled.size(); ++i) {
    if (filled[i] == '%' && i + 1 < filled.size() &&
        (filled[i + 1] == 'a' || filled[i + 1] == 'p')) {
      command += filled[i + 1] == 'a' ? archive_value : target_value;
      ++i;
    } else {
      command.push_back(filled[i]);
    }
  }
  return command;
}

bool ExtractDiz(Host& host, Reporter& reporter, const PackerTable& packers,
                std::string_view archive_path, std::string_view target_dir, int timeout_seconds) {
  std::string diz(target_dir);
  diz += "file_id.diz";
  ForceDelete(host, diz);
  const PackerRecord* record = IdentifyArchive(host, packers, archive_path);
  if (record == nullptr) return false;
  reporter.Log('=', "Arch: " + record->name);
  reporter.Show("Arch ..... ", record->name);

  // The archiver is handed the names under which the host finds the files.
  std::string target_host = host.HostPath(target_dir);
  if (target_host.empty() || target_host.back() != '/') target_host.push_back('/');
  std::string command = BuildExtractCommand(
      record->extract_command, ShellQuote(host.HostPath(archive_path)), ShellQuote(target_host));
  if (command.size() > kMaxCommandLength) return false;

  ProgramCall call;
  // An empty COMSPEC counts as unset: POSIX systems rarely set it at all.
  std::string interpreter = host.GetEnv("COMSPEC");
  call.program = interpreter.empty() ? kDefaultInterpreter : host.HostPath(interpreter);
  call.arguments = {"-c", command};
  // A template without "%p" extracts into the directory it runs in. The
  // child is started there; the program's own current directory stays.
  // A target directory that is missing leaves the child where the program
  // is, as a failed change of directory would.
  if (record->extract_command.find("%p") == std::string::npos && DirExists(host, target_dir)) {
    call.working_dir = std::string(target_dir);
  }
  call.timeout_seconds = timeout_seconds;
  call.max_file_size = kMaxArchiverFileSize;
  reporter.console().Flush();
  const LocalTime started = host.Now();
  DosError code = host.RunProgram(call);
  if (code != kDosOk) reporter.console().Alert("Exec error! Code: " + DecimalText(code));
  // An archiver stopped at the time limit may have left half a file behind;
  // it is no description. The host kills it silently, so the time it took
  // tells.
  if (code == kDosOk && timeout_seconds > 0 &&
      HundredthsBetween(started, host.Now()) >= int64_t{timeout_seconds} * 100) {
    ForceDelete(host, diz);
    return false;
  }
  // An archive can hold file_id.diz as a link to a file elsewhere, or to a
  // place that does not exist yet: read, it would publish that file, written
  // or made writable, it would change it. Such an entry is no description.
  if (host.RemoveSpecialEntry(diz)) return false;
  return FileExists(host, diz);
}

}  // namespace orvane
